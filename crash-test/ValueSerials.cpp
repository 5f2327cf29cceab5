/*
 * Takes each serial's digits, its quote perhaps escaped, only where a comma or brace follows, so
 * truncated numbers drop out.
 */
#include "ValueSerials.h"

#include <regex>

std::set<std::string> ValueSerials::serialsIn(const std::string& text) {
  static const std::regex serial(R"(serial\\?"\s*:\s*([0-9]+)\s*[,}])");
  std::set<std::string> found;
  for (std::sregex_iterator match(text.begin(), text.end(), serial), end; match != end; ++match) {
    found.insert((*match)[1].str());
  }
  return found;
}
