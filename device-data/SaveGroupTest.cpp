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
  void call(const std::string& method, ScriptValue argument = nullptr) {
    std::vector<ScriptValue> arguments;
    if (!argument.is_null()) {
      arguments.push_back(std::move(argument));
    }
    scriptMethod(method).invoke(arguments, [this](ScriptValue answer) {
      answers.push_back({std::move(answer), exists(manifestPath()) ? manifestOnDisk() : nullptr});
    });
  }
  // Lets the held calls run and waits for their answers.
  std::vector<Answer> runHeldCalls() {
    release.set_value();
    drainStoreQueue();
    return std::exchange(answers, {});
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

} // namespace
