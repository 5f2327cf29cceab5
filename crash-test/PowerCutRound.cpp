#include "PowerCutRound.h"

#include "CallGenerator.h"
#include "ChildProcess.h"
#include "CrashDevice.h"
#include "ExpectedStore.h"
#include "PowerCutStates.h"
#include "RecordingSystemCalls.h"
#include "StoreCalls.h"

#include "StoragePaths.h"

#include "platform/LocalFileSystem.h"
#include "ui-runtime/Digest.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <stdexcept>

namespace {

using ui::ScriptValue;
using Loss = PowerCutStates::Loss;

constexpr std::size_t CallsPerRound = 24;

// Puts a store in one of the older folders in Documents, as an earlier
// version left it: three short values and a long one in its value file.
// Gives what the store holds once the migration has carried it over.
ExpectedStore makeOlderStore(const CrashDevice& device, std::mt19937& random) {
  const char* olderNames[] = {"HSTLocalStorage_V1", "HSTLocalStorage", "KVSLocalStorage_V1"};
  std::string folder = device.folder() + "/home/Documents/" +
                       olderNames[std::uniform_int_distribution<int>(0, 2)(random)];
  std::filesystem::create_directories(folder);
  ExpectedStore expected;
  ScriptValue manifest = ScriptValue::object();
  ScriptValue keys = CallGenerator::allKeys();
  for (int index = 0; index < 4; ++index) {
    std::string key = keys[index].get<std::string>();
    std::string value = ScriptValue({{"older", index}}).dump();
    if (index == 3) {
      value = ScriptValue({{"older", std::string(1500, 'o')}}).dump();
      std::ofstream(folder + "/" + ui::md5HexDigest(key)) << value;
      manifest[key] = nullptr;
    } else {
      manifest[key] = value;
    }
    expected.setValue(key, value);
  }
  std::ofstream(folder + "/" + StoragePaths::ManifestFileName) << manifest.dump();
  return expected;
}

// Makes the calls a few at a time without waiting for their answers, as
// the crash test's writer does, and marks each call and answer among the
// recorded changes.
void makeCalls(const std::shared_ptr<KeyValueStorage>& store, RecordingSystemCalls& recorder,
               unsigned seed) {
  CallGenerator calls(seed);
  for (std::size_t made = 0; made < CallsPerRound;) {
    std::vector<ScriptValue> inFlight = calls.nextInFlight();
    made += inFlight.size();
    std::promise<void> allAnswered;
    std::size_t waiting = inFlight.size(); // counted down on the store queue
    for (ScriptValue& call : inFlight) {
      recorder.mark(FileCall::Kind::CallMade, call);
      StoreCalls::queue(store, std::move(call), [&](ScriptValue answer) {
        recorder.mark(FileCall::Kind::CallAnswered, std::move(answer));
        if (--waiting == 0) {
          allAnswered.set_value();
        }
      });
    }
    allAnswered.get_future().wait();
  }
}

// The writer's log of the calls made and answered before `cut`.
std::string logBefore(const std::vector<FileCall>& calls, std::size_t cut) {
  std::string log;
  for (std::size_t at = 0; at < cut; ++at) {
    if (calls[at].kind == FileCall::Kind::CallMade) {
      log += ScriptValue({{"call", calls[at].mark}}).dump() + "\n";
    } else if (calls[at].kind == FileCall::Kind::CallAnswered) {
      log += ScriptValue({{"answer", calls[at].mark}}).dump() + "\n";
    }
  }
  return log;
}

// A quarter of the cuts come just after an answer, when everything
// acknowledged must be on the device, a quarter just after a sync, where
// what a power cut can take changes, a quarter just after a sync made before
// the first store call, which only a migration makes and which few other
// cuts would find, and the others anywhere.
std::size_t chooseCut(const std::vector<FileCall>& calls, std::mt19937& random) {
  std::vector<std::size_t> afterAnswers;
  std::vector<std::size_t> afterSyncs;
  std::vector<std::size_t> afterSyncsBeforeCalls;
  bool callMade = false;
  for (std::size_t at = 0; at < calls.size(); ++at) {
    if (calls[at].kind == FileCall::Kind::CallMade) {
      callMade = true;
    } else if (calls[at].kind == FileCall::Kind::CallAnswered) {
      afterAnswers.push_back(at + 1);
    } else if (calls[at].kind == FileCall::Kind::Sync) {
      afterSyncs.push_back(at + 1);
      if (!callMade) {
        afterSyncsBeforeCalls.push_back(at + 1);
      }
    }
  }
  auto anyOf = [&random](const std::vector<std::size_t>& cuts) {
    return cuts[std::uniform_int_distribution<std::size_t>(0, cuts.size() - 1)(random)];
  };
  int kind = std::uniform_int_distribution<int>(0, 3)(random);
  if (kind == 0 && !afterAnswers.empty()) {
    return anyOf(afterAnswers);
  }
  if (kind == 1 && !afterSyncs.empty()) {
    return anyOf(afterSyncs);
  }
  if (kind == 2 && !afterSyncsBeforeCalls.empty()) {
    return anyOf(afterSyncsBeforeCalls);
  }
  return std::uniform_int_distribution<std::size_t>(0, calls.size())(random);
}

RecordingSystemCalls::Omission omissionNamed(const std::string& name) {
  using Omission = RecordingSystemCalls::Omission;
  if (name == "data sync") {
    return Omission::DataSync;
  }
  if (name == "folder sync") {
    return Omission::FolderSyncAfterRename;
  }
  if (!name.empty()) {
    throw std::invalid_argument("no such omission: " + name);
  }
  return Omission::None;
}

const char* nameOf(Loss loss) {
  switch (loss) {
  case Loss::Everything:
    return "everything unsynced lost";
  case Loss::Nothing:
    return "nothing lost";
  default:
    return "some of the unsynced lost";
  }
}

} // namespace

int PowerCutRound::run(const std::string& executable, const std::string& folder, unsigned seed,
                       int cuts, const std::string& omission) {
  std::mt19937 random(seed);
  CrashDevice recorded(folder + "/recorded");
  recorded.create();
  // Every other round carries an older store over.
  ExpectedStore before = seed % 2 == 0 ? makeOlderStore(recorded, random) : ExpectedStore();
  recorded.enter();
  std::string home = recorded.folder() + "/home";
  DiskImage onDevice = DiskImage::read(home);

  // The recording starts before the store object is made, so that power cuts
  // land in the migration's copies, renames, removals and syncs too.
  auto recorder = std::make_shared<RecordingSystemCalls>(omissionNamed(omission));
  platform::FileSystem::install(std::make_shared<platform::LocalFileSystem>(recorder));
  auto store = std::make_shared<KeyValueStorage>();
  makeCalls(store, *recorder, seed);
  platform::FileSystem::install(nullptr);
  std::vector<FileCall> calls = recorder->calls();
  PowerCutStates states(std::move(onDevice), home, calls);

  int violations = 0;
  for (int index = 0; index < cuts; ++index) {
    std::size_t cut = chooseCut(calls, random);
    Loss loss = Loss(std::uniform_int_distribution<int>(0, 2)(random));
    CrashDevice device(folder + "/cut");
    std::filesystem::remove_all(device.folder());
    device.create();
    states.stateAt(cut, loss, random).write(device.folder() + "/home");
    std::ofstream(device.logPath()) << logBefore(calls, cut);
    std::ofstream(device.expectedPath()) << before.saved().dump();
    int found = ChildProcess::exitCodeOf(executable, {"check", device.folder()});
    if (found > 0) {
      std::string kept = folder + "/violation-" + std::to_string(index);
      std::cout << "  after " << cut << " of " << calls.size() << " recorded calls, "
                << nameOf(loss) << "; the state is kept in " << kept << std::endl;
      std::filesystem::rename(device.folder(), kept);
      violations += found;
    }
  }
  return violations;
}
