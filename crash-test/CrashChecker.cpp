#include "CrashChecker.h"

#include "CallGenerator.h"
#include "ExpectedStore.h"
#include "StoreCalls.h"
#include "ValueSerials.h"

#include "StoragePaths.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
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
    checkNothingClearedRemains();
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
      if (StoreCalls::isClear(inFlight_.front())) {
        noteCleared(expected_);
      }
      expected_.apply(inFlight_.front());
      inFlight_.pop_front();
    }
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
        violation("the manifest member of " + key + " is null but its value file is missing");
      }
    }
  }

  // The states that the calls in flight, taken in order, may leave, in runs
  // that the clears among them divide: each run begins with the state that
  // a clear leaves, but the first.
  std::vector<std::vector<ExpectedStore>> possibleRuns() const {
    std::vector<std::vector<ExpectedStore>> runs = {{expected_}};
    for (const ScriptValue& call : inFlight_) {
      ExpectedStore next = runs.back().back();
      next.apply(call);
      if (StoreCalls::isClear(call)) {
        runs.push_back({});
      }
      runs.back().push_back(std::move(next));
    }
    return runs;
  }

  static bool explains(const std::vector<ExpectedStore>& run, const std::string& key,
                       const std::optional<std::string>& value) {
    return std::any_of(run.begin(), run.end(), [&](const ExpectedStore& expected) {
      return ExpectedStore::sameValue(value, expected.value(key));
    });
  }

  // Each key reads what the acknowledged calls left, or what a few of the
  // calls in flight, taken in order, would have left; and all keys read as
  // on one side of each clear in flight: a clear cut short leaves no mix.
  void checkValues() {
    auto store = std::make_shared<KeyValueStorage>();
    ScriptValue answer = StoreCalls::getSeveral(*store, CallGenerator::allKeys());
    if (!answer[0].is_null()) {
      violation("reading the store answered " + answer[0].dump());
    }
    std::map<std::string, std::optional<std::string>> read;
    for (const ScriptValue& pair : answer[1]) {
      std::string key = pair[0].get<std::string>();
      read[key] = pair[1].is_string() ? std::optional<std::string>(pair[1].get<std::string>())
                                      : std::nullopt;
      found_.setValue(key, read[key]);
    }
    std::vector<std::vector<ExpectedStore>> runs = possibleRuns();
    std::size_t best = 0;
    std::size_t bestExplained = 0;
    for (std::size_t index = 0; index < runs.size(); ++index) {
      std::size_t explained = std::count_if(read.begin(), read.end(), [&](const auto& item) {
        return explains(runs[index], item.first, item.second);
      });
      if (explained > bestExplained) {
        best = index;
        bestExplained = explained;
      }
    }
    for (const auto& [key, value] : read) {
      if (!explains(runs[best], key, value)) {
        violation(key + " reads " + describe(value) + ", not " + describe(expected_.value(key)) +
                  (inFlight_.empty() ? "" : " nor what the calls in flight would leave") +
                  (runs.size() > 1 ? " on one side of the clears in flight" : ""));
      }
    }
    for (std::size_t index = 0; index < best; ++index) {
      for (const ExpectedStore& state : runs[index]) {
        noteCleared(state);
      }
    }
  }

  void noteCleared(const ExpectedStore& state) {
    for (const auto& [key, value] : state.values()) {
      clearedValues_.push_back(value);
    }
  }

  // The values that the answered clears removed, and those that the clears
  // in flight before the state found removed, lie in no file of the home
  // once the store has started, whatever name a clear put them aside under.
  void checkNothingClearedRemains() {
    std::set<std::string> clearedSerials;
    std::vector<std::string> clearedTexts;
    for (const std::string& value : clearedValues_) {
      std::set<std::string> serials = ValueSerials::serialsIn(value);
      if (serials.empty()) {
        // A value of an older store: as it stands, and as a manifest member.
        std::string member = ScriptValue(value).dump();
        clearedTexts.push_back(value);
        clearedTexts.push_back(member.substr(1, member.size() - 2));
      }
      clearedSerials.insert(serials.begin(), serials.end());
    }
    for (const auto& [key, value] : found_.values()) {
      for (const std::string& serial : ValueSerials::serialsIn(value)) {
        clearedSerials.erase(serial);
      }
    }
    if (clearedSerials.empty() && clearedTexts.empty()) {
      return;
    }
    std::string home = device_.folder() + "/home";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
      if (!entry.is_regular_file()) {
        continue;
      }
      std::string content = readFile(entry.path());
      std::set<std::string> serials = ValueSerials::serialsIn(content);
      bool holdsCleared =
          std::any_of(serials.begin(), serials.end(),
                      [&](const std::string& serial) { return clearedSerials.contains(serial); }) ||
          std::any_of(clearedTexts.begin(), clearedTexts.end(), [&](const std::string& text) {
            return content.find(text) != std::string::npos;
          });
      if (holdsCleared) {
        violation("after a clear, " + entry.path().string() + " still holds a cleared value");
      }
    }
  }

  const CrashDevice& device_;
  ExpectedStore expected_;
  std::deque<ScriptValue> inFlight_;
  ExpectedStore found_;
  // The values of the store before each clear that was answered or that
  // the store's state shows to have happened.
  std::vector<std::string> clearedValues_;
  int violations_ = 0;
};

} // namespace

int CrashChecker::run(const CrashDevice& device) {
  device.enter();
  return Check(device).run();
}
