/*
 * Draws random store calls from one seeded mt19937, so a given seed always gives the same
 * sequence. next picks an operation by percentage and, for writes and removals, one to four
 * distinct keys from a fixed set of 16. Each written value is a JSON object's text carrying a
 * serial that rises by one per object. nextInFlight batches one to eight such calls.
 */
#include "CallGenerator.h"

#include <algorithm>

namespace {

using ui::ScriptValue;

std::string keyName(int index) {
  // Not zero-padded: index 3 gives "key-3".
  return "key-" + std::to_string(index);
}

} // namespace

ScriptValue CallGenerator::allKeys() {
  ScriptValue keys = ScriptValue::array();
  for (int index = 0; index < KeyCount; ++index) {
    keys.push_back(keyName(index));
  }
  return keys;
}

std::vector<std::string> CallGenerator::distinctKeys(int count) {
  std::vector<int> indexes(KeyCount);
  for (int index = 0; index < KeyCount; ++index) {
    indexes[index] = index;
  }
  // Shuffling all 16 indexes and taking the first count gives distinct keys, so count must not
  // exceed KeyCount. next asks for one to four.
  std::shuffle(indexes.begin(), indexes.end(), random_);
  std::vector<std::string> keys;
  for (int index = 0; index < count; ++index) {
    keys.push_back(keyName(indexes[index]));
  }
  return keys;
}

// Mixes characters of one and two UTF-16 units and of one to four UTF-8
// bytes, so that only a count of UTF-16 units tells inline from file-kept.
std::string CallGenerator::padding() {
  static const char* const pieces[] = {"a", "Z", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  // One time in four the target is 0 to 199 units; otherwise it is 900 to 2699.
  int units = below(4) == 0 ? below(200) : 900 + below(1800);
  std::string text;
  for (int used = 0; used < units;) {
    int piece = below(5);
    text += pieces[piece];
    // The four-byte piece is a surrogate pair in UTF-16 and counts 2; each other piece counts 1.
    // So the text ends at the target or one unit past it.
    used += piece == 4 ? 2 : 1;
  }
  return text;
}

std::string CallGenerator::objectText() {
  static const char* const names[] = {"a", "b", "c", "pad"};
  // serial_ rises before use, so seed s first writes serial s * 2^24 + 1.
  ScriptValue object = {{"serial", ++serial_}};
  for (int member = below(3); member > 0; --member) {
    // Zero to two members, with names drawn with repetition, so a later draw can overwrite an
    // earlier one. The "pad" set below can also replace one.
    object[names[below(4)]] = below(2) == 0 ? ScriptValue(below(1000)) : ScriptValue(padding());
  }
  if (below(3) == 0) {
    object["inner"] = {{names[below(4)], padding()}};
  }
  if (below(2) == 0) {
    object["pad"] = padding();
  }
  return object.dump();
}

ScriptValue CallGenerator::next() {
  // 0 to 3 clear (4%), 4 to 7 invalidate (4%, with erase only at 7), 8 to 49 setSeveral, 50 to 79
  // mergeSeveral, and 80 to 99 removeSeveral.
  int choice = below(100);
  if (choice < 4) {
    return {{"operation", "clearStore"}};
  }
  if (choice < 8) {
    return {{"operation", "invalidate"}, {"erase", choice == 7}};
  }
  const char* operation = choice < 50   ? "setSeveral"
                          : choice < 80 ? "mergeSeveral"
                                        : "removeSeveral";
  ScriptValue argument = ScriptValue::array();
  for (const std::string& key : distinctKeys(1 + below(4))) {
    // Set and merge get [key, text] pairs; remove gets bare keys.
    if (choice < 80) {
      argument.push_back(ScriptValue::array({key, objectText()}));
    } else {
      argument.push_back(key);
    }
  }
  return {{"operation", operation}, {"argument", std::move(argument)}};
}

std::vector<ScriptValue> CallGenerator::nextInFlight() {
  std::vector<ScriptValue> calls;
  for (int count = 1 + below(8); count > 0; --count) {
    calls.push_back(next());
  }
  return calls;
}
