#pragma once
// An Ed25519 private key (RFC 8032), kept as its 32-byte seed; the public key and the expanded
// signing key are derived when needed and never stored beside it.
#include "pairing/SecretKey.h"
#include "platform/Result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace pelorix {

class SigningKey {
  public:
    using PublicKey = std::array<std::uint8_t, 32>;
    using Signature = std::array<std::uint8_t, 64>;

    // The key of a stored seed; fails unless exactly 32 bytes are given.
    static Result<SigningKey> fromSeed(std::span<const std::uint8_t> seed);
    // A fresh key from the secure random source.
    static SigningKey generate();

    const SecretKey& seed() const { return seed_; }
    PublicKey publicKey() const;
    // Absent when the library refuses to sign.
    std::optional<Signature> sign(std::span<const std::uint8_t> message) const;

  private:
    explicit SigningKey(const SecretKey& seed) : seed_(seed) {}
    SecretKey seed_;
};

} // namespace pelorix
