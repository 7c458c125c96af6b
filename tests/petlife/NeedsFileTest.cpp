/*
 * Pins how need levels are written to JSON and read back. Levels are rounded to three decimals on
 * the way out, and on the way in a single unusable level falls back to full while a broken
 * envelope refuses the whole text. The padded helper builds valid files of an exact length for the
 * size limit.
 */
#include "petlife/NeedsFile.h"

#include <gtest/gtest.h>
#include <string>

using namespace pelorix;

namespace {
// A valid file padded with spaces to an exact size.
std::string padded(std::string text, std::size_t size) {
    // The spaces go before the closing brace to keep the JSON valid. The size must not be below
    // the length of the text, as the unsigned subtraction would wrap to a huge count.
    text.insert(text.size() - 1, size - text.size(), ' ');
    return text;
}
} // namespace

TEST(NeedsFile, WritesSortedCompactLevels) {
    EXPECT_EQ(NeedsFile::encode(Needs()),
              R"({"levels":{"bladder":1,"energy":1,"fun":1,"hunger":1,"hygiene":1,"rest":1},"schema":1})");
    // A need without an entry is written as 1, so a cleared map gives the same bytes as a fresh
    // one.
    Needs empty;
    empty.levels.clear();
    EXPECT_EQ(NeedsFile::encode(empty), NeedsFile::encode(Needs()));
}

// The halves matter here: 0.0025 becomes 0.003, where rounding to even would give 0.002, and
// 0.0005 becomes 0.001 and not 0.
TEST(NeedsFile, RoundsToThreeDecimalsHalvesAwayFromZero) {
    const auto bytes = NeedsFile::encode(Needs({{Need::hunger, 0.6666666},
                                                {Need::fun, 0.0005},
                                                {Need::rest, 0.0025},
                                                {Need::energy, 0.123456},
                                                {Need::bladder, 0.5}}));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(
        *bytes,
        R"({"levels":{"bladder":0.5,"energy":0.123,"fun":0.001,"hunger":0.667,"hygiene":1,"rest":0.003},"schema":1})");
    const auto back = NeedsFile::decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[Need::hunger], 0.667);
    EXPECT_EQ((*back)[Need::energy], 0.123);
}

TEST(NeedsFile, RoundTrip) {
    Needs needs;
    // 5000 seconds is short of the 5400 that empty fun, the fastest need, so no level has settled
    // at 0 and each one needs rounding.
    needs.pass(5000, false);
    const auto bytes = NeedsFile::encode(needs);
    ASSERT_TRUE(bytes);
    const auto back = NeedsFile::decode(*bytes);
    ASSERT_TRUE(back);
    for (const Need n : allCases<Need>())
        EXPECT_NEAR((*back)[n], needs[n], 0.0005);
    // Rounding loses at most 0.0005 once. Levels already rounded encode to identical bytes, so
    // repeated saving does not drift.
    EXPECT_EQ(NeedsFile::encode(*back), bytes);
}

// Text, true and null are no numbers and leave the level at 1, whereas -3 is a number and is
// clamped to 0. Unknown needs and extra top-level keys are ignored.
TEST(NeedsFile, SkipsBadLevelsButKeepsTheRest) {
    const auto needs = NeedsFile::decode(
        R"({"schema":1,"levels":{"hunger":0.2,"energy":"0.5","fun":true,"mood":0.1,"rest":-3,"bladder":null},"extra":[1]})");
    ASSERT_TRUE(needs);
    EXPECT_EQ((*needs)[Need::hunger], 0.2);
    EXPECT_EQ((*needs)[Need::rest], 0);
    EXPECT_EQ((*needs)[Need::energy], 1);
    EXPECT_EQ((*needs)[Need::fun], 1);
    EXPECT_EQ((*needs)[Need::bladder], 1);
    EXPECT_EQ(NeedsFile::decode(R"({"schema":1,"levels":{}})"), Needs());
    EXPECT_EQ(NeedsFile::decode(R"({"schema":1.0,"levels":{"fun":1e400}})"),
              std::nullopt); // not JSON it can hold
}

// The schema must be the number 1: neither "1" nor true passes, though true would convert to 1 in
// C++. Text that is not valid JSON or UTF-8 gives an empty optional as well.
TEST(NeedsFile, Refusals) {
    for (const char* text : {
             R"({"schema":2,"levels":{"hunger":0.2}})",
             R"({"schema":"1","levels":{}})",
             R"({"schema":true,"levels":{}})",
             R"({"schema":1})",
             R"({"schema":1,"levels":[]})",
             R"([{"schema":1,"levels":{}}])",
             R"({"schema":1,"levels":{"hunger":0.2})",
             "",
             "\xff\xfe",
             R"({"schema":1,"levels":{"hunger":NaN}})",
         })
        EXPECT_EQ(NeedsFile::decode(text), std::nullopt) << text;
}

// The limit of 2048 bytes is inclusive.
TEST(NeedsFile, SizeCap) {
    const std::string base = R"({"schema":1,"levels":{"hunger":0.5}})";
    EXPECT_TRUE(NeedsFile::decode(padded(base, 2048)));
    EXPECT_EQ(NeedsFile::decode(padded(base, 2049)), std::nullopt);
}
