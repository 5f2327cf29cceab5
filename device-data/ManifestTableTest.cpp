#include "ManifestTable.h"

#include "ui-runtime/JSON.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

using Kind = ManifestTable::Kind;
using Model = std::map<std::string, std::pair<Kind, std::string>>;

void expectSameMembers(const ManifestTable& table, const Model& model,
                       const std::vector<std::string>& keys) {
  ASSERT_EQ(table.size(), model.size());
  for (const std::string& key : keys) {
    const ManifestTable::Member* member = table.find(key);
    auto expected = model.find(key);
    ASSERT_EQ(member != nullptr, expected != model.end()) << key;
    if (member != nullptr) {
      EXPECT_EQ(member->key, key);
      EXPECT_EQ(member->kind, expected->second.first) << key;
      EXPECT_EQ(member->value, expected->second.second) << key;
    }
  }
  Model listed;
  for (const ManifestTable::Member& member : table.members()) {
    listed.emplace(member.key, std::pair(member.kind, std::string(member.value)));
  }
  EXPECT_EQ(listed, model);
}

// A load of members with repeated names, then random additions, replacements
// and removals, checked against a map after each step: probe runs that wrap
// round the table, growth, removals from the middle of a run and the copying
// of the texts away from the replaced ones all happen along the way.
TEST(ManifestTableTest, KeepsWhatAMapKeepsThroughAnyChanges) {
  for (std::size_t keyCount : {std::size_t(3), std::size_t(40), std::size_t(700)}) {
    SCOPED_TRACE(keyCount);
    std::mt19937 random(static_cast<unsigned>(keyCount));
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < keyCount; ++i) {
      keys.push_back(i % 5 == 0 ? std::string(i, 'k') : "key-" + std::to_string(i));
    }
    TextArena texts;
    std::vector<ManifestTable::Member> loaded;
    Model model;
    for (std::size_t i = 0; i < keyCount; ++i) {
      const std::string& key = keys[random() % keys.size()];
      std::string value = std::to_string(i);
      loaded.push_back({texts.keep(key), texts.keep(value), Kind::Text});
      model[key] = {Kind::Text, value}; // the last one counts
    }
    ManifestTable table(std::move(loaded), std::move(texts));
    expectSameMembers(table, model, keys);
    for (int step = 0; step < 20000; ++step) {
      const std::string& key = keys[random() % keys.size()];
      switch (random() % 4) {
      case 0:
        EXPECT_EQ(table.remove(key), model.erase(key) == 1);
        break;
      case 1:
        table.set(key, Kind::Null);
        model[key] = {Kind::Null, ""};
        break;
      default: {
        std::string value(random() % 3000, char('a' + step % 26));
        table.set(key, Kind::Text, value);
        model[key] = {Kind::Text, value};
      }
      }
      if (step % 97 == 0 || keyCount < 10) {
        expectSameMembers(table, model, keys);
      }
    }
    expectSameMembers(table, model, keys);
    table.clear();
    expectSameMembers(table, {}, keys);
  }
}

// Tables of a few members keep the first size of the slot table, so probe
// runs often wrap round its end; removals from such runs, among random sets
// of keys, are checked against a map after every step.
TEST(ManifestTableTest, SmallTablesKeepWhatAMapKeepsWhereProbeRunsWrapRound) {
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    std::vector<std::string> keys;
    for (int i = 0; i < 7; ++i) {
      keys.push_back("key-" + std::to_string(random()));
    }
    ManifestTable table;
    Model model;
    for (int step = 0; step < 60; ++step) {
      const std::string& key = keys[random() % keys.size()];
      if (random() % 3 == 0) {
        EXPECT_EQ(table.remove(key), model.erase(key) == 1);
      } else {
        table.set(key, Kind::Text, key);
        model[key] = {Kind::Text, key};
      }
      expectSameMembers(table, model, keys);
      if (HasFailure()) {
        return;
      }
    }
  }
}

// A table that was moved away from is empty and works on its own: its
// changes never reach the texts of the table that took its members.
TEST(ManifestTableTest, AMovedFromTableIsEmptyAndSafeToUseAgain) {
  ManifestTable first;
  first.set("a", Kind::Text, "first value");
  ManifestTable second(std::move(first));
  ManifestTable third;
  third = std::move(second);
  Model model = {{"a", {Kind::Text, "first value"}}};
  std::vector<std::string> keys = {"a", "b", "c"};
  for (ManifestTable* movedFrom : {&first, &second}) {
    expectSameMembers(*movedFrom, {}, keys);
    movedFrom->set("b", Kind::Text, "a value of the moved-from table");
  }
  third.set("c", Kind::Text, "a value of the table moved to");
  model["c"] = {Kind::Text, "a value of the table moved to"};
  expectSameMembers(third, model, keys);
  for (ManifestTable* movedFrom : {&first, &second}) {
    expectSameMembers(*movedFrom, {{"b", {Kind::Text, "a value of the moved-from table"}}}, keys);
  }
}

TEST(ManifestTableTest, WritesAJSONObjectThatReadsBackAsTheSameMembers) {
  ManifestTable table;
  table.set("text", Kind::Text, "quote \" slash \\ line\n \xC3\xA9");
  table.set("", Kind::Text, "");
  table.set("null", Kind::Null);
  table.set("other", Kind::OtherJSON, R"({"a":[1,true]})");
  platform::PlatformError error;
  std::optional<std::string> text = table.toJSON(error);
  ASSERT_TRUE(text);
  std::optional<ui::ScriptValue> value = ui::parseJSON(*text, error);
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, ui::ScriptValue::parse(R"({"text": "quote \" slash \\ line\n é", "": "",
                                              "null": null, "other": {"a": [1, true]}})"));
  EXPECT_TRUE(*ManifestTable::fromJSON(*value) == table);
  EXPECT_FALSE(ManifestTable::fromJSON(ui::ScriptValue::array()));

  table.set("bad", Kind::Text, "\xC3\x28");
  EXPECT_FALSE(table.toJSON(error));
  EXPECT_EQ(error.domain, ui::JSONErrorDomain);
}

} // namespace
