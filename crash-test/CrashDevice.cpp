/*
 * Lays out and enters the work folder that the test's processes share. create writes the home and
 * package folders, a package info file and an empty record. enter, run in each process before it
 * touches the store, points the platform's main bundle and home directory at the device and sends
 * log output to standard error.
 */
#include "CrashDevice.h"

#include "ExpectedStore.h"

#include "platform/Bundle.h"
#include "platform/StandardFolders.h"
#include "ui-runtime/NativeLog.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

void CrashDevice::create() const {
  std::filesystem::create_directories(folder_ + "/home");
  std::filesystem::create_directories(folder_ + "/package");
  std::ofstream(folder_ + "/package/" + platform::Bundle::InfoFileName)
      << R"({"CFBundleIdentifier": "com.example.crash", "CFBundleName": "Crash"})";
  // The record starts as the saved form of an empty expected store, so it holds no values.
  std::ofstream(expectedPath()) << ExpectedStore().saved().dump();
}

void CrashDevice::enter() const {
  std::string error;
  auto bundle = platform::Bundle::load(folder_ + "/package", error);
  // A device whose package cannot be loaded stops the process with an exception.
  if (!bundle) {
    throw std::runtime_error("the crash device's package cannot be read: " + error);
  }
  platform::Bundle::setMainBundle(bundle);
  platform::StandardFolders::setHomeDirectory(folder_ + "/home");
  // A missing manifest is the usual state after a clearing; only warnings
  // and errors are worth a line in the test's output.
  ui::setLogSink([](const ui::LogEntry& entry) {
    if (entry.level >= ui::LogWarning) {
      std::cerr << entry.file << ":" << entry.line << " " << entry.message << std::endl;
    }
  });
}
