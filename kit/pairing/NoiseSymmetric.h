#pragma once
// The symmetric state of the Noise Protocol Framework (its CipherState folded in) with SHA-256 and
// ChaChaPoly: the handshake hash h, the chaining key ck and the cipher key k with its nonce n. The
// KK handshake and the one-way sealed posts both run on it. Every key is wiped when it is dropped.
#include "pairing/SecretKey.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix {

class NoiseSymmetric {
  public:
    // h = the protocol name padded with zeros to 32 bytes, or its SHA-256 when it is longer; ck = h.
    explicit NoiseSymmetric(std::string_view protocolName);

    // h = SHA-256(h ‖ data).
    void mixHash(std::span<const std::uint8_t> data);
    // (ck, k) = HKDF(ck, ikm); n = 0.
    void mixKey(const SecretKey& ikm);
    // Encrypts under k with the nonce n and h as associated data (the plaintext unchanged while no
    // key is set), mixes the result into h and counts n up. Absent when the nonce is used up.
    std::optional<std::vector<std::uint8_t>> encryptAndHash(std::span<const std::uint8_t> plaintext);
    // The reverse; absent when the tag does not verify, and then nothing has changed.
    std::optional<std::vector<std::uint8_t>> decryptAndHash(std::span<const std::uint8_t> ciphertext);
    // The two transport keys: HKDF(ck, empty).
    std::pair<SecretKey, SecretKey> split() const;

    const std::array<std::uint8_t, 32>& h() const { return h_; }

    // The framework's HKDF with two outputs: HMAC-SHA-256 chained as RFC 5869 with ck as the salt.
    static std::pair<SecretKey, SecretKey> hkdf2(std::span<const std::uint8_t> ck,
                                                 std::span<const std::uint8_t> ikm);

  private:
    std::array<std::uint8_t, 32> h_{};
    SecretKey ck_;
    std::optional<SecretKey> k_;
    std::uint64_t n_ = 0;
};

} // namespace pelorix
