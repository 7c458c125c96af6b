/*
 * Exercises the sealing of kept posts from one computer of a pair to the other. Pairing holds both
 * agreement keys and the pair id; its seal() acts as the sender and its open() as the partner, so
 * a test can seal an item and then vary one input of the opening. Failure comes back as an absent
 * optional on both paths. The pair id, the sender role and both keys must match for an item to
 * open.
 */
#include "Hex.h"
#include "pairing/AgreementKey.h"
#include "pairing/Crypto.h"
#include "pairing/KeptSeal.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Wire::Role;

// Keys and pair id are random for each test. `mine` sends and `partner` receives, whichever role
// is passed.
struct Pairing {
    AgreementKey mine = AgreementKey::generate();
    AgreementKey partner = AgreementKey::generate();
    std::vector<std::uint8_t> pair = Crypto::randomBytes(16);

    std::optional<std::vector<std::uint8_t>> seal(std::span<const std::uint8_t> plaintext,
                                                  Role sender = Role::a) const {
        // The last argument is 32 new random bytes per call, so sealing the same text twice gives
        // different items.
        return KeptSeal::seal(plaintext, pair, sender, mine.raw().bytes(), partner.publicKey(),
                              Crypto::randomBytes(32));
    }
    // Opened on the partner's computer.
    std::optional<KeptSeal::Opened> open(std::span<const std::uint8_t> item, Role sender = Role::a) const {
        return KeptSeal::open(item, pair, sender, partner.raw().bytes(), mine.publicKey());
    }
};

TEST(KeptSeal, PostSizesFollowThePaddedPlaintext) {
    const Pairing pairing;
    EXPECT_EQ(pairing.seal(test::filled(1, 'x'))->size(), KeptSeal::minItem);
    EXPECT_EQ(pairing.seal(test::filled(1536, 'x'))->size(), KeptSeal::maxItem);
    // Lengths 0 and 1537 lie just outside the accepted 1 to 1536; the check after them has a pair
    // id of 15 bytes instead of 16.
    EXPECT_FALSE(pairing.seal({}));
    EXPECT_FALSE(pairing.seal(test::filled(1537, 'x')));
    EXPECT_FALSE(KeptSeal::seal(test::bytesOf("x"), Crypto::randomBytes(15), Role::a, pairing.mine.raw().bytes(),
                                pairing.partner.publicKey(), Crypto::randomBytes(32)));
}

TEST(KeptSeal, OpensOnlyForThePairAndTheSenderRole) {
    const Pairing pairing;
    const auto item = pairing.seal(test::bytesOf("{\"t\":\"letter\"}")).value();
    const auto opened = pairing.open(item);
    ASSERT_TRUE(opened);
    // Opening does not strip the padding: the 14-byte text comes back as 64 bytes, the last 50 of
    // them spaces.
    const auto expected = test::padded("{\"t\":\"letter\"}", 64);
    EXPECT_EQ(opened->plaintext, expected);
    EXPECT_TRUE(std::equal(opened->ephemeral.begin(), opened->ephemeral.end(), item.begin() + 2));

    EXPECT_FALSE(pairing.open(item, Role::b));
    EXPECT_FALSE(KeptSeal::open(item, Crypto::randomBytes(16), Role::a, pairing.partner.raw().bytes(),
                                pairing.mine.publicKey()));
    // Not for a third party, and not for the sender itself.
    const auto stranger = AgreementKey::generate();
    EXPECT_FALSE(KeptSeal::open(item, pairing.pair, Role::a, stranger.raw().bytes(), pairing.mine.publicKey()));
    EXPECT_FALSE(KeptSeal::open(item, pairing.pair, Role::a, pairing.mine.raw().bytes(), pairing.partner.publicKey()));
}

TEST(KeptSeal, AlteredOrMisshapenPostsAreRefused) {
    const Pairing pairing;
    const auto item = pairing.seal(test::bytesOf("gift")).value();
    // Offsets 0 and 1 are the leading bytes, 2 starts the ephemeral key, and 40 lies past that
    // 32-byte key.
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{40}, item.size() - 1}) {
        auto changed = item;
        changed[at] ^= 0x04;
        EXPECT_FALSE(pairing.open(changed)) << at;
    }
    auto longer = item;
    longer.push_back(0);
    EXPECT_FALSE(pairing.open(longer));
    auto frameKind = item;
    frameKind[1] = 3;
    EXPECT_FALSE(pairing.open(frameKind));
    // The untouched item still opens, so the refusals come from the changes alone.
    EXPECT_TRUE(pairing.open(item));
}

TEST(KeptSeal, IdsAreStableAndDifferPerSeal) {
    const Pairing pairing;
    const auto first = pairing.seal(test::bytesOf("same")).value();
    const auto second = pairing.seal(test::bytesOf("same")).value();
    EXPECT_NE(first, second);
    EXPECT_EQ(KeptSeal::id(first).size(), 32u);
    EXPECT_EQ(KeptSeal::id(first), KeptSeal::id(first));
    EXPECT_NE(KeptSeal::id(first), KeptSeal::id(second));
}

TEST(KeptSeal, PrologueBindsThePairAndTheSender) {
    const auto pair = test::filled(16, 0xAB);
    // 15 bytes of label, a zero byte, 16 bytes of pair id and the role letter make 33.
    const std::string expected = std::string("pelorix/v1/kept") + '\0' + std::string(16, '\xAB') + 'b';
    EXPECT_EQ(KeptSeal::prologue(pair, Role::b), test::bytesOf(expected));
}

} // namespace
} // namespace pelorix
