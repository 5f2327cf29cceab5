/*
 * Tests the embedded engine through two native functions set up for each test: values read and
 * answered on each way across, texts shown for arguments, functions kept for later calls, and
 * errors reported on standard error. Each test runs script through `evaluate`, then checks what
 * `record` collected, in argument order, in `values_` and `texts_`. A function passed last to
 * `record` is kept, so `kept_` lets a test call it from native code afterwards with `call`.
 */
#include "ScriptEngine.h"

#include <gtest/gtest.h>

#include <stdexcept>

using ui::NativeCall;
using ui::ScriptEngine;
using ui::ScriptValue;

namespace {

// An engine with `native.record(...)`, which keeps what it was given, and
// `native.echo(value)`, which answers the value it read.
class ScriptEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine_.defineFunction(
        {"native"}, "record", [this](NativeCall& call) -> std::optional<ScriptValue> {
          // One entry goes to both `values_` and `texts_` for each argument, so index i in either
          // is the i-th argument across all calls of a test; a value with no plain form is pushed
          // as none.
          for (std::size_t i = 0; i < call.argumentCount(); ++i) {
            values_.push_back(call.value(i));
            texts_.push_back(call.text(i));
          }
          // Only the last argument is checked for a function, so `record(x, f)` keeps `f`, while a
          // function anywhere else is only read.
          if (call.argumentCount() > 0 && call.isFunction(call.argumentCount() - 1)) {
            kept_.push_back(call.keepFunction(call.argumentCount() - 1));
          }
          return std::nullopt;
        });
    // The answer is the plain value just read, so a round trip shows both conversions; an
    // unreadable argument answers none, which the script sees as undefined.
    engine_.defineFunction({"native"}, "echo", [](NativeCall& call) { return call.value(0); });
  }

  // What the engine reported on standard error while running `source`.
  std::string errorsOf(const std::string& source, bool expectSuccess = false) {
    testing::internal::CaptureStderr();
    // The test fails here, not in the capture, when the result of `evaluate` differs from
    // `expectSuccess`; most callers pass scripts that are meant to throw.
    EXPECT_EQ(engine_.evaluate(source, "test.js"), expectSuccess) << source;
    return testing::internal::GetCapturedStderr();
  }

  ScriptEngine engine_;
  std::vector<std::optional<ScriptValue>> values_;
  std::vector<std::string> texts_;
  std::vector<ui::ScriptFunctionId> kept_;
};

} // namespace

TEST_F(ScriptEngineTest, ValuesCrossBothWaysAsPlainValuesInUTF8) {
  ASSERT_TRUE(engine_.evaluate(R"(
    var sent = {text: "é – 😀", list: [1, 2.5, true, null], nested: {empty: {}}};
    var back = native.echo(sent);
    native.record(sent, undefined, back.text.length,
                  JSON.stringify(back) === '{"list":[1,2.5,true,null],"nested":{"empty":{}},"text":"é – 😀"}');
  )",
                               "test.js"));
  ASSERT_EQ(values_.size(), 4u);
  // The keys come back sorted, unlike the order in `sent`, which is why the JSON string checked in
  // the script lists them alphabetically.
  EXPECT_EQ(values_[0], ScriptValue::parse(R"({"text": "é – 😀", "list": [1, 2.5, true, null],
                                               "nested": {"empty": {}}})"));
  // `undefined` reads as null, the value a default ScriptValue compares equal to here.
  EXPECT_EQ(values_[1], ScriptValue());
  // The text is é, space, dash, space and one emoji: 1 + 1 + 1 + 1 + 2 = 6 code units.
  EXPECT_EQ(values_[2], ScriptValue(6))
      << "the emoji counts as two UTF-16 code units in the script";
  EXPECT_EQ(values_[3], ScriptValue(true));
}

TEST_F(ScriptEngineTest, ArgumentsWithoutPlainFormHaveNoValueButAText) {
  ASSERT_TRUE(engine_.evaluate(R"(
    var cyclic = {}; cyclic.self = cyclic;
    native.record("plain text", 1.5, {a: [1]}, null, undefined, cyclic, "\ud800 lone", function () {});
  )",
                               "test.js"));
  ASSERT_EQ(values_.size(), 8u);
  // The cyclic object and the function have no value, yet each still has a text: String(value) for
  // the object, the function's source form for the function.
  EXPECT_FALSE(values_[5]) << "cyclic object";
  EXPECT_FALSE(values_[7]) << "function";
  // A number shows as its script form, an object as JSON, null and undefined by name; the lone
  // surrogate shows as a replacement character in the text, while `value` keeps it.
  EXPECT_EQ(texts_, (std::vector<std::string>{"plain text", "1.5", R"({"a":[1]})", "null",
                                              "undefined", "[object Object]", "\xEF\xBF\xBD lone",
                                              "function () { [ecmascript code] }"}));
}

TEST_F(ScriptEngineTest, FunctionsInsideAValueAreLeftOutAsJSONLeavesThemOut) {
  ASSERT_TRUE(engine_.evaluate(R"(
    native.record({kept: 1, dropped: function () {}, symbol: Symbol("s")},
                  ["key", function () {}, undefined]);
  )",
                               "test.js"));
  // Inside an object a function or symbol property is dropped; inside a list a function and
  // undefined each become null, so the list keeps its length of 3.
  EXPECT_EQ(values_, (std::vector<std::optional<ScriptValue>>{
                         ScriptValue({{"kept", 1}}), ScriptValue({"key", nullptr, nullptr})}));
}

TEST_F(ScriptEngineTest, SymbolsAndErrorsAreShownAsTheScriptShowsThemAndAreNoTexts) {
  engine_.defineFunction({"native"}, "isString",
                         [](NativeCall& call) { return ScriptValue(call.isString(0)); });
  // Each case pairs a script expression with the text `record` must show for it.
  const std::pair<std::string, std::string> cases[] = {
      {"Symbol('sym')", "Symbol(sym)"},
      {"Symbol()", "Symbol()"},
      {"Symbol.for('shared')", "Symbol(shared)"},
      {"new Error('x')", "Error: x"},
      {"new RangeError('out of range')", "RangeError: out of range"},
      {"(function () { var e = new Error('x'); e.name = 'Custom'; return e; })()", "Custom: x"},
  };
  for (const auto& [source, shown] : cases) {
    values_.clear();
    texts_.clear();
    // `native.isString(v)` is the last argument of `record`, so its answer lands at
    // `values_.back()`, while `texts_.front()` is `v` shown as text.
    ASSERT_TRUE(engine_.evaluate("var v = " + source + "; native.record(v, native.isString(v));",
                                 "test.js"))
        << source;
    EXPECT_EQ(texts_.front(), shown) << source;
    EXPECT_EQ(values_.back(), ScriptValue(false)) << source << " is no text";
  }
  // A thrown symbol is reported in its shown form, with no file and line after it.
  EXPECT_EQ(errorsOf("throw Symbol('thrown');"), "script error: Symbol(thrown)\n");
}

TEST_F(ScriptEngineTest, LoneSurrogatesCrossBothWaysUnchangedAndAreNoUTF8) {
  ASSERT_TRUE(engine_.evaluate(R"(
    var texts = ["lone\uD800", "lone\uDBFF", "lone\uFFFD", "\uDC00\uD800 reversed", "pair \uD83D\uDE00"];
    native.record(texts, texts.map(function (text) { return native.echo(text) === text; }),
                  native.echo({"key\uD800": 1})["key\uD800"]);
  )",
                               "test.js"));
  ASSERT_EQ(values_.size(), 3u);
  EXPECT_EQ(values_[0],
            ScriptValue::array({"lone\xED\xA0\x80", "lone\xED\xAF\xBF", "lone\xEF\xBF\xBD",
                                "\xED\xB0\x80\xED\xA0\x80 reversed", "pair \xF0\x9F\x98\x80"}))
      << "each lone surrogate keeps its own three bytes, so no two texts become one";
  // Each text echoed back compares equal to the one sent, so the round trip loses nothing.
  EXPECT_EQ(values_[1], ScriptValue::array({true, true, true, true, true}));
  // A lone surrogate in a key survives too: the echoed object is indexed by the same key.
  EXPECT_EQ(values_[2], ScriptValue(1));
}

TEST_F(ScriptEngineTest, NativeBytesThatAreNotUTF8EnterTheEngineAsReplacementCharacters) {
  engine_.defineFunction({"native"}, "bytes", [](NativeCall&) -> std::optional<ScriptValue> {
    // The literal is split after the hex escape because in C++ `\xFF` followed directly by `b`
    // would read as one longer escape.
    return ScriptValue::array({"a\xFF"
                               "b",
                               "cut \xC3", "overlong \xC0\xAF", "\xED\xA0\x80",
                               "\xF0\x9F\x98\x80"});
  });
  ASSERT_TRUE(engine_.evaluate(R"(
    native.record(native.bytes().map(function (text) {
      return Array.prototype.map.call(text, function (unit) {
        return unit.charCodeAt(0).toString(16);
      }).join(" ");
    }));
  )",
                               "test.js"));
  ASSERT_EQ(values_.size(), 1u);
  // Each text becomes its UTF-16 code units in hex: a stray byte gives one fffd, a sequence cut at
  // the end one, the overlong form one for each of its two bytes; the encoded lone surrogate gives
  // d800, and a four-byte form its two units.
  EXPECT_EQ(values_[0],
            ScriptValue::array({"61 fffd 62", "63 75 74 20 fffd",
                                "6f 76 65 72 6c 6f 6e 67 20 fffd fffd", "d800", "d83d de00"}))
      << "a kept lone surrogate comes back as itself, any other stray byte as U+FFFD";
}

TEST_F(ScriptEngineTest, ValuesAreDefinedNotAssignedOnTheirWayIn) {
  // The setters throw if a value is assigned through them, so a passing `evaluate` shows that
  // `list[0]` and `name` of the echoed object were defined as own properties.
  ASSERT_TRUE(engine_.evaluate(R"(
    Object.defineProperty(Array.prototype, "0", {set: function () { throw new Error("ran"); }});
    Object.defineProperty(Object.prototype, "name", {set: function () { throw new Error("ran"); }});
    var back = native.echo(JSON.parse('{"list": [1], "name": "n", "__proto__": {"polluted": 1}}'));
    native.record(back.list[0], back.name, back.polluted === undefined, ({}).polluted === undefined);
  )",
                               "test.js"));
  // The `__proto__` key from JSON.parse comes back as a plain key, setting neither the echoed
  // object's prototype nor Object.prototype.
  EXPECT_EQ(values_, (std::vector<std::optional<ScriptValue>>{1, "n", true, true}));
}

TEST_F(ScriptEngineTest, DeepValuesAreRefusedOnTheirWayOutAndNeverStopTheEngineOnTheirWayIn) {
  // Builds "core" wrapped in `depth` lists; JSON.stringify of it gives 6 characters for the quoted
  // word plus 2 brackets per level, 2 × depth + 6.
  auto nested = [](std::size_t depth) {
    ScriptValue value = "core";
    for (std::size_t i = 0; i < depth; ++i) {
      value = ScriptValue::array({std::move(value)});
    }
    return value;
  };
  engine_.defineFunction({"native"}, "nested", [&](NativeCall& call) -> std::optional<ScriptValue> {
    // The native answer nests as deep as the number the script asks for.
    return nested(call.value(0)->get<std::size_t>());
  });
  ASSERT_TRUE(engine_.evaluate(R"(
    function nested(depth) { var value = "core"; while (depth--) value = [value]; return value; }
    native.record([512, 513, 1001].map(function (depth) {
      return native.echo(nested(depth)) !== undefined;
    }), function (value) { return JSON.stringify(value).length; });
  )",
                               "test.js"));
  ASSERT_EQ(values_.size(), 2u);
  // 512 levels are read and echoed back; at 513 and 1001 `value` gives none, so `echo` answers
  // undefined.
  EXPECT_EQ(values_[0], ScriptValue::array({true, false, false})) << "native code reads 512 levels";

  // An answer that carries a value read from the script a few levels down
  // goes back; a deeper one cannot, and the engine says so and goes on.
  EXPECT_EQ(engine_.call(kept_[0], {nested(512 + 3)}), ScriptValue(2 * (512 + 3) + 6));
  // Going into the script, 1000 levels still enter and the kept function answers 2 × 1000 + 6 =
  // 2006; at 1001 the call gives no result and the reason goes to standard error.
  EXPECT_EQ(engine_.call(kept_[0], {nested(1000)}), ScriptValue(2 * 1000 + 6));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(engine_.call(kept_[0], {nested(1001)}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "script error: an argument nests too deeply to enter the script\n");
  // A native answer 1001 deep makes the script's call throw at its line; one 1000 deep enters, and
  // the script goes on.
  EXPECT_EQ(errorsOf("native.nested(1001);"),
            "script error: Error: native failure: the answer nests too deeply for the script "
            "(test.js:1)\n");
  EXPECT_EQ(errorsOf("native.record(native.nested(1000).length);", true), "");
}

TEST_F(ScriptEngineTest, KeptFunctionsCanBeCalledUntilReleased) {
  ASSERT_TRUE(
      engine_.evaluate("native.record(function (a, b) { return {sum: a + b}; });", "test.js"));
  ASSERT_EQ(kept_.size(), 1u);
  EXPECT_EQ(engine_.call(kept_[0], {2, 3}), ScriptValue({{"sum", 5}}));
  // After release the id no longer reaches the function: calling it fails and the engine reports a
  // TypeError.
  engine_.release(kept_[0]);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(engine_.call(kept_[0], {}));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("script error: TypeError"),
            std::string::npos);
}

TEST_F(ScriptEngineTest, ReportsExceptionsWithFileAndLineAndGoesOn) {
  EXPECT_EQ(errorsOf("var a = 1;\n\nmissing();"),
            "script error: ReferenceError: identifier 'missing' undefined (test.js:3)\n");
  // A syntax error carries its line both in the engine's message and in the location appended
  // after it.
  EXPECT_EQ(errorsOf("\nvar = ;"),
            "script error: SyntaxError: invalid variable declaration (line 2) (test.js:2)\n");
  // A thrown string is shown as it is, with no file and line.
  EXPECT_EQ(errorsOf("throw 'just text';"), "script error: just text\n");
  // After three failed scripts the engine still runs a fourth and reports nothing.
  EXPECT_EQ(errorsOf("native.record(1);", true), "");
}

TEST_F(ScriptEngineTest, NativeErrorsBecomeScriptErrorsAtTheCallingLine) {
  engine_.defineFunction({"native"}, "refuse", [](NativeCall& call) -> std::optional<ScriptValue> {
    // The TypeError reaches the script only once this function has returned.
    call.throwTypeError("refused");
    return std::nullopt;
  });
  engine_.defineFunction({"native"}, "fail", [](NativeCall&) -> std::optional<ScriptValue> {
    // A C++ exception from a native function reaches the script as an Error whose message is
    // "native failure: " followed by the exception's text.
    throw std::runtime_error("broken");
  });
  EXPECT_EQ(errorsOf("\n\nnative.refuse();"), "script error: TypeError: refused (test.js:3)\n");
  EXPECT_EQ(errorsOf("native.fail();"),
            "script error: Error: native failure: broken (test.js:1)\n");
  // The script can catch the TypeError like any other, and then nothing is reported.
  EXPECT_EQ(errorsOf(R"(
    try { native.refuse(); } catch (e) { native.record(e instanceof TypeError, e.message); }
  )",
                     true),
            "");
  EXPECT_EQ(values_, (std::vector<std::optional<ScriptValue>>{true, "refused"}));
}
