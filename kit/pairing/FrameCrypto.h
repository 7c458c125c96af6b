#pragma once
// ChaCha20-Poly1305 (RFC 8439, the IETF form) as the handshake, the frames and the sealed posts use
// it: a 32-byte key, a nonce made of a 64-bit counter, and a 16-byte tag after the ciphertext.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pelorix::FrameCrypto {

inline constexpr std::size_t tagBytes = 16;

// Four zero bytes, then the counter as 8 bytes little-endian.
std::array<std::uint8_t, 12> nonce(std::uint64_t counter);

// The ciphertext followed by the tag, or absent when the key is not 32 bytes.
std::optional<std::vector<std::uint8_t>> seal(std::span<const std::uint8_t> key, std::uint64_t counter,
                                              std::span<const std::uint8_t> ad,
                                              std::span<const std::uint8_t> plaintext);

// The plaintext, or absent when the key is not 32 bytes, the sealed bytes are shorter than a tag
// or the tag does not verify.
std::optional<std::vector<std::uint8_t>> open(std::span<const std::uint8_t> key, std::uint64_t counter,
                                              std::span<const std::uint8_t> ad,
                                              std::span<const std::uint8_t> sealed);

} // namespace pelorix::FrameCrypto
