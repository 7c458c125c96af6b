#include "Hex.h"
#include "pairing/Crypto.h"
#include "pairing/Identity.h"
#include "pairing/SafetyCode.h"
#include "pairing/Wire.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using test::unhex;

TEST(Wire, LabelsAreThePrefixTheNameAndAZeroByte) {
    const std::vector<std::pair<Wire::Label, std::size_t>> sizes{
        {Wire::Label::invite, 18}, {Wire::Label::confirm, 19}, {Wire::Label::auth, 16},
        {Wire::Label::unpair, 18}, {Wire::Label::commit, 18}, {Wire::Label::transcript, 22},
        {Wire::Label::sas, 15},    {Wire::Label::pair, 16},    {Wire::Label::consent, 19},
        {Wire::Label::session, 19}, {Wire::Label::kept, 16},   {Wire::Label::item, 16},
        {Wire::Label::choice, 18}};
    for (const auto& [label, size] : sizes) {
        const auto bytes = Wire::bytes(label);
        EXPECT_EQ(bytes.size(), size) << rawValue(label);
        EXPECT_EQ(bytes.back(), 0);
    }
    EXPECT_EQ(Wire::bytes(Wire::Label::session), test::bytesOf(std::string("pelorix/v1/session") + '\0'));
}

TEST(Wire, LayoutsJoinTheLabelAndTheFields) {
    const auto key = test::filled(32, 1);
    auto expected = Wire::bytes(Wire::Label::invite);
    expected.insert(expected.end(), key.begin(), key.end());
    const auto time = unhex("0000000065f0a1b2");
    expected.insert(expected.end(), time.begin(), time.end());
    EXPECT_EQ(Wire::inviteLayout(key, 0x65f0a1b2), expected);
    EXPECT_EQ(Wire::sessionPrologue(test::filled(16, 7)).size(), 19u + 16u);
    EXPECT_EQ(Wire::authLayout(test::filled(16, 7), test::filled(32, 8)).size(), 16u + 16u + 32u);
}

Wire::Side side(std::uint8_t seed, Wire::Role role) {
    Wire::Side s{test::filled(32, seed), test::filled(32, seed + 1), test::filled(32, seed + 2), {}};
    s.c = Wire::commitment(role, s.sk, s.dk, s.r);
    return s;
}

TEST(Wire, SwappingTheSidesChangesEveryPairingValue) {
    const auto a = side(10, Wire::Role::a);
    const auto b = side(20, Wire::Role::b);
    const auto transcript = Wire::transcriptHash(a, b);
    const auto swapped = Wire::transcriptHash(b, a);
    EXPECT_EQ(transcript.size(), 32u);
    EXPECT_NE(transcript, swapped);
    EXPECT_EQ(Wire::pairId(transcript).size(), 16u);
    EXPECT_NE(Wire::pairId(transcript), Wire::pairId(swapped));
    const auto code = Wire::safetyCode(a, b);
    EXPECT_EQ(code, Wire::safetyCode(a, b));
    EXPECT_NE(code, Wire::safetyCode(b, a));
    for (const int index : code) {
        EXPECT_GE(index, 0);
        EXPECT_LE(index, 63);
    }
    EXPECT_NE(Wire::consentDigest(transcript, code), Wire::consentDigest(swapped, code));
    EXPECT_NE(Wire::commitment(Wire::Role::a, a.sk, a.dk, a.r), Wire::commitment(Wire::Role::b, a.sk, a.dk, a.r));
}

TEST(Wire, SafetyCodeIsHkdfOverBothRevealsSplitIntoSixBitGroups) {
    const auto a = side(10, Wire::Role::a);
    const auto b = side(20, Wire::Role::b);
    auto ikm = a.r;
    ikm.insert(ikm.end(), b.r.begin(), b.r.end());
    auto info = Wire::bytes(Wire::Label::sas);
    for (const auto* key : {&a.sk, &a.dk, &b.sk, &b.dk})
        info.insert(info.end(), key->begin(), key->end());
    const auto derived = Crypto::hkdf({}, ikm, info, 3);
    EXPECT_EQ(Wire::safetyCode(a, b), Wire::safetyIndices(std::span<const std::uint8_t, 3>(derived.data(), 3)));
}

TEST(Wire, HkdfMatchesRfc5869CaseThree) {
    // Empty salt and info, 42 bytes.
    const auto out = Crypto::hkdf({}, test::filled(22, 0x0b), {}, 42);
    EXPECT_EQ(out, unhex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"));
}

TEST(SafetyCode, PicturesOfKnownBytes) {
    const std::vector<std::pair<std::string, std::array<int, 4>>> cases{
        {"041041", {1, 1, 1, 1}}, {"000000", {0, 0, 0, 0}}, {"ffffff", {63, 63, 63, 63}}};
    for (const auto& [hex, indices] : cases) {
        const auto bytes = unhex(hex);
        EXPECT_EQ(Wire::safetyIndices(std::span<const std::uint8_t, 3>(bytes.data(), 3)), indices) << hex;
    }
    const std::array<int, 4> cats{1, 1, 1, 1};
    const auto pictures = SafetyCode::shown(cats);
    ASSERT_TRUE(pictures);
    for (const auto picture : *pictures)
        EXPECT_EQ(picture, "\U0001F431");
    const std::array<int, 4> last{63, 0, 29, 21};
    EXPECT_EQ(*SafetyCode::shown(last),
              (std::array<std::string_view, 4>{"\U0001F4CC", "\U0001F436", "\u2764\uFE0F", "\u2601\uFE0F"}));
}

TEST(SafetyCode, TableHasTheSelectorOnlyWhereTheStandardPutsIt) {
    const auto& table = SafetyCode::emoji();
    const std::vector<std::size_t> selected{21, 29, 37, 43, 45, 49, 53};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const bool hasSelector = table[i].picture.ends_with("\uFE0F");
        EXPECT_EQ(hasSelector, std::find(selected.begin(), selected.end(), i) != selected.end()) << i;
    }
    EXPECT_EQ(table[0].name, "Dog");
    EXPECT_EQ(table[63].name, "Pin");
}

TEST(SafetyCode, OnlyFourIndicesInRangeAreShown) {
    for (const std::vector<int>& indices : std::vector<std::vector<int>>{{1, 2, 3}, {1, 2, 3, 4, 5}, {1, 2, 3, 64}, {-1, 2, 3, 4}})
        EXPECT_FALSE(SafetyCode::shown(indices)) << indices.size();
}

TEST(Wire, VerifyRefusesMalformedKeysAndSignatures) {
    const Identity identity = Identity::generate();
    const auto message = test::bytesOf("m");
    const auto signature = identity.sign(message).value();
    auto shortKey = identity.sk();
    shortKey.pop_back();
    auto shortSignature = signature;
    shortSignature.pop_back();
    EXPECT_FALSE(Wire::verify(shortKey, signature, message));
    EXPECT_FALSE(Wire::verify(identity.sk(), shortSignature, message));
    // A point of small order is no valid public key.
    EXPECT_FALSE(Wire::verify(unhex("0100000000000000000000000000000000000000000000000000000000000000"), signature,
                              message));
    EXPECT_TRUE(Wire::verify(identity.sk(), signature, message));
}

TEST(Wire, InviteCodesFromFiveBytes) {
    EXPECT_EQ(Wire::code(test::filled(5, 0)), "00000000");
    EXPECT_EQ(Wire::code(test::filled(5, 0xFF)), "ZZZZZZZZ");
    EXPECT_EQ(Wire::code(unhex("0842108421")), "11111111");
    EXPECT_FALSE(Wire::code(test::filled(4, 0)));
    EXPECT_FALSE(Wire::code(test::filled(6, 0)));
}

TEST(Wire, TypedCodesNormalise) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"abcd-efgh", "ABCDEFGH"},
        {" abcd efgh ", "ABCDEFGH"},
        {"ABCDEFGH", "ABCDEFGH"},
        {"iLoO-1234", "11001234"},
        {"abcdef\u00DF", "ABCDEFSS"},   // ß upper-cases to SS
        {"abcde\uFB01s", "ABCDEF1S"},   // the ligature fi upper-cases to F and I, and I reads as 1
        {"abcd-efgu", std::nullopt},
        {"abcd.efgh", std::nullopt},
        {"abcd-\u00E9fgh", std::nullopt},
        {"abcdefg", std::nullopt},
        {"abcdefghj", std::nullopt},
        {" - - ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [typed, normal] : cases)
        EXPECT_EQ(Wire::normalizedCode(typed), normal) << typed;
}

} // namespace
} // namespace pelorix
