// Speed and memory of the key-value store, each beside what a user would
// compare it with, measured in the same run. The store's operations are
// called as the runtime calls them on the store queue; the queue hop is
// measured once on its own.

#include "BenchmarkReport.h"

#include "KeyValueStorage.h"
#include "SharedStoreState.h"
#include "StoragePaths.h"
#include "StoreAnswers.h"

#include "platform/FileSystem.h"
#include "platform/StandardFolders.h"
#include "platform/TemporaryDevice.h"
#include "ui-runtime/NativeLog.h"

#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

using ui::ScriptValue;

// valueAt builds every filled value from this length.
constexpr std::size_t InlineValueLength = 85; // with its key, about 100 bytes of manifest
// 1 << 20 = 1,048,576 bytes, the single value of LongValueSetThenGet.
constexpr std::size_t LongValueBytes = 1 << 20;

std::string keyAt(std::size_t index) {
  char key[32];
  // %05zu zero-pads to five digits, so index 42 gives "key-00042" and keys sort in index order up
  // to 99999.
  std::snprintf(key, sizeof key, "key-%05zu", index);
  return key;
}

std::string valueAt(std::size_t index) {
  // Fills with one letter picked by index mod 26, then puts the six digits of 100000 + index in
  // place of the first five letters. For example, index 3 gives "100003" followed by 80 'd's.
  std::string value(InlineValueLength, 'a' + index % 26);
  value.replace(0, 5, std::to_string(100000 + index));
  return value;
}

// Relies on the operation answering before it returns. The answer must be an array whose first
// element is null, the success form; otherwise this throws with the answer's text.
ScriptValue call(const std::function<void(const ui::Respond&)>& operation) {
  ScriptValue answer;
  operation([&](ScriptValue result) { answer = std::move(result); });
  if (!answer.is_array() || !answer[0].is_null()) {
    throw std::runtime_error("operation failed: " + answer.dump());
  }
  return answer;
}

// Empties the store and fills it with `count` inline keys in one call.
std::shared_ptr<KeyValueStorage> storeWithKeys(std::size_t count) {
  auto store = std::make_shared<KeyValueStorage>();
  // Clears first, so keys left by an earlier benchmark in the same home do not add to the count.
  call([&](const ui::Respond& respond) { store->clearStore(respond); });
  ScriptValue entries = ScriptValue::array();
  for (std::size_t i = 0; i < count; ++i) {
    entries.push_back(ScriptValue::array({keyAt(i), valueAt(i)}));
  }
  // All count entries go in one setSeveral call rather than count separate writes.
  call([&](const ui::Respond& respond) { store->setSeveral(entries, respond); });
  return store;
}

ScriptValue hundredKeys() {
  ScriptValue keys = ScriptValue::array();
  for (std::size_t i = 0; i < 100; ++i) {
    // Multiplying by 97 spreads the 100 keys over the 10,000: 0, 97, 194 up to 9603. They are all
    // distinct, since 99 * 97 stays below 10000.
    keys.push_back(keyAt(i * 97 % 10000));
  }
  return keys;
}

std::string readWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // Reads in binary mode. A missing file gives an empty string.
  return {std::istreambuf_iterator<char>(file), {}};
}

// The SQLite comparison: a single table kv of text keys and values, with one lazily prepared
// statement each for upsert and lookup.
class Database {
public:
  explicit Database(const std::string& path) {
    ::unlink(path.c_str());
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
      throw std::runtime_error("cannot open the database");
    }
    execute("CREATE TABLE kv (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
  }
  ~Database() {
    // sqlite3_finalize accepts a null statement, and both statements are finalized before
    // sqlite3_close, which refuses to close while statements remain.
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }

  void execute(const char* statement) {
    if (sqlite3_exec(db_, statement, nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
  }
  void fill(std::size_t count) {
    // One explicit transaction, so filling costs a single commit instead of count durable ones.
    execute("BEGIN");
    for (std::size_t i = 0; i < count; ++i) {
      put(keyAt(i), valueAt(i));
    }
    execute("COMMIT");
  }
  // One row; outside a transaction of the caller's this is one durable
  // transaction of its own.
  void put(const std::string& key, const std::string& value) {
    // Prepared on first use and reused; sqlite3_reset after each step lets the same statement run
    // again with new bindings.
    if (upsert_ == nullptr) {
      sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)", -1, &upsert_,
                         nullptr);
    }
    // SQLITE_STATIC keeps SQLite from copying, so key and value must stay alive until the step
    // ends, which they do within this call.
    sqlite3_bind_text(upsert_, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, value.data(), int(value.size()), SQLITE_STATIC);
    if (sqlite3_step(upsert_) != SQLITE_DONE) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_reset(upsert_);
  }
  std::optional<std::string> get(const std::string& key) {
    if (select_ == nullptr) {
      sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?", -1, &select_, nullptr);
    }
    sqlite3_bind_text(select_, 1, key.data(), int(key.size()), SQLITE_STATIC);
    std::optional<std::string> value;
    // A hit gives SQLITE_ROW; a missing key leaves the optional empty. The column byte count sets
    // the length rather than a terminating zero.
    if (sqlite3_step(select_) == SQLITE_ROW) {
      value.emplace(reinterpret_cast<const char*>(sqlite3_column_text(select_, 0)),
                    std::size_t(sqlite3_column_bytes(select_, 0)));
    }
    sqlite3_reset(select_);
    return value;
  }

private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

std::string databasePath() {
  // Under the home directory, so the SQLite file shares the disk with the store's files.
  return platform::StandardFolders::homeDirectory() + "/comparison.sqlite";
}

void GetSeveral100(benchmark::State& state) {
  auto store = storeWithKeys(10000);
  ScriptValue keys = hundredKeys();
  // An untimed first call, so any loading that the store's first operation does stays out of the
  // timed loop.
  call([&](const ui::Respond& respond) { store->getSeveral(keys, respond); });
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        call([&](const ui::Respond& respond) { store->getSeveral(keys, respond); }));
  }
  // Counts the 100 keys of each call as items, so the reported rate is keys per second.
  state.SetItemsProcessed(state.iterations() * 100);
}

void GetSeveral100ThroughQueue(benchmark::State& state) {
  auto store = storeWithKeys(10000);
  ScriptValue keys = hundredKeys();
  const auto& queue = SharedStoreState::storeQueue();
  for (auto _ : state) {
    // sync runs the call on the store queue and waits, so each iteration includes the queue hop.
    // There is no warm-up call, so the first iteration also carries any first-operation cost.
    queue->sync([&] {
      benchmark::DoNotOptimize(call([&](const ui::Respond& r) { store->getSeveral(keys, r); }));
    });
  }
  state.SetItemsProcessed(state.iterations() * 100);
}

void SQLiteLookups100(benchmark::State& state) {
  Database database(databasePath());
  database.fill(10000);
  ScriptValue keys = hundredKeys();
  // Converts each key to a std::string once, outside the timed loop.
  std::vector<std::string> keyTexts(keys.begin(), keys.end());
  for (auto _ : state) {
    for (const std::string& key : keyTexts) {
      // 100 separate SELECTs, each in its own implicit transaction.
      benchmark::DoNotOptimize(database.get(key));
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The store's time is the benchmark's; the floor is measured in turn with it,
// iteration by iteration, so that both see the same load on the disk.
void reportFloor(benchmark::State& state, double floorSeconds) {
  // kAvgIterations divides the summed floor by the iteration count, so floor_us is microseconds
  // per iteration and compares directly with the manual time.
  state.counters["floor_us"] =
      benchmark::Counter(floorSeconds * 1e6, benchmark::Counter::kAvgIterations);
}

// setSeveral of one small entry, beside the floor: the durable atomic write of
// the same manifest bytes, with no JSON work.
void SetSeveralOneSmallEntry(benchmark::State& state) {
  // range(0) is 1000 or 10000, one per registration below.
  auto store = storeWithKeys(std::size_t(state.range(0)));
  std::string path = StoragePaths::manifestFilePath();
  // The manifest as it stands after filling. The floor rewrites these same bytes each iteration.
  std::string bytes = readWholeFile(path);
  auto files = platform::FileSystem::current();
  std::size_t round = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    // ++round makes a fresh value each iteration, so every setSeveral changes what key-00000
    // holds.
    ScriptValue entries = ScriptValue::array({ScriptValue::array({keyAt(0), valueAt(++round)})});
    auto start = std::chrono::steady_clock::now();
    call([&](const ui::Respond& respond) { store->setSeveral(entries, respond); });
    // With UseManualTime, only this interval, the setSeveral call, becomes the benchmark's time.
    state.SetIterationTime(secondsSince(start));
    start = std::chrono::steady_clock::now();
    if (files->writeTextAtomically(path, bytes)) {
      state.SkipWithError("write failed");
    }
    floorSeconds += secondsSince(start);
  }
  reportFloor(state, floorSeconds);
  // Reported so that main can relate times to the manifest's size.
  state.counters["manifest_bytes"] = double(bytes.size());
}

// Counts the answers of calls made through the script binding and waits for
// them, as the script waits for its callbacks.
class AnswerCounter {
public:
  // The callback may run on another thread, so each answer updates the count under the mutex.
  // Failure is latched: once any answer's first element is not null, failed_ stays true.
  ui::Respond respond() {
    return [this](ScriptValue answer) {
      std::lock_guard lock(mutex_);
      failed_ = failed_ || !answer[0].is_null();
      ++answered_;
      // Wakes waitFor so it can re-test its count.
      answeredMore_.notify_all();
    };
  }
  // False when an answer reported an error.
  bool waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate form copes with spurious wakeups and with answers that arrived before the wait
    // began.
    answeredMore_.wait(lock, [&] { return answered_ >= count; });
    // Reports a failure of any answer so far, not just of the answers awaited now.
    return !failed_;
  }

private:
  std::mutex mutex_;
  std::condition_variable answeredMore_;
  std::size_t answered_ = 0;
  bool failed_ = false;
};

// Builds the store's script binding and searches its methods by name, throwing when none matches.
ui::ScriptMethod scriptMethod(KeyValueStorage& store, const std::string& name) {
  std::shared_ptr<ui::ScriptBinding> binding = store.scriptBinding({"KeyValueStorage"});
  for (const ui::ScriptMethod& method : binding->methods) {
    if (method.name == name) {
      return method;
    }
  }
  throw std::runtime_error("no method " + name);
}

constexpr std::size_t WritesInFlight = 200;

// 200 setSeveral calls of one small entry each, made through the script
// binding as the runtime makes them: all at once and then awaited (a script
// that saves its state on every change), or each awaited before the next.
// Afterwards a new store object, which reads the files, must find every
// value.
void TwoHundredWrites(benchmark::State& state, bool inFlight) {
  auto store = storeWithKeys(std::size_t(state.range(0)));
  ui::ScriptMethod setSeveral = scriptMethod(*store, "setSeveral");
  std::size_t round = 0;
  for (auto _ : state) {
    AnswerCounter answers;
    ++round;
    for (std::size_t i = 0; i < WritesInFlight; ++i) {
      // Keys key-00000 to key-00199 each get a value unique to this round. For example, round 1
      // with i = 5 writes valueAt(205).
      setSeveral.invoke({ScriptValue::array(
                            {ScriptValue::array({keyAt(i), valueAt(round * WritesInFlight + i)})})},
                        answers.respond());
      // In awaited mode each call must be answered before the next is made. In flight, all 200 go
      // out before any wait.
      if (!inFlight && !answers.waitFor(i + 1)) {
        state.SkipWithError("a write failed");
      }
    }
    // Waits for all 200 answers in both modes. This also keeps answers alive until every callback
    // holding its address has run.
    if (!answers.waitFor(WritesInFlight)) {
      state.SkipWithError("a write failed");
    }
  }
  // A fresh object, so its values come from the files rather than from the first object's memory.
  auto restarted = std::make_shared<KeyValueStorage>();
  ScriptValue keys = ScriptValue::array();
  for (std::size_t i = 0; i < WritesInFlight; ++i) {
    keys.push_back(keyAt(i));
  }
  std::vector<ScriptValue> read = answersOnStoreQueue(
      [&](const ui::Respond& respond) { restarted->getSeveral(keys, respond); });
  for (std::size_t i = 0; i < WritesInFlight; ++i) {
    // Compares by position, so pair i of the answer must belong to key i. After the loop, round
    // holds the last round's number.
    if (read.front()[1][i][1] != valueAt(round * WritesInFlight + i)) {
      state.SkipWithError("a written value is missing after a restart");
    }
  }
}

void SQLiteDurableSingleRowTransaction(benchmark::State& state) {
  Database database(databasePath());
  database.fill(std::size_t(state.range(0)));
  std::size_t round = 0;
  for (auto _ : state) {
    // No enclosing transaction, so each put commits durably on its own: the SQLite counterpart of
    // SetSeveralOneSmallEntry.
    database.put(keyAt(0), valueAt(++round));
  }
}

void FirstOperationOnNewStore(benchmark::State& state) {
  // The filling object is dropped at once; only the files it wrote remain for the new objects
  // below.
  storeWithKeys(10000);
  std::size_t manifestBytes = readWholeFile(StoragePaths::manifestFilePath()).size();
  for (auto _ : state) {
    auto store = std::make_shared<KeyValueStorage>();
    // Each iteration times a new object's first call, which has to start from the files.
    call([&](const ui::Respond& respond) { store->listKeys(respond); });
    // Releasing the object is no part of its first operation.
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  // Bytes processed per iteration equal the manifest size, so the reported rate is manifest
  // loading throughput.
  state.SetBytesProcessed(std::int64_t(state.iterations() * manifestBytes));
  state.counters["manifest_bytes"] = double(manifestBytes);
}

// setSeveral then getSeveral of one 1 MB value with the cache cold, beside
// the floor: the durable write and the read of the same bytes.
void LongValueSetThenGet(benchmark::State& state) {
  // With zero keys this only clears the store.
  auto store = storeWithKeys(0);
  std::string value(LongValueBytes, 'v');
  ScriptValue entries = ScriptValue::array({ScriptValue::array({"long", value})});
  ScriptValue keys = ScriptValue::array({"long"});
  std::string floorPath = StoragePaths::valueFilePath("floor");
  auto files = platform::FileSystem::current();
  platform::PlatformError error;
  double floorSeconds = 0;
  for (auto _ : state) {
    // Emptied before the set and again before the get, so the get reads the value from its file.
    SharedStoreState::valueCache().removeAllObjects();
    auto start = std::chrono::steady_clock::now();
    call([&](const ui::Respond& respond) { store->setSeveral(entries, respond); });
    SharedStoreState::valueCache().removeAllObjects();
    benchmark::DoNotOptimize(
        call([&](const ui::Respond& respond) { store->getSeveral(keys, respond); }));
    state.SetIterationTime(secondsSince(start));
    start = std::chrono::steady_clock::now();
    // The floor writes the same 1 MB atomically and reads it back, without the store's own work.
    files->writeTextAtomically(floorPath, value);
    benchmark::DoNotOptimize(files->readText(floorPath, error));
    floorSeconds += secondsSince(start);
  }
  reportFloor(state, floorSeconds);
  // Removes the floor's file so it stays out of later benchmarks.
  files->removeItem(floorPath);
}

std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  // /proc/self/statm gives total pages first and resident pages second. Only the resident count is
  // used, scaled by the page size.
  statm >> pages >> resident;
  return resident * std::size_t(::sysconf(_SC_PAGESIZE));
}

// Bytes in use on the heap, mapped blocks included.
std::size_t liveHeapBytes() {
  struct mallinfo2 info = ::mallinfo2();
  // uordblks counts bytes allocated from the main heap; hblkhd counts bytes in separately mapped
  // blocks.
  return info.uordblks + info.hblkhd;
}

void WarmStoreMemory(benchmark::State& state) {
  storeWithKeys(10000);
  // Emptied so the new store object below starts with a cold cache.
  SharedStoreState::valueCache().removeAllObjects();
  double manifestBytes = double(readWholeFile(StoragePaths::manifestFilePath()).size());
  ScriptValue keys = hundredKeys();
  for (auto _ : state) {
    ::malloc_trim(0);
    // Baselines are taken after malloc_trim returns free heap memory to the system, so freed pages
    // from the fill do not count.
    std::size_t residentBaseline = residentBytes();
    std::size_t heapBaseline = liveHeapBytes();
    auto store = std::make_shared<KeyValueStorage>();
    call([&](const ui::Respond& respond) { store->getSeveral(keys, respond); });
    // Growth divided by manifest size. For example, 1.2 MB of heap growth over a 400 KB manifest
    // gives 3.0.
    state.counters["heap_over_manifest"] = double(liveHeapBytes() - heapBaseline) / manifestBytes;
    state.counters["resident_over_manifest"] =
        double(residentBytes() - residentBaseline) / manifestBytes;
  }
}

} // namespace

BENCHMARK(GetSeveral100)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetSeveral100ThroughQueue)->Unit(benchmark::kMicrosecond);
BENCHMARK(SQLiteLookups100)->Unit(benchmark::kMicrosecond);
// UseManualTime appends "/manual_time" to these names, and main looks them up with that suffix.
BENCHMARK(SetSeveralOneSmallEntry)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// Real time, because the writes complete on other threads. The name gains "/real_time".
BENCHMARK_CAPTURE(TwoHundredWrites, InFlight, true)
    ->Arg(1000)
    ->Arg(10000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// Exactly two iterations, and the name gains "/iterations:2", the suffix main expects.
BENCHMARK_CAPTURE(TwoHundredWrites, AwaitedOneByOne, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
// No time option, so the names are just "SQLiteDurableSingleRowTransaction/1000" and "/10000".
BENCHMARK(SQLiteDurableSingleRowTransaction)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstOperationOnNewStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(LongValueSetThenGet)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(WarmStoreMemory)->Iterations(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // A fresh device in the temporary folder, which must be on a real disk for
  // durable writes to cost what they cost.
  platform::TemporaryDevice device;
  // Discards the runtime's log entries so they do not interleave with the report.
  ui::setLogSink([](const ui::LogEntry&) {});
  benchmark::Initialize(&argc, argv);
  BenchmarkReport report;
  benchmark::RunSpecifiedBenchmarks(&report);

  // Run as a whole, the benchmarks give every figure; a filtered run prints
  // only its own.
  if (!report.has("FirstOperationOnNewStore") || !report.has("WarmStoreMemory/iterations:1")) {
    return 0;
  }
  // Microseconds per iteration, as BenchmarkReport converted them.
  auto time = [&](const std::string& name) { return report.figure(name).microseconds; };
  // at throws if the run has no floor_us counter.
  auto floor = [&](const std::string& name) { return report.figure(name).counters.at("floor_us"); };
  std::printf("\nTargets (each figure and its ratio from this run):\n");
  BenchmarkReport::printTarget("getSeveral 100 keys: throughput over SQLite lookups",
                               time("SQLiteLookups100") / time("GetSeveral100"), ">=", 10);
  for (const char* size : {"1000", "10000"}) {
    std::string name = std::string("SetSeveralOneSmallEntry/") + size + "/manual_time";
    BenchmarkReport::printTarget(std::string("setSeveral one entry into ") + size +
                                     " keys: time over floor",
                                 time(name) / floor(name), "<=", 1.5);
    std::printf(
        "  setSeveral %.0f us, floor %.0f us, SQLite durable single-row transaction %.0f us\n",
        time(name), floor(name), time(std::string("SQLiteDurableSingleRowTransaction/") + size));
  }
  for (const char* size : {"1000", "10000"}) {
    double inFlight = time(std::string("TwoHundredWrites/InFlight/") + size + "/real_time");
    double awaited =
        time(std::string("TwoHundredWrites/AwaitedOneByOne/") + size + "/iterations:2");
    BenchmarkReport::printTarget(std::string("200 writes into ") + size +
                                     " keys: awaited one by one over in flight",
                                 awaited / inFlight, ">=", 10);
    std::printf("  in flight %.0f us, awaited one by one %.0f us (%.0f us a call)\n", inFlight,
                awaited, awaited / WritesInFlight);
  }
  const auto& load = report.figure("FirstOperationOnNewStore");
  BenchmarkReport::printTarget("first operation over a 10,000-key manifest: MB/s",
                               load.counters.at("manifest_bytes") / load.microseconds, ">=", 600);
  std::string longValue = "LongValueSetThenGet/manual_time";
  BenchmarkReport::printTarget("1 MB value set then get, cache cold: time over floor",
                               time(longValue) / floor(longValue), "<=", 1.5);
  std::printf("  store %.0f us, floor %.0f us\n", time(longValue), floor(longValue));
  const auto& memory = report.figure("WarmStoreMemory/iterations:1");
  BenchmarkReport::printTarget("warm 10,000-key store: heap in use over manifest size",
                               memory.counters.at("heap_over_manifest"), "<=", 3);
  BenchmarkReport::printTarget("warm 10,000-key store: resident memory over manifest size",
                               memory.counters.at("resident_over_manifest"), "<=", 3);
  return 0;
}
