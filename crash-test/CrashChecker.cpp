#include "CrashChecker.h"

#include "CallGenerator.h"
#include "ExpectedStore.h"
#include "StoreCalls.h"

#include "StoragePaths.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using ui::ScriptValue;

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string describe(const std::optional<std::string>& value) {
  if (!value) {
    return "nothing";
  }
  return "a text of " + std::to_string(value->size()) + " bytes (" + value->substr(0, 40) + "...)";
}

class Check {
public:
  explicit Check(const CrashDevice& device)
      : device_(device), expected_(ScriptValue::parse(readFile(device.expectedPath()))) {}

  int run() {
    replayLog();
    checkManifestFile();
    checkValues();
    std::ofstream(device_.expectedPath()) << found_.saved().dump();
    return violations_;
  }

private:
  void violation(const std::string& what) {
    ++violations_;
    std::cout << "violation: " << what << std::endl;
  }

  // Applies the acknowledged calls to what the store held before; answers
  // come in the order of the calls, and the calls left without one were in
  // flight.
  void replayLog() {
    std::istringstream log(readFile(device_.logPath()));
    for (std::string line; std::getline(log, line);) {
      ScriptValue record = ScriptValue::parse(line, nullptr, false);
      if (record.is_discarded()) {
        break; // a line cut short by the kill
      }
      if (record.contains("call")) {
        inFlight_.push_back(record["call"]);
        continue;
      }
      if (inFlight_.empty()) {
        violation("an answer without its call in the log");
        continue;
      }
      if (record["answer"] != ScriptValue::array({nullptr})) {
        violation("the call " + inFlight_.front().dump().substr(0, 80) + " answered " +
                  record["answer"].dump());
      }
      expected_.apply(inFlight_.front());
      inFlight_.pop_front();
    }
  }

  bool mayDangle(const std::string& key) const {
    return expected_.mayDangle(key) ||
           std::any_of(inFlight_.begin(), inFlight_.end(), StoreCalls::isClear);
  }

  void checkManifestFile() {
    std::string path = StoragePaths::manifestFilePath();
    if (!std::filesystem::exists(path)) {
      return;
    }
    ScriptValue manifest = ScriptValue::parse(readFile(path), nullptr, false);
    if (!manifest.is_object()) {
      violation("the manifest file is not a JSON object");
      return;
    }
    ScriptValue knownKeys = CallGenerator::allKeys();
    for (const auto& [key, member] : manifest.items()) {
      if (std::find(knownKeys.begin(), knownKeys.end(), key) == knownKeys.end()) {
        violation("the manifest names the unknown key \"" + key + "\"");
      }
      if (!member.is_string() && !member.is_null()) {
        violation("the manifest member of " + key + " is neither a text nor null");
      }
      if (member.is_null() && !std::filesystem::exists(StoragePaths::valueFilePath(key))) {
        if (!mayDangle(key)) {
          violation("the manifest member of " + key + " is null but its value file is missing");
        }
        found_.allowDangling(key);
      }
    }
  }

  // Each key reads what the acknowledged calls left, or what a few of the
  // calls in flight, taken in order, would have left.
  void checkValues() {
    std::vector<ExpectedStore> allowed = {expected_};
    for (const ScriptValue& call : inFlight_) {
      allowed.push_back(allowed.back());
      allowed.back().apply(call);
    }
    auto store = std::make_shared<KeyValueStorage>();
    ScriptValue answer = StoreCalls::getSeveral(*store, CallGenerator::allKeys());
    if (!answer[0].is_null()) {
      violation("reading the store answered " + answer[0].dump());
    }
    for (const ScriptValue& pair : answer[1]) {
      std::string key = pair[0].get<std::string>();
      std::optional<std::string> value =
          pair[1].is_string() ? std::optional<std::string>(pair[1].get<std::string>())
                              : std::nullopt;
      found_.setValue(key, value);
      if (std::none_of(allowed.begin(), allowed.end(), [&](const ExpectedStore& expected) {
            return ExpectedStore::sameValue(value, expected.value(key));
          })) {
        violation(key + " reads " + describe(value) + ", not " + describe(expected_.value(key)) +
                  (inFlight_.empty() ? "" : " nor what the calls in flight would leave"));
      }
    }
  }

  const CrashDevice& device_;
  ExpectedStore expected_;
  std::deque<ScriptValue> inFlight_;
  ExpectedStore found_;
  int violations_ = 0;
};

} // namespace

int CrashChecker::run(const CrashDevice& device) {
  device.enter();
  return Check(device).run();
}
