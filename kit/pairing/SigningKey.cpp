/*
 * Derives the public key and signatures from a stored seed on demand. Each operation expands the
 * seed into a short-lived local object whose destructor clears the expanded secret, so the price
 * of storing only the seed is one key derivation per call.
 */
#include "pairing/SigningKey.h"

#include "pairing/Crypto.h"

#include <sodium.h>

namespace pelorix {

namespace {

// The library signs with the 64-byte expanded key; it lives only for one call and is wiped after.
struct ExpandedKey {
    std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret{};
    SigningKey::PublicKey publicKey{};
    explicit ExpandedKey(const SecretKey& seed) {
        // Both publicKey() and sign() reach libsodium through this constructor, so neither calls
        // ready() itself.
        Crypto::ready();
        crypto_sign_seed_keypair(publicKey.data(), secret.data(), seed.bytes().data());
    }
    ~ExpandedKey() { sodium_memzero(secret.data(), secret.size()); }
    ExpandedKey(const ExpandedKey&) = delete;
    ExpandedKey& operator=(const ExpandedKey&) = delete;
};

} // namespace

Result<SigningKey> SigningKey::fromSeed(std::span<const std::uint8_t> seed) {
    auto key = SecretKey::from(seed);
    if (!key) return fail("a signing key seed is 32 bytes");
    return SigningKey(*key);
}

SigningKey SigningKey::generate() {
    return SigningKey(Crypto::randomKey());
}

SigningKey::PublicKey SigningKey::publicKey() const {
    // The public key is copied out before the temporary is destroyed and its secret wiped.
    return ExpandedKey(seed_).publicKey;
}

std::optional<SigningKey::Signature> SigningKey::sign(std::span<const std::uint8_t> message) const {
    const ExpandedKey expanded(seed_);
    Signature signature{};
    // The null argument declines the signature length, which is fixed at 64 bytes for Ed25519.
    if (crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(),
                             expanded.secret.data()) != 0)
        return std::nullopt;
    return signature;
}

} // namespace pelorix
