/*
 * Pins how a set of named numbers is filtered, written to JSON and read back. One naming rule and
 * a limit on entries decide what is kept, values without a JSON form are dropped, and decode gives
 * an empty optional when the envelope itself is wrong.
 */
#include "petlife/PetMemory.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace pelorix;

// A name needs 1 to 40 characters, here letters, digits, dots and underscores. Spaces, slashes,
// bytes outside ASCII and the empty name drop the entry and leave its neighbours alone.
TEST(PetMemory, StoringRule) {
    const auto kept = PetMemory::stored({{"count.pets", 1},
                                         {"Count_2", 2},
                                         {"with space", 3},
                                         {"x/y", 4},
                                         {"", 5},
                                         {std::string(40, 'a'), 6},
                                         {std::string(41, 'b'), 7},
                                         {"caf\xc3\xa9", 8}});
    EXPECT_EQ(kept, (PetMemory::Numbers{{"count.pets", 1}, {"Count_2", 2}, {std::string(40, 'a'), 6}}));
}

TEST(PetMemory, KeepsTheSixtyFourSmallestNames) {
    PetMemory::Numbers numbers;
    // Starting at 100 keeps the names equally long, so text order matches number order. Of n100 to
    // n169 the first 64 remain, ending with n163.
    for (int i = 0; i < 70; ++i)
        numbers[std::string("n").append(std::to_string(100 + i))] = i;
    const auto bytes = PetMemory::encode(numbers);
    ASSERT_TRUE(bytes);
    const auto back = PetMemory::decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), 64u);
    EXPECT_EQ(back->rbegin()->first, "n163");
    EXPECT_EQ(back->count("n164"), 0u);
}

// JSON has no form for NaN or infinity, so those entries vanish while the rest is still written.
TEST(PetMemory, EncodingDropsNonFiniteNumbers) {
    const auto bytes = PetMemory::encode({{"a", std::numeric_limits<double>::quiet_NaN()},
                                          {"b", std::numeric_limits<double>::infinity()},
                                          {"c", -3.5},
                                          {"d", 1e21},
                                          {"e", 0.1}});
    EXPECT_EQ(bytes, R"({"numbers":{"c":-3.5,"d":1e+21,"e":0.1},"schema":1})");
}

// The values include the smallest and largest positive doubles and one that needs 17 digits. They
// are compared exactly, so printing with fewer digits than a value needs would fail here.
TEST(PetMemory, RoundTrip) {
    const PetMemory::Numbers numbers{{"count.pets", 12},
                                     {"count.treats", 3},
                                     {"mood.last", -0.30000000000000004},
                                     {"tiny", 5e-324},
                                     {"big", 1.7976931348623157e308}};
    const auto bytes = PetMemory::encode(numbers);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(PetMemory::decode(*bytes), numbers);
}

// Entries that aren't numbers are skipped one by one. The schema may be written as 1.0, but true
// is refused.
TEST(PetMemory, Decoding) {
    EXPECT_EQ(PetMemory::decode(R"({"schema":1,"numbers":{"count.pets":3,"name":"x","flag":true,"z":null}})"),
              (PetMemory::Numbers{{"count.pets", 3}}));
    EXPECT_EQ(PetMemory::decode(R"({"schema":1.0,"numbers":{}})"), PetMemory::Numbers{});
    for (const char* text :
         {R"({"schema":2,"numbers":{}})", R"({"schema":1})", R"({"schema":1,"numbers":[]})",
          R"({"schema":true,"numbers":{}})", R"({"numbers":{}})", R"({"schema":1,"numbers":{})", "[]"})
        EXPECT_EQ(PetMemory::decode(text), std::nullopt) << text;
    std::string text = R"({"schema":1,"numbers":{}})";
    // Padding inside the braces brings the text to exactly 8192 bytes, the largest size accepted;
    // one more space refuses it.
    text.insert(text.size() - 1, 8192 - text.size(), ' ');
    EXPECT_TRUE(PetMemory::decode(text));
    text.insert(text.end() - 1, ' ');
    EXPECT_EQ(PetMemory::decode(text), std::nullopt);
}
