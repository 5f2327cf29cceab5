#pragma once

#include "ui-runtime/ScriptBinding.h"

#include <random>

// A random mix of the calls that change the store and of teardowns of the
// store object (see StoreCalls.h), over a small set of keys so that calls
// often meet the same key. Every value is
// the text of a JSON object, short enough to lie in the manifest or long
// enough (over 1024 UTF-16 units) to lie in a value file, so that every
// merge succeeds. A call never names a key twice.
class CallGenerator {
public:
  static constexpr int KeyCount = 16;

  // The writers of one device take seeds one apart, so their serial
  // numbers never meet: the checker tells a cleared value from a later one
  // by its serial.
  explicit CallGenerator(unsigned seed)
      : random_(seed), serial_(static_cast<long long>(seed) * SerialsPerSeed) {}

  ui::ScriptValue next();
  // The calls that the writer makes next without waiting for their answers,
  // as a script that saves on every change makes them: one to eight.
  std::vector<ui::ScriptValue> nextInFlight();
  // Every key that a call may name.
  static ui::ScriptValue allKeys();

private:
  int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }
  std::vector<std::string> distinctKeys(int count);
  std::string objectText();
  std::string padding();

  // Far more values than a writer makes before it is killed.
  static constexpr long long SerialsPerSeed = 1 << 24;

  std::mt19937 random_;
  long long serial_;
};
