#include "StoreTestFixture.h"

#include <future>

namespace {

using ScriptValue = ui::ScriptValue;

const std::string LongValue(2000, 'l');

// Calls made through the script binding while the store queue is held wait
// on it one behind the other, as the calls of a script that does not await
// its callbacks do. Each answer is kept with the manifest file as it was when
// the answer left.
class SaveGroupTest : public StoreTest {
protected:
  struct Answer {
    ScriptValue answer;
    ScriptValue manifestOnDisk;
  };

  void holdQueue() {
    release = std::promise<void>();
    SharedStoreState::storeQueue()->async([held = release.get_future().share()] { held.wait(); });
  }
  // A call through the binding of `target`, or of the fixture's store object.
  void call(const std::string& method, ScriptValue argument = nullptr,
            const std::shared_ptr<KeyValueStorage>& target = nullptr) {
    std::vector<ScriptValue> arguments;
    if (!argument.is_null()) {
      arguments.push_back(std::move(argument));
    }
    scriptMethod(method, target).invoke(arguments, [this](ScriptValue answer) {
      answers.push_back({std::move(answer), exists(manifestPath()) ? manifestOnDisk() : nullptr});
    });
  }
  // Lets the held calls run and waits for their answers.
  std::vector<Answer> runHeldCalls() {
    release.set_value();
    drainStoreQueue();
    return std::exchange(answers, {});
  }

  // Tears `target` down on the store queue, where the runtime calls it, behind
  // the calls queued before.
  static void tearDownOnQueue(const std::shared_ptr<KeyValueStorage>& target, bool erase) {
    SharedStoreState::storeQueue()->async([target, erase] {
      target->setEraseOnInvalidate(erase);
      target->invalidate();
    });
  }

  std::promise<void> release;
  std::vector<Answer> answers; // touched on the store queue only, until drained
};

TEST_F(SaveGroupTest, CallsInFlightShareOneSaveAndAreAnsweredInOrderOnceSaved) {
  ASSERT_EQ(set(ScriptValue::parse(R"([["old", "1"]])")), ScriptValue::parse("[null]"));
  int writesBefore = writes();
  holdQueue();
  call("setSeveral", ScriptValue::parse(R"([["a", "1"]])"));
  call("getSeveral", ScriptValue::parse(R"(["a"])"));
  call("mergeSeveral", ScriptValue::parse(R"([["m", "{\"x\": 1}"]])"));
  call("setSeveral", ScriptValue::array({ScriptValue::array({"long", LongValue})}));
  call("removeSeveral", ScriptValue::parse(R"(["old", "never"])"));
  call("listKeys");
  std::vector<Answer> answered = runHeldCalls();

  ScriptValue saved = ScriptValue::parse(R"({"a": "1", "m": "{\"x\": 1}", "long": null})");
  std::vector<ScriptValue> expected = {
      ScriptValue::parse("[null]"),
      ScriptValue::parse(R"([null, [["a", "1"]]])"), // sees the write before it
      ScriptValue::parse("[null]"),
      ScriptValue::parse("[null]"),
      ScriptValue::parse("[null]"),
      ScriptValue::parse(R"([null, ["a", "long", "m"]])"),
  };
  ASSERT_EQ(answered.size(), expected.size());
  ScriptValue& listedKeys = answered.back().answer[1];
  std::sort(listedKeys.begin(), listedKeys.end()); // listed in no particular order
  for (std::size_t i = 0; i < answered.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(answered[i].answer, expected[i]);
    EXPECT_EQ(answered[i].manifestOnDisk, saved);
  }
  // The long value's own file, then one manifest save for all the calls.
  EXPECT_EQ(writes(), writesBefore + 2);
  EXPECT_EQ(valueOnDisk("long"), LongValue);
}

TEST_F(SaveGroupTest, AFailedSharedSaveIsTheErrorOfEveryCallWhoseChangesItCarried) {
  files->fail(platform::FileOperation::WriteTextAtomically, diskFull(), "manifest.json");
  ScriptValue failed = {{"message", "Failed to write manifest file. " + diskFull().text()}};
  holdQueue();
  call("setSeveral", ScriptValue::parse(R"([["a", "1"]])"));
  call("getSeveral", ScriptValue::parse(R"(["a"])"));
  call("removeSeveral", ScriptValue::parse(R"(["never"])"));
  call("setSeveral", ScriptValue::parse(R"([["", "x"], ["b", "2"]])"));
  std::vector<Answer> answered = runHeldCalls();

  ASSERT_EQ(answered.size(), 4u);
  EXPECT_EQ(answered[0].answer, ScriptValue::array({ScriptValue::array({failed})}));
  EXPECT_EQ(answered[1].answer, ScriptValue::parse(R"([null, [["a", "1"]]])"));
  EXPECT_EQ(answered[2].answer, ScriptValue::parse("[null]"));
  EXPECT_EQ(answered[3].answer,
            ScriptValue::array({ScriptValue::array(
                {error("Invalid key - must be at least one character.  Key: ", ""), failed})}));
  EXPECT_FALSE(exists(manifestPath()));

  // The in-memory manifest keeps the changes; the next save writes them.
  files->heal();
  EXPECT_EQ(set(ScriptValue::parse(R"([["c", "3"]])")), ScriptValue::parse("[null]"));
  EXPECT_EQ(manifestOnDisk(), ScriptValue::parse(R"({"a": "1", "b": "2", "c": "3"})"));
}

// Within one save a key may move between the manifest and its value file
// more than once; the file that the saved manifest names must stay.
TEST_F(SaveGroupTest, AKeyThatChangesItsPlaceWithinOneSaveReadsItsLastValueFromTheDisk) {
  const std::string LongAgain(3000, 'L');
  struct Case {
    std::string name;
    std::string stored;
    std::vector<std::string> values;
  };
  const std::vector<Case> cases = {
      {"long, then short, then long", LongValue, {"short", LongAgain}},
      {"short, then long", "short", {LongAgain}},
      {"short, then long, then short", "short", {LongAgain, "again short"}},
      {"long, then short", LongValue, {"short"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    ASSERT_EQ(set(ScriptValue::array({ScriptValue::array({"k", each.stored})})),
              ScriptValue::parse("[null]"));
    holdQueue();
    for (const std::string& value : each.values) {
      call("setSeveral", ScriptValue::array({ScriptValue::array({"k", value})}));
    }
    for (const Answer& answered : runHeldCalls()) {
      EXPECT_EQ(answered.answer, ScriptValue::parse("[null]"));
    }
    EXPECT_EQ(valueOnDisk("k"), each.values.back());
    EXPECT_EQ(exists(valuePath("k")), each.values.back().size() > LocalStore::InlineThreshold);
  }
}

// A call that leaves a key's member as an earlier call of the same save made
// it still needs that save: its value is on the disk only once the manifest
// names the key's value file.
TEST_F(SaveGroupTest, ACallThatDependsOnAFailedSharedSaveIsToldItsError) {
  const std::string LongAgain(3000, 'L');
  ASSERT_EQ(set(ScriptValue::parse(R"([["k", "short"], ["gone", "1"]])")),
            ScriptValue::parse("[null]"));
  files->fail(platform::FileOperation::WriteTextAtomically, diskFull(), "manifest.json");
  ScriptValue failed = ScriptValue::array(
      {ScriptValue::array({{{"message", "Failed to write manifest file. " + diskFull().text()}}})});
  holdQueue();
  call("setSeveral", ScriptValue::array({ScriptValue::array({"k", LongValue})}));
  call("setSeveral", ScriptValue::array({ScriptValue::array({"k", LongAgain})}));
  call("removeSeveral", ScriptValue::parse(R"(["gone"])"));
  call("removeSeveral", ScriptValue::parse(R"(["gone"])"));
  std::vector<Answer> answered = runHeldCalls();

  ASSERT_EQ(answered.size(), 4u);
  for (std::size_t i = 0; i < answered.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(answered[i].answer, failed);
  }
  EXPECT_EQ(valueOnDisk("k"), "short");
  EXPECT_EQ(valueOnDisk("gone"), "1");
}

TEST_F(SaveGroupTest, ClearingSavesAndAnswersTheCallsBeforeItFirst) {
  holdQueue();
  call("setSeveral", ScriptValue::parse(R"([["a", "1"]])"));
  call("clearStore");
  call("setSeveral", ScriptValue::parse(R"([["b", "2"]])"));
  std::vector<Answer> answered = runHeldCalls();

  ASSERT_EQ(answered.size(), 3u);
  EXPECT_EQ(answered[0].answer, ScriptValue::parse("[null]"));
  EXPECT_EQ(answered[0].manifestOnDisk, ScriptValue::parse(R"({"a": "1"})"));
  EXPECT_EQ(answered[1].answer, ScriptValue::parse("[null]"));
  EXPECT_EQ(answered[2].manifestOnDisk, ScriptValue::parse(R"({"b": "2"})"));
}

// The runtime tears a module down on the queue on which it calls it, so a
// teardown may come right behind a write whose shared save has not run yet.
TEST_F(SaveGroupTest, ATeardownBehindAWriteFirstFinishesItsSharedSave) {
  ASSERT_EQ(set(ScriptValue::array(
                {ScriptValue::array({"old", "1"}), ScriptValue::array({"long", LongValue})})),
            ScriptValue::parse("[null]"));
  holdQueue();
  call("setSeveral", ScriptValue::parse(R"([["a", "1"]])"));
  call("removeSeveral", ScriptValue::parse(R"(["old"])"));
  tearDownOnQueue(store, false);
  call("setSeveral", ScriptValue::parse(R"([["b", "2"]])"));
  std::vector<Answer> answered = runHeldCalls();

  ASSERT_EQ(answered.size(), 3u);
  ScriptValue beforeTeardown = ScriptValue::parse(R"({"a": "1", "long": null})");
  EXPECT_EQ(answered[0].answer, ScriptValue::parse("[null]"));
  EXPECT_EQ(answered[0].manifestOnDisk, beforeTeardown);
  EXPECT_EQ(answered[1].manifestOnDisk, beforeTeardown);
  // After the teardown the object reads the manifest file again.
  EXPECT_EQ(answered[2].manifestOnDisk,
            ScriptValue::parse(R"({"a": "1", "b": "2", "long": null})"));
  EXPECT_EQ(valueOnDisk("long"), LongValue);

  // An erasing teardown erases what the calls before it were answered for,
  // not the calls behind it.
  holdQueue();
  call("setSeveral", ScriptValue::parse(R"([["c", "3"]])"));
  tearDownOnQueue(store, true);
  call("setSeveral", ScriptValue::parse(R"([["d", "4"]])"));
  answered = runHeldCalls();
  ASSERT_EQ(answered.size(), 2u);
  EXPECT_EQ(answered[0].answer, ScriptValue::parse("[null]"));
  EXPECT_EQ(answered[0].manifestOnDisk,
            ScriptValue::parse(R"({"a": "1", "b": "2", "c": "3", "long": null})"));
  EXPECT_EQ(answered[1].manifestOnDisk, ScriptValue::parse(R"({"d": "4"})"));
}

TEST_F(SaveGroupTest, TwoStoreObjectsInOneBatchHaveTheirChangesSavedBeforeTheirAnswers) {
  auto other = std::make_shared<KeyValueStorage>();
  // Both objects hold the manifest in memory before the batch.
  ASSERT_EQ(list(), ScriptValue::parse(R"([null, []])"));
  ASSERT_EQ(run([](KeyValueStorage& s, const ui::Respond& r) { s.listKeys(r); }, other.get()),
            ScriptValue::parse(R"([null, []])"));
  holdQueue();
  call("setSeveral", ScriptValue::parse(R"([["a", "1"]])"));
  call("setSeveral", ScriptValue::parse(R"([["b", "2"]])"), other);
  call("setSeveral", ScriptValue::parse(R"([["c", "3"]])"));
  call("removeSeveral", ScriptValue::parse(R"(["b"])"), other);
  std::vector<Answer> answered = runHeldCalls();

  // Each object writes the manifest from its own memory, so each answer is
  // checked against the file as it was when the answer left.
  ASSERT_EQ(answered.size(), 4u);
  EXPECT_EQ(answered[0].manifestOnDisk, ScriptValue::parse(R"({"a": "1"})"));
  EXPECT_EQ(answered[1].manifestOnDisk, ScriptValue::parse(R"({"b": "2"})"));
  EXPECT_EQ(answered[2].manifestOnDisk, ScriptValue::parse(R"({"a": "1", "c": "3"})"));
  EXPECT_EQ(answered[3].manifestOnDisk, ScriptValue::parse(R"({})"));
}

} // namespace
