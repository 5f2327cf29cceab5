// The built app-host with scripts that hand the key-value store what no
// store can keep as it is: keys nested deeply, and texts with lone
// surrogates. Each is refused, plainly, and the process goes on.

#include "platform/DeviceProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using platform::DeviceProcess;
using platform::TemporaryDevice;
using testing::EndsWith;

DeviceProcess runScript(const std::string& script) {
  TemporaryDevice device(TemporaryDevice::defaultInfo(), script);
  return DeviceProcess::run(APP_HOST_PATH, device, "quit\n");
}

TEST(StoreScriptInputEndToEndTest, AKeyNestedTooDeeplyIsRefusedAtTheCallAndAnyOtherIsAnswered) {
  auto outcome = runScript(R"(
    var store = host.modules.KeyValueStorage;
    function nested(depth) { var key = "key"; while (depth--) key = [key]; return key; }
    function same(a, b) { return JSON.stringify(a) === JSON.stringify(b); }
    // The list of keys is one level more: 512 levels in all are read. A key
    // 999 deep used to come back in an answer deeper than the engine reads.
    [511, 512, 999].forEach(function (depth) {
      try {
        store.getSeveral([nested(depth)], function (errors, pairs) {
          host.log("get", depth, errors, same(pairs[0][0], nested(depth)), pairs[0][1]);
        });
        store.removeSeveral([nested(depth)], function (errors) {
          host.log("remove", depth, errors.length, same(errors[0].key, nested(depth)));
        });
      } catch (e) {
        host.log("refused", depth, e.name);
      }
    });
  )");
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  EXPECT_THAT(outcome.out, EndsWith("refused 512 TypeError\n"
                                    "refused 999 TypeError\n"
                                    "get 511 null true null\n"
                                    "remove 511 1 true\n"));
}

TEST(StoreScriptInputEndToEndTest, TextsWithLoneSurrogatesAreRefusedAndNeverTakenForOthers) {
  auto outcome = runScript(R"(
    var store = host.modules.KeyValueStorage;
    var keys = ["lone\uD800", "lone\uDBFF", "lone\uFFFD"];
    function kind(error) {
      return error.message.indexOf("Invalid key - must be a string.  Key: ") === 0 ? "key error"
           : error.message.indexOf("Entries must be arrays of the form") === 0 ? "entry error"
           : error.message;
    }
    store.setSeveral([[keys[0], "a"], [keys[1], "b"], [keys[2], "c"], ["value", "x\uDC00y"]],
                     function (errors) {
      host.log("set", errors.map(function (error) { return [kind(error), keys.indexOf(error.key)]; }));
    });
    store.mergeSeveral([[keys[0], "{}"], [keys[1], "{}"]], function (errors) {
      host.log("merge", errors.map(function (error) { return [kind(error), keys.indexOf(error.key)]; }));
    });
    store.removeSeveral([keys[1]], function (errors) { host.log("remove", errors.length); });
    store.getSeveral(keys, function (errors, pairs) {
      host.log("get", errors, pairs.map(function (pair) { return [keys.indexOf(pair[0]), pair[1]]; }));
    });
    store.listKeys(function (errors, listed) {
      host.log("list", errors, listed.map(function (key) { return keys.indexOf(key); }));
    });
  )");
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  EXPECT_THAT(outcome.out, EndsWith(R"(set [["key error",0],["key error",1],["entry error",-1]])"
                                    "\n"
                                    R"(merge [["key error",0],["key error",1]])"
                                    "\n"
                                    "remove 1\n"
                                    R"(get null [[0,null],[1,null],[2,"c"]])"
                                    "\n"
                                    "list null [2]\n"));
}

} // namespace

TEST(StoreScriptInputEndToEndTest, AViewThatDoesNotFitFailsWithOneLineAndTheProcessGoesOn) {
  if (!platform::AddressSpaceCanBeBounded) {
    GTEST_SKIP() << "a sanitizer reserves more address space than the bound allows";
  }
  // A text of 60,000,000 characters crosses into native memory, but its
  // view, laid out and printed, takes several copies more than the bound
  // leaves.
  TemporaryDevice device(TemporaryDevice::defaultInfo(), R"(
    function huge() { return "x".repeat(60000000); }
    try {
      host.show(huge());
    } catch (e) {
      host.log("show threw", e.message);
    }
    host.on("url", function (event) { host.show("after " + event.url); });
    host.registerEntry("main", huge);
  )");
  auto outcome = DeviceProcess::run(APP_HOST_PATH, device, "open-url demo://x\nquit\n", {},
                                    {.addressSpaceLimit = std::size_t(256) << 20});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  EXPECT_THAT(outcome.out, testing::HasSubstr("show threw native failure: out of memory\n"));
  EXPECT_THAT(outcome.error, testing::HasSubstr("script error: out of memory: the view of the "
                                                "entry \"main\" cannot be shown\n"));
  EXPECT_THAT(outcome.out, testing::HasSubstr("window: root view\n  \"after demo://x\"\n"));
}

TEST(StoreScriptInputEndToEndTest, MemoryThatRunsOutFailsOneCallAndTheProcessGoesOn) {
  if (!platform::AddressSpaceCanBeBounded) {
    GTEST_SKIP() << "a sanitizer reserves more address space than the bound allows";
  }
  // A million empty places: their answer takes far more than the list, and
  // more than the bound leaves, once it crosses into the engine or is built.
  TemporaryDevice device(TemporaryDevice::defaultInfo(), R"(
    var store = host.modules.KeyValueStorage;
    var keys = [];
    keys.length = 1000000;
    try {
      store.getSeveral(keys, function (errors, pairs) {
        host.log("answered", errors === null ? "without an error" : "with an error");
      });
    } catch (e) {
      host.log("thrown", e.name);
    }
    keys = null;
    store.setSeveral([["after", "1"]], function (errors) {
      store.getSeveral(["after"], function (errors, pairs) { host.log("after", errors, pairs[0][1]); });
    });
  )");
  auto outcome = DeviceProcess::run(APP_HOST_PATH, device, "quit\n", {},
                                    {.addressSpaceLimit = std::size_t(256) << 20});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  EXPECT_THAT(outcome.out, testing::ContainsRegex("(answered with an error|thrown [A-Za-z]+)\n"));
  EXPECT_THAT(outcome.out, EndsWith("after null 1\n"));
}

// The store reads a call's argument where the runtime hands it over: a copy
// of a list that only just fitted would end the process, where nothing
// catches, instead of failing the one call.
TEST(StoreScriptInputEndToEndTest, AnArgumentThatOnlyJustFitsFailsOneCallAndTheProcessGoesOn) {
  if (!platform::AddressSpaceCanBeBounded) {
    GTEST_SKIP() << "a sanitizer reserves more address space than the bound allows";
  }
  // Half a million keys of sixteen characters: as native values they take
  // several times what the engine holds, so a second copy does not fit.
  TemporaryDevice device(TemporaryDevice::defaultInfo(), R"(
    var store = host.modules.KeyValueStorage;
    var keys = ["a key of its own"];
    while (keys.length < 500000) keys = keys.concat(keys);
    store.getSeveral(keys, function (errors, pairs) {
      host.log("answered", errors[0].message);
    });
    keys = null;
    store.setSeveral([["after", "1"]], function (errors) {
      store.getSeveral(["after"], function (errors, pairs) { host.log("after", errors, pairs[0][1]); });
    });
  )");
  auto outcome = DeviceProcess::run(APP_HOST_PATH, device, "quit\n", {},
                                    {.addressSpaceLimit = std::size_t(150) << 20});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.error;
  EXPECT_THAT(outcome.out, EndsWith("answered Out of memory while handling the call.\n"
                                    "after null 1\n"));
}
