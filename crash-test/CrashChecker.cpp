#include "CrashChecker.h"

#include "CallGenerator.h"
#include "ExpectedStore.h"
#include "StoreCalls.h"

#include "StoragePaths.h"

#include <algorithm>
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

  // Applies the acknowledged calls to what the store held before; the call
  // after the last answer, if any, was in flight.
  void replayLog() {
    std::istringstream log(readFile(device_.logPath()));
    for (std::string line; std::getline(log, line);) {
      ScriptValue record = ScriptValue::parse(line, nullptr, false);
      if (record.is_discarded()) {
        break; // a line cut short by the kill
      }
      if (record.contains("call")) {
        inFlight_ = record["call"];
        continue;
      }
      if (!inFlight_) {
        violation("an answer without its call in the log");
        continue;
      }
      if (record["answer"] != ScriptValue::array({nullptr})) {
        violation("the call " + inFlight_->dump().substr(0, 80) + " answered " +
                  record["answer"].dump());
      }
      expected_.apply(*inFlight_);
      inFlight_.reset();
    }
  }

  bool mayDangle(const std::string& key) const {
    return expected_.mayDangle(key) || (inFlight_ && StoreCalls::isClear(*inFlight_));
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

  void checkValues() {
    ExpectedStore withCallInFlight = expected_;
    if (inFlight_) {
      withCallInFlight.apply(*inFlight_);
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
      if (!ExpectedStore::sameValue(value, expected_.value(key)) &&
          !ExpectedStore::sameValue(value, withCallInFlight.value(key))) {
        violation(key + " reads " + describe(value) + ", not " + describe(expected_.value(key)) +
                  (inFlight_ ? " nor " + describe(withCallInFlight.value(key)) : ""));
      }
    }
  }

  const CrashDevice& device_;
  ExpectedStore expected_;
  std::optional<ScriptValue> inFlight_;
  ExpectedStore found_;
  int violations_ = 0;
};

} // namespace

int CrashChecker::run(const CrashDevice& device) {
  device.enter();
  return Check(device).run();
}
