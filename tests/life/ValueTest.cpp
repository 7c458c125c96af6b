/*
 * Checks the JSON-like value that steps are built from, and the step itself. Three ways of turning
 * a value into something else are kept apart: `json` writes strict JSON, `text` gives the looser
 * spelling scripts use, and `coerced` turns a value into a number with NaN for failure. The
 * accessors do none of this and answer empty or null when the type differs. A step wraps an object
 * value and reads its action and fields through the same strict rules.
 */
#include "life/Step.h"
#include "life/Value.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

using namespace pelorix::Brain::Reactions;

// NaN differs from itself, so the tests look for it with `std::isnan` or by its text and not by an
// equality check.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// A failed decode is reported but does not end the test; the caller goes on with a null value.
Value parsed(std::string_view text) {
    auto value = Value::decode(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Value());
}

TEST(ScriptNumberText, IgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later `setlocale` call may overwrite the text behind the returned pointer.
    const std::string saved = previous ? previous : "C";
    // A failed call leaves the locale as it was, so skipping here needs no restoring.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
    EXPECT_EQ(jsNumberText(1.5), "1.5");
    // German uses the comma as its decimal sign, so a conversion that followed the locale would
    // read this as 2.5.
    EXPECT_TRUE(std::isnan(Value("2,5").coerced()));
    EXPECT_EQ(Value(" 2.5 ").coerced(), 2.5);
    // The locale belongs to the whole process and would leak into later tests. The checks above do
    // not end the test when they fail, so this line is still reached.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(ScriptValue, JsonWritesNonFiniteNumbersAsNullButTextSpellsThem) {
    // JSON has no way to write NaN or infinity, hence null.
    EXPECT_EQ(Value(nan).json(), "null");
    EXPECT_EQ(Value(inf).json(), "null");
    EXPECT_EQ(Value(nan).text(), "NaN");
    EXPECT_EQ(Value(inf).text(), "Infinity");
    EXPECT_EQ(Value(-inf).text(), "-Infinity");
}

TEST(ScriptValue, TextJoinsListsAndHidesObjects) {
    const Value list(Value::Array{Value(1), Value(Value::Array{Value(2), Value()}), Value("a")});
    // The inner list is joined with the same commas, and its null becomes an empty piece, which
    // leaves two commas side by side. A null on its own reads "null".
    EXPECT_EQ(list.text(), "1,2,,a");
    EXPECT_EQ(Value(Value::Object{}).text(), "[object Object]");
    EXPECT_EQ(parsed(R"({"a":1})").text(), "[object Object]");
    EXPECT_EQ(Value().text(), "null");
    EXPECT_EQ(Value(true).text(), "true");
    EXPECT_EQ(Value(Value::Array{}).json(), "[]");
    EXPECT_EQ(Value(Value::Object{}).json(), "{}");
}

TEST(ScriptValue, JsonSortsKeysByScalarAndEscapesTexts) {
    // Sorting goes by scalar value and not by alphabet, so é (U+00E9) comes after z (U+007A).
    EXPECT_EQ(parsed(R"({"b":1,"a":[true,null,"x"],"é":2,"z":3})").json(),
              R"({"a":[true,null,"x"],"b":1,"z":3,"é":2})");
    EXPECT_EQ(Value(Value::Object{{"q\"k", Value(1)}}).json(), R"({"q\"k":1})");
    EXPECT_EQ(jsonQuoted(std::string("a\bb")), R"("a\u0008b")");
    // The slash and 0x7f pass through as they are; 0x1f is a control character and is escaped.
    EXPECT_EQ(jsonQuoted("\t\n\r\"\\/\x7f\x1f"), "\"\\t\\n\\r\\\"\\\\/\x7f\\u001f\"");
    EXPECT_EQ(jsonQuoted("\xF0\x9F\x90\xBE"), "\"\xF0\x9F\x90\xBE\"");
    EXPECT_EQ(jsonQuoted(std::string("\f", 1)), R"("\u000c")");
}

TEST(ScriptValue, TruthFollowsTheScripts) {
    // Empty lists and objects are true, and so is the text "0"; among texts only the empty one is
    // tested as false.
    for (const Value& v : {Value(Value::Array{}), Value(Value::Object{}), Value("0"), Value(true), Value(inf), Value(-1)})
        EXPECT_TRUE(v.truthy()) << v.json();
    for (const Value& v : {Value(""), Value(0), Value(-0.0), Value(nan), Value(), Value(false)})
        EXPECT_FALSE(v.truthy()) << v.text();
}

TEST(ScriptValue, CoercesTextsAsTheScriptsNumberDoes) {
    // Blank text counts as 0, and space around a number is ignored, including a byte order mark
    // and U+2028. Hex may have a fraction and a binary exponent: `0x1p4` is 1 times 16, `0X.8` is
    // 8/16. Numbers too large become infinite, and `1e-400` is too small and becomes 0.
    const std::pair<const char*, double> cases[] = {
        {" 42 ", 42},     {" \t\n ", 0},  {"", 0},           {"0x10", 16},     {"1e3", 1000},
        {"inf", inf},     {"-Infinity", -inf}, {"INF", inf}, {"+5", 5},        {".5", 0.5},
        {"5.", 5},        {"007", 7},     {"1e400", inf},    {"-1e400", -inf}, {"1e-400", 0},
        {"0x1p4", 16},    {"0X.8", 0.5},  {"\xEF\xBB\xBF 3\xE2\x80\xA8", 3}, {"0.1", 0.1},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(Value(text).coerced(), number) << text;
    // The whole text has to be a number; a valid beginning such as `1 2` or `0x1g` is not enough.
    for (const char* text : {"abc", "1e", "0x", "1 2", "--1", "1.2.3", "nan", "0x1g", "e5", "."})
        EXPECT_TRUE(std::isnan(Value(text).coerced())) << text;
    EXPECT_TRUE(std::isnan(Value(Value::Array{}).coerced()));
    EXPECT_TRUE(std::isnan(Value(Value::Object{}).coerced()));
    EXPECT_EQ(Value().coerced(), 0);
    EXPECT_EQ(Value(true).coerced(), 1);
    EXPECT_EQ(Value(false).coerced(), 0);
}

TEST(ScriptValue, DecodingKeepsBooleansAndNumbersApart) {
    EXPECT_EQ(parsed("1"), Value(1));
    EXPECT_EQ(parsed("true"), Value(true));
    EXPECT_FALSE(parsed("true").number());
    EXPECT_FALSE(parsed("1").boolean());
    // This is one more than a double can hold exactly; both sides round to the same nearest
    // double.
    EXPECT_EQ(parsed("18446744073709551615").number(), 18446744073709551615.0);
    EXPECT_FALSE(Value::decode("{"));
    // The length is given so that the zero byte stays in the text; anything after the value, even
    // that, refuses the document.
    EXPECT_FALSE(Value::decode(std::string("1\0", 2)));
    EXPECT_FALSE(Value::decode("1 2"));
}

TEST(ScriptValue, DecodingRefusesDocumentsNestedTooDeeply) {
    // Only the two sides of the depth limit are pinned: 100 levels pass and 5000 do not.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    EXPECT_FALSE(Value::decode(deep));
    const std::string fine = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(Value::decode(fine));
}

TEST(ScriptValue, AccessorsNeverConvert) {
    const Value v = parsed(R"({"n":1,"s":"2","l":[1]})");
    EXPECT_EQ(v["n"]->number(), 1);
    EXPECT_EQ(v["s"]->number(), std::nullopt);
    // A missing key, an index past the end and a lookup on the wrong kind of value all give a null
    // pointer, so callers have to check before following it.
    EXPECT_EQ(v["missing"], nullptr);
    EXPECT_EQ(v["l"]->at(0)->number(), 1);
    EXPECT_EQ(v["l"]->at(1), nullptr);
    EXPECT_EQ(Value(1)["n"], nullptr);
    EXPECT_EQ(Value("x").at(0), nullptr);
}

TEST(ScriptValue, EqualityIsIeeeAndHashAgrees) {
    EXPECT_EQ(Value(0.0), Value(-0.0));
    // Equal values must have equal hashes, or the set lookup at the end would miss the stored -0.0
    // when asked for 0.0.
    EXPECT_EQ(Value(0.0).hash(), Value(-0.0).hash());
    EXPECT_NE(Value(nan), Value(nan));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_EQ(parsed(R"({"a":[1,{"b":null}]})"), parsed(R"({ "a" : [1.0, {"b": null}] })"));
    std::unordered_set<Value> set{Value(1), Value("1"), Value(-0.0)};
    EXPECT_EQ(set.count(Value(0.0)), 1u);
}

TEST(PlanStep, MadeWithAnActionReplacesDo) {
    // The action given first wins over the `do` in the object.
    const Step step("play", Value::Object{{"do", Value("pose")}, {"seconds", Value("2")}});
    ASSERT_NE(step.action(), nullptr);
    EXPECT_EQ(*step.action(), "play");
    EXPECT_EQ(step.number("seconds"), std::nullopt);
    EXPECT_EQ(*step.string("seconds"), "2");
    EXPECT_EQ(step.json().json(), R"({"do":"play","seconds":"2"})");
}

TEST(PlanStep, WritesAndRemovesKeys) {
    // A `do` that is not a text gives no action, though the step itself is still valid.
    Step step(Value::Object{{"do", Value(5)}});
    EXPECT_EQ(step.action(), nullptr);
    step.set("amount", Value(0.5));
    EXPECT_EQ(step.number("amount"), 0.5);
    // Setting an empty value removes the key instead of storing a null.
    step.set("amount", std::nullopt);
    EXPECT_EQ(step["amount"], nullptr);
    EXPECT_FALSE(Step::fromValue(Value(1)));
    EXPECT_EQ(Step::fromValue(parsed(R"({"do":"wait"})"))->action() != nullptr, true);
    EXPECT_EQ(std::hash<Step>{}(Step("wait", {})), std::hash<Step>{}(Step("wait", {})));
}

} // namespace
