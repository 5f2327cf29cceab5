/*
 * Drives KeyValueStorage through the StoreTest fixture, whose helpers (set, get, merge, remove,
 * clear, list) return an operation's answer, while writes(), manifestOnDisk(), valueOf and the
 * file helpers show what reached the device. The value cache and store queue in SharedStoreState
 * are shared by every store object, so tests empty the cache to force a read from the value file
 * and sync or drain the queue to wait for queued work. The out-of-memory test runs in a forked
 * child whose address space is bounded, so the limit never touches the test process.
 */
#include "StoreTestFixture.h"

#include "StoreErrors.h"

#include "platform/Class.h"
#include "platform/DeviceProcess.h"

#include <fstream>
#include <mutex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using ScriptValue = ui::ScriptValue;

// A get checks no key: the empty key and the number 5 each get a pair with null, a repeated key is
// answered at each place, and the pairs keep the order of the keys given.
TEST_F(StoreTest, GettingAnswersAPairPerKeyGivenWithoutCheckingKeys) {
  set(ScriptValue::parse(R"([["a", "1"]])"));
  EXPECT_EQ(get(ScriptValue::array()), ScriptValue::parse(R"([null, []])"));
  EXPECT_EQ(get(ScriptValue::parse(R"(["a", "never", "", 5, "a"])")),
            ScriptValue::parse(
                R"([null, [["a", "1"], ["never", null], ["", null], [5, null], ["a", "1"]]])"));
}

TEST_F(StoreTest, SettingHandlesEachEntryAndSavesTheManifestOnce) {
  int before = writes();
  // An empty list has nothing to change, so the manifest file must not be written.
  EXPECT_EQ(set(ScriptValue::array()), ScriptValue::parse("[null]"));
  EXPECT_EQ(writes(), before);

  // The empty key fails alone; "a" is set twice and the later value "4" wins, and the other
  // entries are still stored.
  EXPECT_EQ(set(ScriptValue::parse(R"([["a", "1"], ["", "2"], ["c", "3"], ["a", "4"]])")),
            ScriptValue::array({ScriptValue::array(
                {error("Invalid key - must be at least one character.  Key: ", "")})}));
  // Three entries changed the store, yet the call writes the manifest once.
  EXPECT_EQ(writes(), before + 1);
  EXPECT_EQ(manifestOnDisk(), ScriptValue::parse(R"({"a": "4", "c": "3"})"));
}

TEST_F(StoreTest, MergingDeepMergesJSONObjects) {
  struct Case {
    const char* stored;
    const char* incoming;
    const char* expected;
  };
  // Objects merge key by key at every depth; any other kind on either side, null, an array or a
  // plain string, replaces the stored value whole; an empty object changes nothing.
  const std::vector<Case> cases = {
      {R"({"a": {"x": 1}, "b": 2})", R"({"a": {"y": 3}})", R"({"a": {"x": 1, "y": 3}, "b": 2})"},
      {R"({"a": {"x": 1}})", R"({"a": 5})", R"({"a": 5})"},
      {R"({"a": 5})", R"({"a": {"x": 1}})", R"({"a": {"x": 1}})"},
      {R"({"a": 1})", R"({"a": null})", R"({"a": null})"},
      {R"({"a": 1, "b": 2})", R"({"a": 1})", R"({"a": 1, "b": 2})"},
      {R"({"a": 1})", R"({})", R"({"a": 1})"},
      {R"({"a": {"x": 1}, "b": 2})", R"({"a": {}})", R"({"a": {"x": 1}, "b": 2})"},
      {R"({"a": [1, 2]})", R"({"a": [3]})", R"({"a": [3]})"},
      {R"([1])", R"({"a": 1})", R"({"a": 1})"},
      {R"({"a": 1})", R"("text")", R"("text")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " <- " + c.incoming);
    set(ScriptValue::array({ScriptValue::array({"k", c.stored})}));
    // The entry has a third element, and for a key that already holds a value the merge still
    // answers [null].
    EXPECT_EQ(merge(ScriptValue::array({ScriptValue::array({"k", c.incoming, "ignored"})})),
              ScriptValue::parse("[null]"));
    std::string merged = valueOf("k").get<std::string>();
    EXPECT_EQ(ScriptValue::parse(merged), ScriptValue::parse(c.expected));
    // The stored text must equal its own compact re-dump, so a merge never keeps the incoming
    // spacing.
    EXPECT_EQ(merged, ScriptValue::parse(merged).dump()); // the writer's compact form
  }
}

TEST_F(StoreTest, MergingIntoAnAbsentKeyStoresTheTextVerbatim) {
  // Nothing is stored under "k", so its text is stored as given without being parsed; the
  // three-element entry fails with the entry echoed as compact JSON.
  EXPECT_EQ(
      merge(ScriptValue::parse(R"([["k", "not json {"], ["bad", "x", "y"]])")),
      ScriptValue::array({ScriptValue::array(
          {{{"message",
             R"(Entries must be arrays of the form [key: string, value: string], got: ["bad","x","y"])"}}})}));
  EXPECT_EQ(valueOf("k"), "not json {");
}

TEST_F(StoreTest, MergingTextThatIsNotJSONGivesTheParsersErrorAndLeavesTheValue) {
  // 100000 levels of nesting, meant to be refused as JSON.
  std::string tooDeep = std::string(100000, '[') + std::string(100000, ']');
  set(ScriptValue::parse(R"([["good", "{\"a\": 1}"], ["broken", "{oops"]])"));
  ScriptValue answer = merge(ScriptValue::array(
      {ScriptValue::array({"good", "{nope"}), ScriptValue::array({"broken", "{\"b\": 2}"}),
       ScriptValue::array({"good", tooDeep}), ScriptValue::array({"good", "{\"c\": 3}"}),
       ScriptValue::array({"good", 7}),
       // A script text with a lone surrogate (U+D800) arrives so; it is no text.
       ScriptValue::array({"good", "{\"d\": \"\xED\xA0\x80\"}"})}));
  // "{\"c\": 3}" is the one element that merges; the other five each give one error, in the order
  // of the entries.
  ASSERT_EQ(answer[0].size(), 5u) << answer.dump();
  // Errors 0 to 2 are parser errors: the new text is broken, then the stored text is broken, then
  // the new text is nested too deep; none of them carries a key field.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(
        answer[0][i]["message"].get<std::string>().starts_with("The data is not valid JSON"))
        << answer.dump();
    EXPECT_FALSE(answer[0][i].contains("key"));
  }
  // A number as the value is no text, so the whole entry is refused.
  EXPECT_EQ(answer[0][3]["message"],
            R"(Entries must be arrays of the form [key: string, value: string], got: ["good",7])");
  // The lone surrogate makes the value invalid UTF-8, so the entry is refused like the number;
  // only the start of the echo is checked.
  EXPECT_TRUE(answer[0][4]["message"].get<std::string>().starts_with(
      R"(Entries must be arrays of the form [key: string, value: string], got: ["good",)"))
      << answer.dump();
  EXPECT_EQ(ScriptValue::parse(valueOf("good").get<std::string>()),
            ScriptValue::parse(R"({"a": 1, "c": 3})"));
  EXPECT_EQ(valueOf("broken"), "{oops");
}

TEST_F(StoreTest, MergingIntoAValueThatCannotBeReadGivesTheReadErrorAndKeepsTheFile) {
  struct Case {
    std::string content;
    std::string message;
  };
  // File contents that decode in another encoding, that cannot be read at all, or that hold
  // invalid UTF-8.
  const std::vector<Case> cases = {
      {std::string("\xFF\xFE{\0}\0", 6), "Incorrect encoding of storage file: 10"},
      {std::string("\xFF\xFE{\0}", 5), "Failed to read storage file. "},
      {"{\"a\": \"\xC3\x28\"}", "Failed to read storage file. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    set(ScriptValue::array({ScriptValue::array({"long", std::string(2000, 'x')})}));
    writeFile(valuePath("long"), c.content);
    // Without this, the merge would take the cached value and never read the file.
    SharedStoreState::valueCache().removeAllObjects();

    ScriptValue answer = merge(ScriptValue::parse(R"([["long", "{\"b\": 2}"]])"));
    ASSERT_EQ(answer[0].size(), 1u) << answer.dump();
    EXPECT_TRUE(answer[0][0]["message"].get<std::string>().starts_with(c.message)) << answer.dump();
    EXPECT_EQ(answer[0][0]["key"], "long");
    // A failed read must leave the file as it was, and the manifest must still mark the key with
    // null, the mark for a value kept in a file.
    EXPECT_EQ(readFile(valuePath("long")), c.content);
    EXPECT_TRUE(manifestOnDisk()["long"].is_null());
  }
}

TEST_F(StoreTest, RemovingDropsKeysValueFilesAndCacheEntries) {
  set(ScriptValue::array(
      {ScriptValue::array({"long", std::string(2000, 'x')}), ScriptValue::array({"a", "1"})}));
  int before = writes();
  // Removing keys that were never stored changes nothing, so there is no save.
  EXPECT_EQ(remove(ScriptValue::parse(R"(["never", "stored"])")), ScriptValue::parse("[null]"));
  EXPECT_EQ(writes(), before);

  // Key 3 fails alone; "long" and "a" are still removed, with one save for both.
  EXPECT_EQ(remove(ScriptValue::parse(R"(["long", 3, "a"])")),
            ScriptValue::array(
                {ScriptValue::array({error("Invalid key - must be a string.  Key: 3", 3)})}));
  EXPECT_EQ(writes(), before + 1);
  EXPECT_FALSE(exists(valuePath("long")));
  EXPECT_EQ(manifestOnDisk(), ScriptValue::object());
  // Removing a key must also drop its cached value, or a later read could return it.
  EXPECT_EQ(SharedStoreState::valueCache().object("long"), std::nullopt);
  EXPECT_EQ(valueOf("long"), nullptr);
}

TEST_F(StoreTest, ClearingRemovesTheDirectoryAndTheStoreGoesOnEmpty) {
  // A clear before the directory exists still succeeds.
  EXPECT_EQ(clear(), ScriptValue::parse("[null]")); // no directory yet
  set(ScriptValue::array(
      {ScriptValue::array({"long", std::string(2000, 'x')}), ScriptValue::array({"a", "1"})}));
  EXPECT_EQ(clear(), ScriptValue::parse("[null]"));
  EXPECT_FALSE(exists(storageDirectory()));
  // Listing runs the set-up again, which creates the directory anew.
  EXPECT_EQ(list(), ScriptValue::parse(R"([null, []])"));
  EXPECT_TRUE(exists(storageDirectory()));
  set(ScriptValue::parse(R"([["b", "2"]])"));
  EXPECT_EQ(manifestOnDisk(), ScriptValue::parse(R"({"b": "2"})"));
}

TEST_F(StoreTest, ListingAnswersTheStoredKeys) {
  EXPECT_EQ(list(), ScriptValue::parse(R"([null, []])"));
  set(ScriptValue::array(
      {ScriptValue::array({"long", std::string(2000, 'x')}), ScriptValue::array({"a", "1"})}));
  // Keys come back in no fixed order, so they are sorted before the comparison.
  ScriptValue keys = list()[1];
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, ScriptValue::parse(R"(["a", "long"])"));
}

TEST_F(StoreTest, InvalidationForgetsTheManifestAndErasesOnlyWhenAsked) {
  for (bool erase : {false, true}) {
    SCOPED_TRACE(erase);
    set(ScriptValue::parse(R"([["a", "1"]])"));
    EXPECT_TRUE(store->isReady());
    store->setEraseOnInvalidate(erase);
    store->invalidate();
    EXPECT_FALSE(store->isReady());
    // Invalidating also resets the erase flag, so the second pass sets it again.
    EXPECT_FALSE(store->eraseOnInvalidate());
    EXPECT_EQ(exists(storageDirectory()), !erase);
    // Behind the store's back: the next operation must read the file again.
    if (!erase) {
      // Only if the manifest is read again from the file can the next list show "b" in place of
      // "a".
      writeFile(manifestPath(), R"({"b": "2"})");
    }
    EXPECT_EQ(list(),
              erase ? ScriptValue::parse(R"([null, []])") : ScriptValue::parse(R"([null, ["b"]])"));
  }
}

TEST_F(StoreTest, ErasingFromNativeCodeRunsOnTheQueue) {
  set(ScriptValue::parse(R"([["a", "1"]])"));
  // The erase is only queued; syncing an empty block behind it waits until it has run.
  KeyValueStorage::eraseAllFiles();
  SharedStoreState::storeQueue()->sync([] {});
  EXPECT_FALSE(exists(storageDirectory()));
  // eraseAllFiles leaves the store's in-memory manifest, so "a" is still listed after its file is
  // gone.
  EXPECT_EQ(list(), ScriptValue::parse(R"([null, ["a"]])")); // its manifest untouched

  // eraseAll also clears this store's in-memory manifest, so the list comes back empty.
  store->eraseAll();
  SharedStoreState::storeQueue()->sync([] {});
  EXPECT_EQ(list(), ScriptValue::parse(R"([null, []])"));
}

TEST_F(StoreTest, ValuesOf64MegabytesWork) {
  std::string huge(64 << 20, 'v');
  // A changed last character makes a cut-off read fail the comparison.
  huge.back() = '!';
  EXPECT_EQ(set(ScriptValue::array({ScriptValue::array({"huge", huge})})),
            ScriptValue::parse("[null]"));
  SharedStoreState::valueCache().removeAllObjects();
  EXPECT_EQ(valueOf("huge"), huge);
}

TEST_F(StoreTest, TheStoreRegistersWithTheRuntimeUnderItsClassName) {
  auto modules = ui::NativeModuleRegistry::registeredModules();
  auto found = std::find_if(modules.begin(), modules.end(), [](const auto& m) {
    return m.moduleClass == &KeyValueStorage::runtimeClass();
  });
  ASSERT_NE(found, modules.end());
  // The module name is empty, yet the script name is the class name.
  EXPECT_EQ(found->moduleName, "");
  EXPECT_EQ(found->scriptName(), "KeyValueStorage");
  EXPECT_FALSE(found->requiresMainQueueSetup);
  const platform::Class* cls = platform::ClassRegistry::lookup("KeyValueStorage");
  ASSERT_NE(cls, nullptr);
  auto instance = std::dynamic_pointer_cast<KeyValueStorage>(cls->createInstance());
  ASSERT_NE(instance, nullptr);
  // Instances made through the class registry share the single store queue.
  EXPECT_EQ(instance->methodQueue(), SharedStoreState::storeQueue());
}

TEST_F(StoreTest, TheScriptBindingOffersSixAsynchronousMethods) {
  auto binding = store->scriptBinding({"KeyValueStorage"});
  std::vector<std::pair<std::string, std::size_t>> methods;
  for (const ui::ScriptMethod& method : binding->methods) {
    EXPECT_TRUE(method.isAsync);
    methods.emplace_back(method.name, method.argumentCount);
  }
  std::sort(methods.begin(), methods.end());
  // Each count includes the response callback: clearStore and listKeys take no script argument and
  // count 1.
  EXPECT_EQ(methods, (std::vector<std::pair<std::string, std::size_t>>{{"clearStore", 1},
                                                                       {"getSeveral", 2},
                                                                       {"listKeys", 1},
                                                                       {"mergeSeveral", 2},
                                                                       {"removeSeveral", 2},
                                                                       {"setSeveral", 2}}));
}

TEST_F(StoreTest, ManyThreadsCallingThroughTheBindingGetCompleteConsistentAnswers) {
  ui::ScriptMethod setMethod = scriptMethod("setSeveral");
  ui::ScriptMethod getMethod = scriptMethod("getSeveral");
  ui::ScriptMethod mergeMethod = scriptMethod("mergeSeveral");
  constexpr int Threads = 8;
  constexpr int Rounds = 50;
  std::mutex answersMutex;
  std::vector<ScriptValue> answers;
  auto keep = [&](ScriptValue answer) {
    std::lock_guard lock(answersMutex);
    answers.push_back(std::move(answer));
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      std::string key = "thread" + std::to_string(t);
      for (int round = 0; round < Rounds; ++round) {
        // Values alternate between short and 1500 characters; round 49 is odd, so each thread ends
        // on its long value.
        std::string value = round % 2 ? std::string(1500, char('a' + t)) : std::to_string(round);
        setMethod.invoke({ScriptValue::array({ScriptValue::array({key, value})})}, keep);
        getMethod.invoke({ScriptValue::array({key})}, keep);
        // Each thread merges only its own field into "shared", so the deep merge must keep the
        // other threads' fields.
        ScriptValue counter = {{"t" + std::to_string(t), round}};
        mergeMethod.invoke({ScriptValue::array({ScriptValue::array({"shared", counter.dump()})})},
                           keep);
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  drainStoreQueue();
  // 8 threads times 50 rounds times 3 calls gives 1200 answers, each received exactly once.
  ASSERT_EQ(answers.size(), std::size_t(Threads * Rounds * 3));
  for (const ScriptValue& answer : answers) {
    EXPECT_TRUE(answer[0].is_null()) << answer.dump();
  }
  ScriptValue shared = ScriptValue::parse(valueOf("shared").get<std::string>());
  for (int t = 0; t < Threads; ++t) {
    EXPECT_EQ(valueOf("thread" + std::to_string(t)), std::string(1500, char('a' + t)));
    // The last round is 49, so each field must hold Rounds - 1.
    EXPECT_EQ(shared["t" + std::to_string(t)], Rounds - 1);
  }
  // A new store object reads the manifest from the file: 8 thread keys plus "shared" prove that
  // the saves reached the device.
  store = std::make_shared<KeyValueStorage>();
  EXPECT_EQ(list()[1].size(), std::size_t(Threads + 1));
}

} // namespace

namespace {

// Runs `prepare`, then `check` in a child process whose address space may
// grow by `room` bytes beyond what it takes after `prepare`, so that this
// process is not limited; true when the child ran to its end and it held.
bool holdsUnderMemoryLimit(std::size_t room, const std::function<void()>& prepare,
                           const std::function<bool()>& check) {
  // Only the child runs prepare and lowers its limit, so the parent keeps its own address space.
  pid_t child = ::fork();
  if (child == 0) {
    prepare();
    long pages = 0;
    // The first field of statm is the whole address-space size in pages; the bound is that size
    // plus room.
    std::ifstream("/proc/self/statm") >> pages;
    rlim_t limit = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + room;
    rlimit bound{limit, limit};
    ::setrlimit(RLIMIT_AS, &bound);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that crashed or was killed counts as failed, as does one that exited with code 1.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST_F(StoreTest, MemoryThatRunsOutFailsOneCallWithAnErrorInItsAnswer) {
  if (!platform::AddressSpaceCanBeBounded) {
    GTEST_SKIP() << "a sanitizer reserves more address space than the bound allows";
  }
  // Millions of keys that are not texts: each one's pair or error record
  // takes far more than the key. They live as long as the child.
  std::vector<ScriptValue> arguments{ScriptValue::array()};
  auto prepare = [&] {
    // Three million null keys, none of them text: answering each with a pair or an error record
    // takes far more memory than the 256 MiB room allows.
    arguments.front().get_ref<ScriptValue::array_t&>().resize(3'000'000);
    // Every refused key is logged, so the log is silenced to keep the output small.
    ui::setLogSink([](const ui::LogEntry&) {});
    set(ScriptValue::parse(R"([["kept", "1"]])")); // starts the store queue
  };
  EXPECT_TRUE(holdsUnderMemoryLimit(256 << 20, prepare, [&] {
    const ScriptValue outOfMemory = ScriptValue::array({{{"message", StoreErrors::OutOfMemory}}});
    bool held = true;
    auto expect = [&held](const ScriptValue& answer, const ScriptValue& expected) {
      if (answer != expected) {
        std::cerr << "answered " << answer.dump() << ", expected " << expected.dump() << "\n";
        held = false;
      }
    };
    for (const auto& [method, expected] :
         {std::pair{"getSeveral", ScriptValue::array({outOfMemory, nullptr})},
          std::pair{"removeSeveral", ScriptValue::array({outOfMemory})}}) {
      std::vector<ScriptValue> answers;
      std::mutex mutex;
      scriptMethod(method).invoke(arguments, [&](ScriptValue answer) {
        std::lock_guard lock(mutex);
        answers.push_back(std::move(answer));
      });
      drainStoreQueue();
      // A call answered more than once is compared as a list, so the mismatch shows in the
      // message.
      expect(answers.size() == 1 ? answers.front() : ScriptValue(answers), expected);
    }
    // After running out of memory, the store must still set and get, and "kept", stored before the
    // limit, is still there.
    expect(set(ScriptValue::parse(R"([["after", "2"]])")), ScriptValue::parse("[null]"));
    expect(get(ScriptValue::parse(R"(["kept", "after"])")),
           ScriptValue::parse(R"([null, [["kept", "1"], ["after", "2"]]])"));
    return held;
  }));
}
