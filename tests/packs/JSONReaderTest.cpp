/*
 * Checks a JSON reader that accepts one object at the top and is stricter than usual about what is
 * in it. The first test lists what must be refused, the second reads one text that uses nearly
 * everything allowed, and the last two pin the nesting limit and the UTF-8 check that can also be
 * called by itself.
 */
#include "packs/JSONReader.h"

#include <gtest/gtest.h>

using namespace pelorix;

namespace {

// The outer object counts as a container too, so nested(63) is 64 deep and nested(64) is 65.
std::string nested(int arrays) {
    return R"({"a":)" + std::string(static_cast<std::size_t>(arrays), '[') +
           std::string(static_cast<std::size_t>(arrays), ']') + "}";
}

} // namespace

TEST(JSONReader, RefusesWhatIsNotOneStrictObject) {
    const std::vector<std::string> refused{
        "",
        " \t\r\n",
        "[]",
        "\"a\"",
        "1",
        "true",
        R"({"a":1} x)",
        R"({"a":1}{})",
        R"({"a":1,"a":2})",
        R"({"o":{"k":1,"k":1}})",
        R"({"\u0061":1,"a":2})",
        "{\"\xC3\xA9\":1}",
        R"({"\u00e9":1})",
        R"({"o":{"\u00e9":1}})",
        "[1,]",
        R"({"a":[1,]})",
        R"({"a":1,})",
        R"({"a":01})",
        R"({"a":1.})",
        R"({"a":.5})",
        R"({"a":+1})",
        R"({"a":1e})",
        R"({"a":NaN})",
        R"({"a":Infinity})",
        R"({"a":tru})",
        R"({"a":truex})",
        "{\"a\":\"\t\"}",
        "{\"a\":\"\n\"}",
        R"({"a":"\ud83d"})",
        R"({"a":"\ude00"})",
        R"({"a":"\ud83dx"})",
        R"({"a":"\ud83d\u0041"})",
        R"({"a":"\u00g0"})",
        R"({"a":"\u+041"})",
        R"({"a":"\q"})",
        "{\"a\":\"\xC0\xAF\"}",
        "{\"a\":\"\xED\xA0\x80\"}",
        "{\"a\":\"\xF4\x90\x80\x80\"}",
        "{} \xEF\xBB\xBF",
        "\xEF\xBB\xBF\xEF\xBB\xBF{}",
        nested(64),
    };
    for (const auto& bytes : refused)
        EXPECT_EQ(JSONReader::object(bytes), std::nullopt) << bytes;
}

TEST(JSONReader, ReadsTheTreeWithNumbersAsDoubles) {
    // Starts with the one byte order mark that is allowed and ends with blank characters, which
    // are allowed after the object.
    const auto read = JSONReader::object(
        "\xEF\xBB\xBF { \"a\" : [ 1 , -0.5E+3 , 1E2 , 9007199254740993 ] , \"b\" : null , \"c\" : true ,"
        " \"s\" : \"\\ud83d\\ude00 \\t\\n\\u0000 \xC3\xA9\" , \"o\" : { } }\r\n");
    ASSERT_TRUE(read);
    const auto& top = *read;
    ASSERT_TRUE(top["a"].is_array());
    // Whole numbers become doubles too, so code that reads the tree has one number type to handle.
    for (const auto& number : top["a"])
        EXPECT_TRUE(number.is_number_float());
    EXPECT_EQ(top["a"][0].get<double>(), 1.0);
    EXPECT_EQ(top["a"][1].get<double>(), -500.0);
    EXPECT_EQ(top["a"][2].get<double>(), 100.0);
    // The text says 9007199254740993, which is 2^53 + 1 and has no exact double; it rounds to the
    // even neighbour 2^53.
    EXPECT_EQ(top["a"][3].get<double>(), 9007199254740992.0);
    // A member set to null is present, unlike one that is missing.
    EXPECT_TRUE(top.contains("b"));
    EXPECT_TRUE(top["b"].is_null());
    EXPECT_FALSE(top.contains("z"));
    EXPECT_TRUE(top["c"].is_boolean());
    // The length is given because the text holds a zero byte, at which a plain literal would end:
    // 4 + 1 + 3 + 1 + 2 = 11 bytes.
    EXPECT_EQ(top["s"].get<std::string>(), std::string("\xF0\x9F\x98\x80 \t\n\0 \xC3\xA9", 11));
    EXPECT_TRUE(top["o"].empty());
    EXPECT_EQ(JSONReader::object(R"({"a":1,"b":2})")->size(), 2u);
}

TEST(JSONReader, NestsUpToSixtyFourContainers) {
    EXPECT_TRUE(JSONReader::object(nested(63)));
    EXPECT_FALSE(JSONReader::object(nested(64)));
}

TEST(JSONReader, ChecksUTF8ByItself) {
    EXPECT_TRUE(JSONReader::isUTF8(""));
    EXPECT_TRUE(JSONReader::isUTF8("a\xC3\xA9\xF0\x9F\x98\x80"));
    // In turn: a continuation byte alone, a sequence cut short, an overlong form, a surrogate, a
    // value above U+10FFFF, and a three-byte sequence without its last byte.
    for (const char* bad : {"\x80", "\xC3", "\xC0\xAF", "\xED\xB0\x80", "\xF4\x90\x80\x80", "\xE2\x82"})
        EXPECT_FALSE(JSONReader::isUTF8(bad)) << bad;
}
