#pragma once

#include "CrashDevice.h"

// The process that the crash test kills: it makes random calls that change
// the store, for ever, through the store's own code on the real file system.
// It makes them a few at a time without waiting, so that they wait on the
// store queue one behind the other and share saves, and waits for all their
// answers before the next few. It logs each call before making it and each
// answer as it arrives, each line with one write, so the kernel holds the
// line even when the process is killed right after.
class CrashWriter {
public:
  // Writes one byte to `readyDescriptor` once the store object exists, then
  // runs until killed.
  [[noreturn]] static void run(const CrashDevice& device, unsigned seed, int readyDescriptor);
};
