/*
 * Checks how a store object hands its operations to a storage delegate. A plain delegate answers
 * alone, and the store's own files stay untouched. A delegate that also passes through is asked,
 * while the store still does the work on its own files. A delegate whose last owner is gone is no
 * longer used.
 */
#include "StoreTestFixture.h"

namespace {

using ScriptValue = ui::ScriptValue;

platform::PlatformError delegateError() {
  return {"DelegateDomain", 7, "Delegate failed"};
}

// Answers every request at once with canned results and records it.
class RecordingDelegate : public StorageDelegate {
public:
  std::vector<ScriptValue> requests;

  void valuesForKeys(const ScriptValue& keys, ResultsCompletion completion) override {
    requests.push_back({"values", keys});
    completion({ScriptValue("one"), delegateError(), ScriptValue(5)});
  }
  void setValuesForKeys(const ScriptValue& values, const ScriptValue& keys,
                        ResultsCompletion completion) override {
    requests.push_back({"set", values, keys});
    completion({ScriptValue(), delegateError()});
  }
  void mergeValuesForKeys(const ScriptValue& values, const ScriptValue& keys,
                          ResultsCompletion completion) override {
    requests.push_back({"merge", values, keys});
    completion({});
  }
  void removeValuesForKeys(const ScriptValue& keys, ResultsCompletion completion) override {
    requests.push_back({"remove", keys});
    completion({delegateError()});
  }
  void
  removeAllValues(std::function<void(std::optional<platform::PlatformError>)> completion) override {
    requests.push_back({"removeAll"});
    completion(delegateError());
  }
  void allKeys(std::function<void(ScriptValue)> completion) override {
    requests.push_back({"allKeys"});
    completion(ScriptValue::parse(R"(["x", "y"])"));
  }
};

// Gives the same canned answers, but passesThrough tells the store to do the work on its own files
// as well.
class PassingDelegate : public RecordingDelegate, public StoragePassThrough {
public:
  bool passesThrough() override { return true; }
};

// Builds an expected error record: the fields of `extra`, such as a key, plus the message built
// from the canned delegate error.
ScriptValue delegateRecord(const ScriptValue& extra = nullptr) {
  ScriptValue record = extra.is_object() ? extra : ScriptValue::object();
  record["message"] = "Delegate failed " + delegateError().text();
  return record;
}

TEST_F(StoreTest, ADelegateAnswersInsteadOfTheStore) {
  auto delegate = std::make_shared<RecordingDelegate>();
  store->setStorageDelegate(delegate);

  // Traced: a reads "one"; b's error becomes a record naming the key, and b reads null; c's number
  // counts as no value; d, with no result at all, also reads null.
  EXPECT_EQ(get(ScriptValue::parse(R"(["a", "b", "c", "d"])")),
            ScriptValue::array(
                {ScriptValue::array({delegateRecord({{"key", "b"}})}),
                 ScriptValue::parse(R"([["a", "one"], ["b", null], ["c", null], ["d", null]])")}));
  // The second result is an error, and its record names no key, unlike a read's.
  EXPECT_EQ(set(ScriptValue::parse(R"([["k1", "v1"], ["k2", "v2"]])")),
            ScriptValue::array({ScriptValue::array({delegateRecord()})}));
  // The merge delegate returns no results, and the answer carries no errors.
  EXPECT_EQ(merge(ScriptValue::parse(R"([["k", "{}"]])")), ScriptValue::parse("[null]"));
  EXPECT_EQ(remove(ScriptValue::parse(R"(["k"])")),
            ScriptValue::array({ScriptValue::array({delegateRecord()})}));
  // Clearing answers a single record rather than a list, since removeAllValues yields one optional
  // error.
  EXPECT_EQ(clear(), ScriptValue::array({delegateRecord()}));
  EXPECT_EQ(list(), ScriptValue::parse(R"([null, ["x", "y"]])"));

  // Values and keys reach the delegate as separate lists, in the pairs' order.
  EXPECT_EQ(delegate->requests[1], ScriptValue::parse(R"(["set", ["v1", "v2"], ["k1", "k2"]])"));
  EXPECT_EQ(delegate->requests.size(), 6u);
  EXPECT_FALSE(exists(storageDirectory())); // the store's own files were never touched
}

TEST_F(StoreTest, APassingDelegateIsAskedAndTheStoreAnswersFromItsOwnFiles) {
  auto delegate = std::make_shared<PassingDelegate>();
  store->setStorageDelegate(delegate);

  EXPECT_EQ(set(ScriptValue::parse(R"([["k", "v"]])")), ScriptValue::parse("[null]"));
  EXPECT_EQ(get(ScriptValue::parse(R"(["k"])")), ScriptValue::parse(R"([null, [["k", "v"]]])"));
  EXPECT_EQ(list(), ScriptValue::parse(R"([null, ["k"]])"));
  EXPECT_EQ(manifestOnDisk(), ScriptValue::parse(R"({"k": "v"})"));
  // Clearing never passes through.
  EXPECT_EQ(clear(), ScriptValue::array({delegateRecord()}));
  // Clearing went only to the delegate, so the store's manifest file survives.
  EXPECT_TRUE(exists(manifestPath()));
  // Set, get, list and clear each asked the delegate once.
  EXPECT_EQ(delegate->requests.size(), 4u);
}

TEST_F(StoreTest, TheDelegateIsHeldWeakly) {
  auto delegate = std::make_shared<RecordingDelegate>();
  store->setStorageDelegate(delegate);
  // This drops the only strong owner, so the store's weak reference expires.
  delegate.reset();
  EXPECT_EQ(store->storageDelegate(), nullptr);
  // With the delegate gone, listing is served from the store's own files, which are still empty.
  EXPECT_EQ(list(), ScriptValue::parse(R"([null, []])"));
}

} // namespace
