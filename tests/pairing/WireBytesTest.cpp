#include "pairing/WireBytes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pelorix;
using WireBytes::Bytes;

namespace {
Bytes bytesOf(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}
Bytes counting(std::size_t n) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return out;
}
} // namespace

TEST(WireBytes, Base64urlKnownTexts) {
    EXPECT_EQ(WireBytes::base64url({}), "");
    EXPECT_EQ(WireBytes::base64url(bytesOf({0xFF})), "_w");
    EXPECT_EQ(WireBytes::base64url(bytesOf({0xFB, 0xFF, 0xBF})), "-_-_");
    EXPECT_EQ(WireBytes::base64url(bytesOf({'f', 'o', 'o', 'b', 'a'})), "Zm9vYmE");
    EXPECT_EQ(WireBytes::base64url(counting(32)).size(), 43u);
    EXPECT_EQ(WireBytes::base64url(counting(64)).size(), 86u);
    EXPECT_EQ(WireBytes::base64url(counting(16)).size(), 22u);
}

TEST(WireBytes, Base64urlRoundTripsEveryLength) {
    for (std::size_t n = 0; n <= 70; ++n) {
        const Bytes bytes = counting(n);
        const auto back = WireBytes::fromBase64url(WireBytes::base64url(bytes), static_cast<std::int64_t>(n));
        ASSERT_TRUE(back.has_value()) << n;
        EXPECT_EQ(*back, bytes) << n;
    }
}

TEST(WireBytes, FromBase64urlAcceptsOnlyTheCanonicalText) {
    EXPECT_EQ(WireBytes::fromBase64url("_w", 1), bytesOf({0xFF}));
    EXPECT_EQ(WireBytes::fromBase64url("", 0), Bytes{});
    struct Case {
        std::string text;
        std::int64_t count;
    };
    const std::vector<Case> refused = {
        {"_x", 1},        // leftover bits not zero
        {"AAB", 2},       // leftover bits not zero (four bits)
        {"_w==", 1},      // padding
        {"_w", 2},        // wrong length for the count
        {"_w", 0},        //
        {"", 1},          //
        {"_w", -1},       // negative count
        {"+/8", 2},       // the other alphabet
        {"_ w", 2},       // white space
        {"Zm9vYmE\n", 5}, //
        {"\xC3\xA9"
         "A",
         2}, // non-ASCII
        {std::string("A\0A", 3), 2},
        {"AAAA", INT64_MAX},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(WireBytes::fromBase64url(c.text, c.count).has_value()) << c.text;
}

TEST(WireBytes, HexIsLowercaseAndStrict) {
    EXPECT_EQ(WireBytes::hex(bytesOf({0x0A, 0xFF, 0x00, 0x7B})), "0aff007b");
    EXPECT_EQ(WireBytes::hex({}), "");
    EXPECT_EQ(WireBytes::fromHex("0aff", 2), bytesOf({0x0A, 0xFF}));
    EXPECT_EQ(WireBytes::fromHex("", 0), Bytes{});
    const Bytes key = counting(32);
    EXPECT_EQ(WireBytes::fromHex(WireBytes::hex(key), 32), key);
    for (const auto& [text, count] : std::vector<std::pair<std::string, std::int64_t>>{{"0aFF", 2},
                                                                                       {"0af", 2},
                                                                                       {"0aff", 1},
                                                                                       {"0aff", 3},
                                                                                       {"0g", 1},
                                                                                       {" 0a", 1},
                                                                                       {"0aff", -2},
                                                                                       {"00", INT64_MAX}})
        EXPECT_FALSE(WireBytes::fromHex(text, count).has_value()) << text << " " << count;
}

TEST(WireBytes, U64BigEndian) {
    EXPECT_EQ(WireBytes::u64be(0), Bytes(8, 0));
    EXPECT_EQ(WireBytes::u64be(0x0102030405060708ull), bytesOf({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(WireBytes::u64be(UINT64_MAX), Bytes(8, 0xFF));
}

TEST(WireBytes, EqualComparesLengthAndEveryByte) {
    const Bytes a = counting(33);
    Bytes lastDiffers = a;
    lastDiffers.back() ^= 0x01;
    Bytes firstDiffers = a;
    firstDiffers.front() ^= 0x80;
    EXPECT_TRUE(WireBytes::equal(a, a));
    EXPECT_TRUE(WireBytes::equal(Bytes{}, Bytes{}));
    EXPECT_FALSE(WireBytes::equal(a, lastDiffers));
    EXPECT_FALSE(WireBytes::equal(a, firstDiffers));
    EXPECT_FALSE(WireBytes::equal(a, counting(32))); // a prefix
    EXPECT_FALSE(WireBytes::equal(Bytes{}, Bytes{0}));
}
