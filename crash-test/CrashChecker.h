#pragma once

#include "CrashDevice.h"

// The process that opens the store afresh after a kill and checks it against
// the writer's log:
// - the manifest file, if any, is a JSON object whose members are texts and
//   nulls, and only the test's keys;
// - a null member has its value file;
// - every key reads back the value that the acknowledged calls left, or the
//   value that the calls in flight, applied in order up to any one of them,
//   would have left; a clear in flight is all or nothing: the keys read
//   either as before it, all of them, or as after it;
// - once the store has started after a clear, no file on the device holds a
//   value that the clear removed;
// - every acknowledged call answered without errors.
// It then records what the store holds, for the next round.
class CrashChecker {
public:
  // The number of violations found; each is printed on a line of its own.
  static int run(const CrashDevice& device);
};
