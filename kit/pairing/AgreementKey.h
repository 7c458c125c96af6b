#pragma once
// An X25519 private key (RFC 7748), kept as its raw 32-byte scalar: the static key of every
// handshake and sealed post of this computer.
#include "pairing/SecretKey.h"
#include "platform/Result.h"

#include <array>
#include <cstdint>
#include <span>

namespace pelorix {

class AgreementKey {
  public:
    using PublicKey = std::array<std::uint8_t, 32>;

    // The key of stored raw bytes; fails unless exactly 32 bytes are given.
    static Result<AgreementKey> fromRaw(std::span<const std::uint8_t> raw);
    // A fresh key from the secure random source.
    static AgreementKey generate();

    const SecretKey& raw() const { return raw_; }
    PublicKey publicKey() const;

  private:
    explicit AgreementKey(const SecretKey& raw) : raw_(raw) {}
    SecretKey raw_;
};

} // namespace pelorix
