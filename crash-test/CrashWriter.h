#pragma once

#include "CrashDevice.h"

// The process that the crash test kills: it makes random calls that change
// the store, for ever, through the store's own code on the real file system.
// Before each call it logs the call and after it the store's answer, each
// line with one write, so the kernel holds the line even when the process is
// killed right after.
class CrashWriter {
public:
  // Writes one byte to `readyDescriptor` once the store object exists, then
  // runs until killed.
  [[noreturn]] static void run(const CrashDevice& device, unsigned seed, int readyDescriptor);
};
