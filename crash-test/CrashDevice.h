#pragma once

#include <string>

// The simulated device that the crash test's processes share, in one work
// folder: the device's home, the application package, the writer's log and
// the checker's record of what the store holds.
class CrashDevice {
public:
  explicit CrashDevice(std::string folder) : folder_(std::move(folder)) {}

  // Lays out a fresh device with an empty store and an empty record.
  void create() const;
  // Makes this process run on the device: its package and its home.
  void enter() const;

  std::string logPath() const { return folder_ + "/log"; }
  std::string expectedPath() const { return folder_ + "/expected.json"; }
  const std::string& folder() const { return folder_; }

private:
  std::string folder_;
};
