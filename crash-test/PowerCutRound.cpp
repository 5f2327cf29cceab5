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

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <stdexcept>

namespace {

using ui::ScriptValue;
using Loss = PowerCutStates::Loss;

constexpr int CallsPerRound = 24;

// Puts a store in Documents/HSTLocalStorage_V1 as an earlier version left
// it: three short values and a long one in its value file. Gives what the
// store holds once the migration has carried it over.
ExpectedStore makeOlderStore(const CrashDevice& device) {
  std::string folder = device.folder() + "/home/Documents/HSTLocalStorage_V1";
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

// Makes the calls, with up to `inFlight` of them waiting for their answers
// at a time, and marks each call and answer among the recorded changes.
void makeCalls(const std::shared_ptr<KeyValueStorage>& store, RecordingSystemCalls& recorder,
               unsigned seed, int inFlight) {
  CallGenerator calls(seed);
  std::mutex mutex;
  std::condition_variable answered;
  int waiting = 0;
  for (int count = 0; count < CallsPerRound; ++count) {
    std::unique_lock lock(mutex);
    answered.wait(lock, [&] { return waiting < inFlight; });
    ++waiting;
    lock.unlock();
    ScriptValue call = calls.next();
    recorder.mark(FileCall::Kind::CallMade, call);
    StoreCalls::start(store, call, [&](ScriptValue answer) {
      recorder.mark(FileCall::Kind::CallAnswered, std::move(answer));
      std::lock_guard answerLock(mutex);
      --waiting;
      answered.notify_all();
    });
  }
  std::unique_lock lock(mutex);
  answered.wait(lock, [&] { return waiting == 0; });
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

// A third of the cuts come just after an answer, when everything
// acknowledged must be on the device, a third just after a sync, where what
// a power cut can take changes, and the others anywhere.
std::size_t chooseCut(const std::vector<FileCall>& calls, std::mt19937& random) {
  std::vector<std::size_t> afterAnswers;
  std::vector<std::size_t> afterSyncs;
  for (std::size_t at = 0; at < calls.size(); ++at) {
    if (calls[at].kind == FileCall::Kind::CallAnswered) {
      afterAnswers.push_back(at + 1);
    } else if (calls[at].kind == FileCall::Kind::Sync) {
      afterSyncs.push_back(at + 1);
    }
  }
  auto anyOf = [&random](const std::vector<std::size_t>& cuts) {
    return cuts[std::uniform_int_distribution<std::size_t>(0, cuts.size() - 1)(random)];
  };
  int kind = std::uniform_int_distribution<int>(0, 2)(random);
  if (kind == 0 && !afterAnswers.empty()) {
    return anyOf(afterAnswers);
  }
  if (kind == 1 && !afterSyncs.empty()) {
    return anyOf(afterSyncs);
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
  ExpectedStore before =
      std::bernoulli_distribution(0.5)(random) ? makeOlderStore(recorded) : ExpectedStore();
  recorded.enter();
  auto store = std::make_shared<KeyValueStorage>();
  std::string home = recorded.folder() + "/home";
  DiskImage onDevice = DiskImage::read(home);

  auto recorder = std::make_shared<RecordingSystemCalls>(omissionNamed(omission));
  platform::FileSystem::install(std::make_shared<platform::LocalFileSystem>(recorder));
  makeCalls(store, *recorder, seed, std::uniform_int_distribution<int>(1, 3)(random));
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
