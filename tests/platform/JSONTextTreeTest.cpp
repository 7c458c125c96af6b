/*
 * Tests the JSONText functions that work on whole nlohmann::json trees. parseJson turns text into
 * a tree and writeJson turns a tree back into text, each answering nothing when it refuses.
 * Between them, member and optionalMember find a value by key, and finiteNumber, wholeNumber and
 * integerNumber read it with differing strictness. quoted and appendString cover single strings:
 * the first mends bad bytes, the second refuses them. One test changes the process locale and must
 * put it back for the tests after it.
 */
#include "platform/JSONText.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

using namespace pelorix;
using nlohmann::json;

TEST(JSONTextTree, WritesCompactSortedAndWhole) {
    json value = json::object();
    // A double with a whole value is written without a fraction, as 1. The keys come out sorted
    // although zeta is set first.
    value["zeta"] = 1.0;
    value["alpha"] = json::array({0.5, -3, true, nullptr, "a\"b\\c\n\x01"});
    // The largest 64-bit unsigned value must stay an integer on its way out; as a double it would
    // round up to 2^64.
    value["mid"] = std::uint64_t{18446744073709551615ull};
    EXPECT_EQ(JSONText::writeJson(value),
              R"({"alpha":[0.5,-3,true,null,"a\"b\\c\n\u0001"],"mid":18446744073709551615,"zeta":1})");
}

TEST(JSONTextTree, RefusesWhatJsonCannotHold) {
    // JSON has no NaN or infinity. The library's own dump would write null for them, which changes
    // the value unnoticed, so writeJson answers nothing.
    EXPECT_EQ(JSONText::writeJson(json(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
    EXPECT_EQ(JSONText::writeJson(json(std::numeric_limits<double>::infinity())), std::nullopt);
    // C3 opens a two-byte character whose second byte is absent; with A9 after it, as in the last
    // check, the text is é and passes.
    EXPECT_EQ(JSONText::writeJson(json("caf\xc3")), std::nullopt);
    json object = json::object();
    object["\xff"] = 1;
    EXPECT_EQ(JSONText::writeJson(object), std::nullopt);
    EXPECT_EQ(JSONText::writeJson(json("caf\xc3\xa9")), "\"caf\xc3\xa9\"");
}

TEST(JSONTextTree, NumbersDoNotFollowTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied before the switch, because a later setlocale may overwrite the string
    // that old points to.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
    const auto written = JSONText::writeJson(json(0.25));
    const auto parsed = JSONText::parseJson("0.75");
    // The locale is restored before anything is checked: a failing ASSERT leaves the test at once
    // and would leave the comma as decimal sign for later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(written, "0.25");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(JSONText::finiteNumber(*parsed), 0.75);
}

TEST(JSONTextTree, WholeNumbers) {
    EXPECT_EQ(JSONText::wholeNumber(json::parse("3")), 3);
    EXPECT_EQ(JSONText::wholeNumber(json::parse("3.0")), 3);
    EXPECT_EQ(JSONText::wholeNumber(json::parse("-2e3")), -2000);
    EXPECT_EQ(JSONText::wholeNumber(json::parse("3.5")), std::nullopt);
    EXPECT_EQ(JSONText::wholeNumber(json::parse("true")), std::nullopt);
    EXPECT_EQ(JSONText::wholeNumber(json::parse("\"3\"")), std::nullopt);
    // 9223372036854775807 is 2^63 - 1, the last value that fits. One more, or 9.3e18, is whole but
    // out of range and gives nothing instead of wrapping round.
    EXPECT_EQ(JSONText::wholeNumber(json::parse("9223372036854775807")), INT64_MAX);
    EXPECT_EQ(JSONText::wholeNumber(json::parse("9223372036854775808")), std::nullopt);
    EXPECT_EQ(JSONText::wholeNumber(json::parse("9.3e18")), std::nullopt);
    EXPECT_EQ(JSONText::finiteNumber(json::parse("false")), std::nullopt);
    EXPECT_EQ(JSONText::finiteNumber(json::parse("-0.5")), -0.5);
    EXPECT_EQ(JSONText::parseJson("{\"a\":1,}"), std::nullopt);
    // Asking an array for a key finds nothing and is no error.
    EXPECT_EQ(JSONText::member(json::parse("[1]"), "a"), nullptr);
}

TEST(JSONTextTree, FiniteKeepsNumbersApartFromEverythingElse) {
    EXPECT_EQ(JSONText::finiteNumber(json(1)), 1.0);
    EXPECT_EQ(JSONText::finiteNumber(json(-2.5)), -2.5);
    // 2^64 - 1 has no exact double; both sides round to 2^64, so they compare equal.
    EXPECT_EQ(JSONText::finiteNumber(json(18446744073709551615ull)), 18446744073709551615.0);
    EXPECT_FALSE(JSONText::finiteNumber(json(true)));
    EXPECT_FALSE(JSONText::finiteNumber(json(nullptr)));
    EXPECT_FALSE(JSONText::finiteNumber(json("1")));
    EXPECT_FALSE(JSONText::finiteNumber(json::array({1})));
    EXPECT_FALSE(JSONText::finiteNumber(json(std::nan(""))));
    EXPECT_FALSE(JSONText::finiteNumber(json(std::numeric_limits<double>::infinity())));
    // A literal too large for a double never becomes a value at all.
    EXPECT_TRUE(json::parse("1e400", nullptr, false).is_discarded());
}

TEST(JSONTextTree, IntegersAreStrictWholeNumbersAreNot) {
    // The library parses 3.0 and 1e2 as floating-point, so integerNumber refuses them while
    // wholeNumber accepts them for their value. 18446744073709551615 is parsed as an unsigned
    // integer, but both refuse it because it does not fit a signed 64-bit result.
    const struct {
        const char* text;
        std::optional<std::int64_t> integer;
        std::optional<std::int64_t> whole;
    } cases[] = {
        {"3", 3, 3},
        {"-3", -3, -3},
        {"3.0", std::nullopt, 3},
        {"1e2", std::nullopt, 100},
        {"3.5", std::nullopt, std::nullopt},
        {"9223372036854775807", INT64_MAX, INT64_MAX},
        {"-9223372036854775808", INT64_MIN, INT64_MIN},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"18446744073709551615", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"\"3\"", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const json value = json::parse(c.text);
        EXPECT_EQ(JSONText::integerNumber(value), c.integer) << c.text;
        EXPECT_EQ(JSONText::integerNumber(&value), c.integer) << c.text;
        EXPECT_EQ(JSONText::wholeNumber(value), c.whole) << c.text;
    }
    // A null pointer reads as no number, so the result of a failed lookup can be passed straight
    // on.
    EXPECT_EQ(JSONText::integerNumber(nullptr), std::nullopt);
    EXPECT_EQ(JSONText::finiteNumber(nullptr), std::nullopt);
}

TEST(JSONTextTree, MembersChainAndOptionalMembersTakeNullForNone) {
    const json value = json::parse(R"({"a":{"b":2},"n":null})");
    EXPECT_EQ(JSONText::finiteNumber(JSONText::member(JSONText::member(&value, "a"), "b")), 2.0);
    // The lookup of "x" gives null, and member hands null on, so a chain needs no check between
    // its steps.
    EXPECT_EQ(JSONText::member(JSONText::member(&value, "x"), "b"), nullptr);
    // member tells a key holding null from an absent key; optionalMember treats both as absent.
    EXPECT_NE(JSONText::member(value, "n"), nullptr);
    EXPECT_EQ(JSONText::optionalMember(value, "n"), nullptr);
    // These are addresses: both lookups point at the same element inside value, so value must
    // outlive them.
    EXPECT_EQ(JSONText::optionalMember(value, "a"), JSONText::member(value, "a"));
}

TEST(JSONTextTree, QuotesBackspaceAndFormFeedAsAskedAndMendsIllFormedBytes) {
    const std::string text = "a\bb\fc\x1f\t";
    EXPECT_EQ(JSONText::quoted(text), R"("a\bb\fc\u001f\t")");
    EXPECT_EQ(JSONText::quoted(text, JSONText::ControlEscapes::hex), R"("a\u0008b\u000cc\u001f\t")");
    // Each ill-formed byte becomes U+FFFD; a well-formed U+FFFD stays as it is.
    EXPECT_EQ(JSONText::quoted("x\xC3\xFF\xEF\xBF\xBD"), "\"x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");
    json value = json::object();
    value["k\xFF"] = "caf\xC3";
    EXPECT_EQ(JSONText::writeJson(value), std::nullopt);
    // Mending reaches keys as well as values; by default either bad string would make the write
    // fail.
    EXPECT_EQ(JSONText::writeJson(value, JSONText::IllFormed::mend),
              "{\"k\xEF\xBF\xBD\":\"caf\xEF\xBF\xBD\"}");
}

TEST(JSONTextTree, RefusesANulByteAnywhere) {
    // The parser would stop at the NUL and take the text before it for the whole.
    EXPECT_TRUE(JSONText::parseJson(R"({"a":1})"));
    // The explicit length 9 keeps the NUL and the brace after it; without it the string would end
    // after the seven characters of {"a":1}.
    EXPECT_FALSE(JSONText::parseJson(std::string("{\"a\":1}\0{", 9)));
    EXPECT_FALSE(JSONText::parseJson(std::string("\0", 1)));
}

TEST(JSONTextTree, EscapesStringsAsTheScriptsDo) {
    std::string out;
    EXPECT_TRUE(JSONText::appendString(out, "say \"hi\"\\\t\x1f\xC3\xA9\xF0\x9F\x98\x80/"));
    EXPECT_EQ(out, "\"say \\\"hi\\\"\\\\\\t\\u001f\xC3\xA9\xF0\x9F\x98\x80/\"");
    // A refusal must leave out as it was, without even an opening quote, so that a caller's
    // earlier text stays usable.
    EXPECT_FALSE(JSONText::appendString(out, "bad \xC3"));
    EXPECT_EQ(out, "\"say \\\"hi\\\"\\\\\\t\\u001f\xC3\xA9\xF0\x9F\x98\x80/\""); // nothing written
}

TEST(JSONTextTree, WritesNestingUpToItsDepthBoundAndRefusesDeeperWithoutHarm) {
    // Builds containers within containers: two levels of braces around 1 give {"k":{"k":1}}.
    const auto nested = [](std::size_t levels, char open, char close, const std::string& inner) {
        std::string text;
        for (std::size_t i = 0; i < levels; ++i)
            text += open == '{' ? std::string("{\"k\":") : std::string(1, open);
        text += inner;
        text.append(levels, close);
        return text;
    };
    const std::string deepest = nested(JSONText::maxWriteDepth, '[', ']', "");
    EXPECT_EQ(JSONText::writeJson(*JSONText::parseJson(deepest)), deepest);
    // The innermost [] is a level of its own, so one object fewer reaches the bound exactly.
    const std::string objects = nested(JSONText::maxWriteDepth - 1, '{', '}', "[]");
    EXPECT_EQ(JSONText::writeJson(*JSONText::parseJson(objects)), objects);
    EXPECT_EQ(JSONText::writeJson(*JSONText::parseJson(nested(JSONText::maxWriteDepth + 1, '[', ']', ""))),
              std::nullopt);
    EXPECT_EQ(JSONText::writeJson(*JSONText::parseJson(nested(JSONText::maxWriteDepth + 1, '{', '}', "1"))),
              std::nullopt);
    // Deep enough to overflow the stack of a writer that recursed without a bound.
    const auto deep = JSONText::parseJson(nested(1000000, '[', ']', ""));
    // parseJson itself must manage a million levels, or the writer's bound would not be put to the
    // test.
    ASSERT_TRUE(deep);
    EXPECT_EQ(JSONText::writeJson(*deep), std::nullopt);
}
