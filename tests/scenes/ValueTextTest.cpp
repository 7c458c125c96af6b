/*
 * Checks how scene values read from JSON are walked, judged true or false, and turned into numbers
 * and text. The tests get a Value by parsing JSON through value(), or construct it directly where
 * JSON has no form for it, such as NaN. They then compare one conversion at a time with the result
 * the scripts would give. Two tests stand beside this: one splits a joined problem message, the
 * other reads and edits a Step's fields.
 */
#include "SceneData.h"

#include "scenes/Problems.h"
#include "scenes/ScriptText.h"
#include "scenes/Step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace pelorix::Brain::Scenes;
using scenetest::value;
using Texts = std::vector<std::string>;

TEST(SceneValues, DecodeEachJsonFormIntoItsOwnCase) {
    EXPECT_EQ(value("true").kind(), Value::Kind::boolean);
    EXPECT_EQ(value("1").kind(), Value::Kind::number);
    EXPECT_EQ(value(R"("1")").kind(), Value::Kind::string);
    EXPECT_EQ(value("[]"), Value(Value::Array{}));
    EXPECT_EQ(value("{}"), Value(Value::Object{}));
}

TEST(SceneValues, EntriesAndKeysFollowTheScriptsLoops) {
    // Written b before a, so the checks below fail if the pairs come in written order instead of
    // key order.
    const Value object = value(R"({"b":1,"a":2})");
    const auto pairs = entries(object);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, "a");
    EXPECT_EQ(*pairs[0].second, Value(2));
    EXPECT_EQ(pairs[1].first, "b");
    const Value list = value(R"([true,"x"])");
    const auto listed = entries(list);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].first, "1");
    EXPECT_EQ(*listed[1].second, Value("x"));
    // A string has no entries although it has keys, as the next checks show.
    EXPECT_TRUE(entries(Value("ab")).empty());
    EXPECT_TRUE(entries(Value(3)).empty());

    EXPECT_EQ(keys(Value("ab")), (Texts{"0", "1"}));
    // Positions count UTF-16 units: one beyond the basic plane is two.
    EXPECT_EQ(keys(Value("\xF0\x9F\x90\xBE")), (Texts{"0", "1"}));
    EXPECT_EQ(keys(object), (Texts{"a", "b"}));
    EXPECT_TRUE(keys(Value(true)).empty());
}

TEST(SceneValues, TruthAndNumbersAsTheScriptTellsThem) {
    EXPECT_TRUE(Value("0").truthy());
    EXPECT_TRUE(value("[]").truthy());
    EXPECT_TRUE(value("{}").truthy());
    EXPECT_FALSE(Value(-0.0).truthy());
    EXPECT_FALSE(Value(std::numeric_limits<double>::quiet_NaN()).truthy());

    EXPECT_EQ(jsNumber(Value(" \n2.5\t ")), 2.5);
    EXPECT_EQ(jsNumber(Value("")), 0);
    // Blank text counts as empty once trimmed, so it gives 0, not NaN.
    EXPECT_EQ(jsNumber(Value("   ")), 0);
    EXPECT_TRUE(std::isnan(jsNumber(Value("abc"))));
    EXPECT_EQ(jsNumber(Value(true)), 1);
    EXPECT_EQ(jsNumber(Value(nullptr)), 0);
    // An empty array's text is empty and empty text gives 0, so NaN here means arrays are not
    // converted by way of their text.
    EXPECT_TRUE(std::isnan(jsNumber(value("[]"))));
    EXPECT_TRUE(std::isnan(jsNumber(value("{}"))));
}

TEST(SceneValues, ProblemsSplitBackIntoSentences) {
    EXPECT_EQ((Problems{"scenes: gap: outside 0.2 to 1.5; near: outside 0 to 1.5"}.problems()),
              (Texts{"gap: outside 0.2 to 1.5", "near: outside 0 to 1.5"}));
    EXPECT_EQ(Problems{"scenes: not version 1"}.problems(), Texts{"not version 1"});
    // Without the "scenes: " prefix the message stays whole, even at a "; ".
    EXPECT_EQ(Problems{"no prefix; here"}.problems(), Texts{"no prefix; here"});
}

TEST(SceneValues, StepAccessorsNeedTheirType) {
    // Both fields have the wrong type, yet the step is still made: the typed accessors refuse
    // them, while indexing gives the raw value.
    Step step = Step::fromValue(value(R"({"do":5,"seconds":"2"})")).value();
    EXPECT_EQ(step.action(), nullptr);
    EXPECT_EQ(*step["do"], Value(5));
    EXPECT_FALSE(step.number("seconds"));
    step.set("seconds", Value(2));
    EXPECT_EQ(step.number("seconds"), 2);
    // Setting nullopt removes the field, so the lookup gives a null pointer.
    step.set("seconds", std::nullopt);
    EXPECT_EQ(step["seconds"], nullptr);
}

TEST(ScriptText, NumbersPrintAsTheScriptPrintsThem) {
    // Small numbers change form between 1.5e-5, written out, and 1.5e-7, with an exponent. The sum
    // 0.1 + 0.2 needs 17 digits to differ from 0.3.
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5"},   {-0.0, "0"},         {100, "100"},        {1e21, "1e+21"},
        {1.5e-7, "1.5e-7"}, {1.5e-5, "0.000015"}, {0.1 + 0.2, "0.30000000000000004"},
        {std::ldexp(1.0, 60), "1152921504606846976"}, {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(jsNumberText(number), text) << text;
}

TEST(ScriptText, TwoDecimalsRoundExactHalvesAwayFromZero) {
    // 1.005 is stored slightly below its written value, so it goes down to 1.00. 0.125 is exact in
    // binary, a true half, and goes to 0.13 where rounding to even would give 0.12.
    const std::pair<double, const char*> cases[] = {
        {1.005, "1.00"}, {2.5, "2.50"}, {0.125, "0.13"}, {-0.125, "-0.13"}, {12, "12.00"},
        {12.5, "12.50"}, {-0.0, "0.00"}, {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(toFixed2(number), text) << text;
}

TEST(ScriptText, ValuesAsTextAndAsJson) {
    // A null pointer means no value at all, unlike a JSON null, which becomes empty text inside a
    // list.
    EXPECT_EQ(jsText(nullptr), "undefined");
    const Value mixed = value(R"([1,null,"a"])");
    EXPECT_EQ(jsText(&mixed), "1,,a");
    const Value empty = value("[]");
    EXPECT_EQ(jsText(&empty), "");
    const Value object = value(R"({"b":1,"a":[true,null]})");
    EXPECT_EQ(jsText(&object), "[object Object]");

    EXPECT_EQ(jsonText(nullptr), "undefined");
    EXPECT_EQ(jsonText(&object), R"({"a":[true,null],"b":1})");
    const Value nan(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(jsonText(&nan), "null");
    const Value quote("a\"b");
    EXPECT_EQ(jsonText(&quote), R"("a\"b")");
    EXPECT_EQ(jsonQuoted("\t\x1f"), R"("\t\u001f")");
}

// The scenes' problem sentences quote as the scripts' JSON.stringify does; everyday life's script
// values write backspace and form feed in the four-digit form. Each keeps its own.
TEST(ScriptText, BackspaceAndFormFeedTakeLetterEscapesUnlikeEverydayLife) {
    // The bytes are a, 08, b, 0C, c, 01.
    const std::string controls = "a\bb\fc\x01";
    EXPECT_EQ(jsonQuoted(controls), R"("a\bb\fc\u0001")");
    EXPECT_EQ(pelorix::Brain::Reactions::jsonQuoted(controls), R"("a\u0008b\u000cc\u0001")");
    const Value text(controls);
    EXPECT_EQ(jsonText(&text), R"("a\bb\fc\u0001")");
    EXPECT_EQ(text.json(), R"("a\u0008b\u000cc\u0001")");
    // A control character in a key and another in a nested array show that each writer keeps its
    // escape form at every depth here.
    const Value object(Value::Object{{"k\b", Value(Value::Array{Value("\f")})}});
    EXPECT_EQ(jsonText(&object), R"({"k\b":["\f"]})");
    EXPECT_EQ(object.json(), R"({"k\u0008":["\u000c"]})");
    // An ill-formed byte is written as U+FFFD by both.
    EXPECT_EQ(jsonQuoted("x\xFFy"), "\"x\xEF\xBF\xBDy\"");
    EXPECT_EQ(pelorix::Brain::Reactions::jsonQuoted("x\xFFy"), "\"x\xEF\xBF\xBDy\"");
}

} // namespace
