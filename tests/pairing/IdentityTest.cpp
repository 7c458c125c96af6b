/*
 * Checks that the two key pairs of an Identity hold together: the Ed25519 pair whose public half
 * is sk() and the X25519 pair whose public half is dk(). Tests that start from
 * Identity::generate() get random keys, so they compare relations between keys; the RFC 8032
 * vector pins exact bytes instead. The storage test takes both private keys out as raw bytes and
 * rebuilds the pairs from them.
 */
#include "Hex.h"
#include "pairing/Crypto.h"
#include "pairing/Identity.h"
#include "pairing/Wire.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(Identity, PublicKeysDeriveFromThePrivateOnes) {
    const Identity identity = Identity::generate();
    EXPECT_EQ(identity.sk().size(), 32u);
    EXPECT_EQ(identity.dk().size(), 32u);
    EXPECT_EQ(identity.staticPrivate().bytes().size(), 32u);
    // The public key is computed afresh from the private one, so a dk() that had come apart from
    // its private key would show here.
    const auto derived = Crypto::x25519Public(identity.staticPrivate());
    EXPECT_EQ(identity.dk(), std::vector<std::uint8_t>(derived.begin(), derived.end()));
}

TEST(Identity, SignaturesVerifyUnderItsSigningKeyOnly) {
    const Identity identity = Identity::generate();
    const auto message = test::bytesOf("pelorix/v1/unpair");
    const auto signature = identity.sign(message);
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->size(), 64u);
    EXPECT_TRUE(Wire::verify(identity.sk(), *signature, message));
    // Each refusal changes a single input of the accepted check: first the message, then the key.
    EXPECT_FALSE(Wire::verify(identity.sk(), *signature, test::bytesOf("pelorix/v1/invite")));
    EXPECT_FALSE(Wire::verify(Identity::generate().sk(), *signature, message));
}

TEST(Identity, RFC8032TestVectorOne) {
    // The empty message signed with the first test key of RFC 8032, section 7.1.
    const auto key =
        SigningKey::fromSeed(test::unhex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60"));
    ASSERT_TRUE(key);
    const auto publicKey = key->publicKey();
    EXPECT_EQ(std::vector<std::uint8_t>(publicKey.begin(), publicKey.end()),
              test::unhex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"));
    // Ed25519 signing is deterministic, so the signature can be compared byte for byte.
    const auto signature = key->sign({}).value();
    EXPECT_EQ(std::vector<std::uint8_t>(signature.begin(), signature.end()),
              test::unhex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b4"
                          "6bd25bf5f0595bbe24655141438e7a100b"));
}

TEST(Identity, StoredKeysComeBackOnlyFrom32Bytes) {
    const Identity identity = Identity::generate();
    const auto seed = identity.signing.seed().bytes();
    const auto restored = SigningKey::fromSeed(seed);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->publicKey(), identity.signing.publicKey());
    const auto raw = identity.agreement.raw().bytes();
    const auto agreement = AgreementKey::fromRaw(raw);
    ASSERT_TRUE(agreement);
    EXPECT_EQ(agreement->publicKey(), identity.agreement.publicKey());
    // One byte below and one above 32, so neither a minimum nor a maximum check alone would pass.
    for (const std::size_t size : {31u, 33u}) {
        EXPECT_FALSE(SigningKey::fromSeed(Crypto::randomBytes(size))) << size;
        EXPECT_FALSE(AgreementKey::fromRaw(Crypto::randomBytes(size))) << size;
    }
}

TEST(Identity, TwoNewIdentitiesDiffer) {
    const Identity first = Identity::generate();
    const Identity second = Identity::generate();
    EXPECT_NE(first.sk(), second.sk());
    EXPECT_NE(first.dk(), second.dk());
}

} // namespace
} // namespace pelorix
