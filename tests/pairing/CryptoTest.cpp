/*
 * Checks the X25519 agreement: a shared secret comes back only for a usable public key, and two
 * key pairs reach the same one. Keys are drawn at random on each run, so the assertions rest on
 * how results relate, not on fixed vectors. One partner key serves both whole and cut by a byte.
 */
#include "Hex.h"
#include "pairing/Crypto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace pelorix {
namespace {

using test::unhex;

TEST(CryptoAgreement, ALowOrderPublicKeyGivesNoSharedSecret) {
    const SecretKey secret = Crypto::randomKey();
    const auto partner = Crypto::x25519Public(Crypto::randomKey());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> publicKey;
        bool agreed;
    };
    // u = 0 and u = 1 are points of small order: whatever the own key, the shared secret is all zeros.
    const Case cases[] = {
        {"u = 0", unhex("0000000000000000000000000000000000000000000000000000000000000000"), false},
        {"u = 1", unhex("0100000000000000000000000000000000000000000000000000000000000000"), false},
        {"a partner's key", std::vector<std::uint8_t>(partner.begin(), partner.end()), true},
        {"31 bytes", std::vector<std::uint8_t>(partner.begin(), partner.end() - 1), false},
    };
    for (const Case& c : cases) {
        const auto shared = Crypto::x25519(secret, c.publicKey);
        EXPECT_EQ(shared.has_value(), c.agreed) << c.name;
    }
}

TEST(CryptoAgreement, BothSidesAgreeOnTheSecret) {
    const SecretKey a = Crypto::randomKey(), b = Crypto::randomKey();
    const auto aPublic = Crypto::x25519Public(a), bPublic = Crypto::x25519Public(b);
    const auto ab = Crypto::x25519(a, bPublic), ba = Crypto::x25519(b, aPublic);
    // Both results are optional, so each must hold a value before its bytes are read below; the
    // assertion ends the test otherwise.
    ASSERT_TRUE(ab && ba);
    EXPECT_TRUE(std::equal(ab->bytes().begin(), ab->bytes().end(), ba->bytes().begin()));
}

} // namespace
} // namespace pelorix
