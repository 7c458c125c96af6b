/*
 * Tests the strict reading and compact writing of JSON objects. Text goes through object, which
 * answers a flat map of members, or through document, which answers the whole tree under given
 * Limits; a refused text answers a ParseFailure as its problem. The tables pair an input with the
 * value or failure expected of it. The later tests run the same bytes under the default Limits and
 * under a tighter set, to pin where the two differ and where they agree.
 */
#include "platform/JSONText.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using JSONText::Other;
using JSONText::ParseFailure;
using JSONText::Value;

Value integer(std::int64_t v) {
    return Value{v};
}
Value text(std::string v) {
    return Value{std::move(v)};
}

TEST(JSONText, ReadsMembersAsFourShapes) {
    // The value's form does not decide its shape: 1e2 and 1.0 are whole and so read as integers,
    // and -0 as 0. Fractions, arrays, objects and null all become Other.
    const auto object = JSONText::object(std::string_view(
        R"({"s":"a\u00e9","i":1,"b":true,"f":1.5,"a":[1],"o":{},"n":null,"e":1e2,"x":1.0,"z":-0,"m":-9007199254740991})"));
    ASSERT_TRUE(object);
    const JSONText::Object expected{{"s", text("a\u00e9")}, {"i", integer(1)},    {"b", Value{true}},
                                    {"f", Other{}},         {"a", Other{}},       {"o", Other{}},
                                    {"n", Other{}},         {"e", integer(100)},  {"x", integer(1)},
                                    {"z", integer(0)},      {"m", integer(-JSONText::maxSafe)}};
    EXPECT_EQ(*object, expected);
    EXPECT_EQ(*JSONText::object(std::string_view("{}")), JSONText::Object{});
}

TEST(JSONText, IntegersBeyondTheSafeRangeAreOtherAndNeverRounded) {
    // The bound is 2^53 - 1. A double would turn 9007199254740993 into 9007199254740992, so such
    // numbers become Other instead of a near value, also when written with a fraction or an
    // exponent. The last plain integers lie on both sides of the largest 64-bit unsigned value.
    const std::vector<std::pair<std::string, Value>> cases{
        {"9007199254740991", integer(JSONText::maxSafe)},
        {"9007199254740992", Other{}},
        {"9007199254740993", Other{}},
        {"-9007199254740992", Other{}},
        {"18446744073709551615", Other{}},
        {"18446744073709551616", Other{}},
        {"9007199254740992.0", Other{}},
        {"9.007199254740993e15", Other{}},
    };
    for (const auto& [number, value] : cases) {
        const auto object = JSONText::object("{\"v\":" + number + "}");
        ASSERT_TRUE(object) << number;
        EXPECT_EQ(object->at("v"), value) << number;
    }
}

TEST(JSONText, Refusals) {
    const std::vector<std::pair<std::string, ParseFailure>> cases{
        {R"({"a":1,"a":2})", ParseFailure::notJSON},
        {R"({"a":1,"\u0061":2})", ParseFailure::notJSON},
        {R"({"x":[{"k":1,"k":1}]})", ParseFailure::notJSON},
        {R"({"v":1e400})", ParseFailure::notJSON},
        {R"({"v":[{"w":-1e400}]})", ParseFailure::notJSON},
        {R"({"a":1} x)", ParseFailure::notJSON},
        {R"({"a":1}{})", ParseFailure::notJSON},
        {R"({"a":1,})", ParseFailure::notJSON},
        {R"({"a":NaN})", ParseFailure::notJSON},
        {R"({"a":"\ud800"})", ParseFailure::notJSON},
        {std::string("{\"a\":1}\0", 8), ParseFailure::notJSON},
        {"", ParseFailure::notJSON},
        {"{", ParseFailure::notJSON},
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", ParseFailure::notJSON},
        {"[]", ParseFailure::notObject},
        {"\"a\"", ParseFailure::notObject},
        {"1", ParseFailure::notObject},
        {"null", ParseFailure::notObject},
        {"\xFF\xFE", ParseFailure::notUTF8},
        {"{\"a\":\"\xC0\xAF\"}", ParseFailure::notUTF8},
        {"{\"a\":\"\xED\xA0\x80\"}", ParseFailure::notUTF8},
    };
    for (const auto& [input, failure] : cases) {
        const auto object = JSONText::object(input);
        ASSERT_FALSE(object) << input;
        EXPECT_EQ(object.problem(), failure) << input;
    }
}

TEST(JSONText, EqualKeysInDifferentObjectsAreNoDuplicates) {
    // Keys only clash within one object. The text value "\"b\"" holds a quoted b, which must not
    // count as a key either.
    const auto object = JSONText::object(std::string_view(R"({"a":{"b":1},"b":2,"c":[{"b":3},{"b":4}],"d":"\"b\""})"));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->at("b"), integer(2));
}

TEST(JSONText, OneByteOrderMarkIsDropped) {
    EXPECT_TRUE(JSONText::object(std::string_view("\xEF\xBB\xBF{}")));
}

TEST(JSONText, NestingWithinTheCallersLimitsReadsAndDeeperIsRefused) {
    // 2304 bytes, the largest text any caller reads, nest at most 1149 deep inside the object.
    const std::size_t callerDepth = 1149;
    // The opening {"a": takes 5 bytes, the brackets 2 * 1149 = 2298 and the closing brace 1, which
    // makes exactly 2304.
    const std::string fits = "{\"a\":" + std::string(callerDepth, '[') + std::string(callerDepth, ']') + "}";
    ASSERT_LE(fits.size(), 2304u);
    EXPECT_TRUE(JSONText::object(fits));
    // The brackets balance, so only the depth can be the reason for refusing this text.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(JSONText::object(deep).problem(), ParseFailure::notJSON);
    const std::string open = std::string(100000, '{');
    EXPECT_EQ(JSONText::object(open).problem(), ParseFailure::notJSON);
}

TEST(JSONText, WritesPairsInOrderCompactly) {
    // The literal is split after \x01 because the b would otherwise be read as a third hex digit.
    // The key "t" comes twice on purpose: write keeps both pairs, though object refuses to read
    // such text.
    const JSONText::Pairs pairs{{"t", text("a\x01" "b")}, {"n", Other{}}, {"i", integer(-12)}, {"b", Value{false}},
                                {"t", text("again")}};
    EXPECT_EQ(JSONText::write(pairs), R"({"t":"a\u0001b","n":null,"i":-12,"b":false,"t":"again"})");
    EXPECT_EQ(JSONText::write({}), "{}");
}

TEST(JSONText, QuotesOnlyWhatJsonRequires) {
    // DEL and U+2028 stay as they are, since JSON demands escapes only for the quote, the
    // backslash and characters below 0x20.
    EXPECT_EQ(JSONText::quote("/\x7F\u2028"), "\"/\x7F\u2028\"");
    EXPECT_EQ(JSONText::quote("\b\t\n\f\r\"\\\x1F"), R"("\b\t\n\f\r\"\\\u001f")");
    // A byte that is not UTF-8 is replaced with U+FFFD, so quote still gives well-formed text.
    EXPECT_EQ(JSONText::quote("a\xFF"), "\"a\uFFFD\"");
}

TEST(JSONText, WrittenTextReadsBack) {
    const JSONText::Pairs pairs{{"s", text("line\nbreak \u00e9 \U0001F431")}, {"i", integer(JSONText::maxSafe)}};
    const auto object = JSONText::object(JSONText::write(pairs));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->at("s"), pairs[0].second);
    EXPECT_EQ(object->at("i"), pairs[1].second);
}

} // namespace
} // namespace pelorix

namespace pelorix {
namespace {

using JSONText::Other;
using JSONText::ParseFailure;

// The object around the arrays is a level too: nestedArrays(63) is 64 levels deep.
std::string nestedArrays(std::size_t arrays) {
    return R"({"a":)" + std::string(arrays, '[') + std::string(arrays, ']') + "}";
}

} // namespace

TEST(JSONTextLimits, TheWiresDefaultsKeepWhatThePackSettingRefuses) {
    const JSONText::Limits packs{64, true, true};
    // Each text breaks one rule of the tighter setting: 65 levels against 64, a key with an
    // escaped é, and the same key as raw bytes in an inner object.
    const std::vector<std::string> onlyTheWire{nestedArrays(64), R"({"\u00e9":1})", "{\"o\":{\"\xC3\xA9\":1}}"};
    for (const auto& bytes : onlyTheWire) {
        EXPECT_TRUE(JSONText::document(bytes, JSONText::Limits{})) << bytes;
        const auto refused = JSONText::document(bytes, packs);
        ASSERT_FALSE(refused) << bytes;
        EXPECT_EQ(refused.problem(), ParseFailure::notJSON);
    }
    EXPECT_TRUE(JSONText::document(nestedArrays(63), packs));
    EXPECT_TRUE(JSONText::object(std::string_view("{\"\xC3\xA9\":1}")));
    // With the object around them, maxDepth arrays are one level too many even for the default
    // Limits.
    EXPECT_FALSE(JSONText::document(nestedArrays(JSONText::maxDepth), JSONText::Limits{}));
}

TEST(JSONTextLimits, NumbersStayIntegersUnlessDoublesAreAsked) {
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. The default keeps
    // it exact as an integer, object calls it Other, and the tighter setting rounds it to
    // 9007199254740992. The 2 inside the array shows that nested numbers become doubles as well.
    const std::string bytes = R"({"i":9007199254740993,"n":[2]})";
    const auto wire = JSONText::document(bytes, JSONText::Limits{});
    ASSERT_TRUE(wire);
    EXPECT_EQ((*wire)["i"].get<std::uint64_t>(), 9007199254740993u);
    EXPECT_EQ(*JSONText::object(bytes), (JSONText::Object{{"i", Other{}}, {"n", Other{}}}));
    const auto packs = JSONText::document(bytes, JSONText::Limits{64, true, true});
    ASSERT_TRUE(packs);
    EXPECT_TRUE((*packs)["i"].is_number_float());
    EXPECT_TRUE((*packs)["n"][0].is_number_float());
    EXPECT_EQ((*packs)["i"].get<double>(), 9007199254740992.0);
}

TEST(JSONTextLimits, BothSettingsRefuseDuplicatesAndNonObjects) {
    for (const auto& limits : {JSONText::Limits{}, JSONText::Limits{64, true, true}}) {
        EXPECT_EQ(JSONText::document(R"({"o":{"k":1,"\u006b":2}})", limits).problem(), ParseFailure::notJSON);
        EXPECT_EQ(JSONText::document("[]", limits).problem(), ParseFailure::notObject);
        EXPECT_EQ(JSONText::document("{\"a\":\"\xFF\"}", limits).problem(), ParseFailure::notUTF8);
    }
}

} // namespace pelorix
