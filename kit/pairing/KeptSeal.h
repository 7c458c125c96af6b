#pragma once
// Gifts and letters left at the relay for a partner who may be offline: sealed one way with the
// Noise Protocol Framework's pattern K (X25519, ChaChaPoly, SHA-256). The sender knows the
// receiver's static key and the receiver the sender's; only the receiver can open a post, and a
// post opens only for the pair and the sender role it was sealed for.
//
// Layout: version 1, kind 4, the sender's ephemeral public key (32 bytes), the padded plaintext's
// ciphertext (64 × m bytes, m from 1 to 24) and the tag: 50 + 64 × m bytes.
#include "pairing/Wire.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::KeptSeal {

inline constexpr std::string_view protocolName = "Noise_K_25519_ChaChaPoly_SHA256";
inline constexpr std::uint8_t kind = 4;
inline constexpr std::size_t header = 2;
inline constexpr std::size_t maxPlaintext = 1536;
inline constexpr std::size_t padTo = 64;
inline constexpr std::size_t minItem = 114;
inline constexpr std::size_t maxItem = 1586;

struct Opened {
    std::vector<std::uint8_t> plaintext;        // padded, trailing spaces included
    std::array<std::uint8_t, 32> ephemeral{};   // the sender's ephemeral public key
};

// `sender` is this computer's role, `s` its X25519 private key, `rs` the partner's public key, `e`
// 32 fresh random bytes. Absent for a pair id that is not 16 bytes, a plaintext `pad` refuses, a
// key of the wrong size or a failed key agreement.
std::optional<std::vector<std::uint8_t>> seal(std::span<const std::uint8_t> plaintext,
                                              std::span<const std::uint8_t> pair, Wire::Role sender,
                                              std::span<const std::uint8_t> s, std::span<const std::uint8_t> rs,
                                              std::span<const std::uint8_t> e);

// `sender` is the partner's role. Absent for anything that does not open.
std::optional<Opened> open(std::span<const std::uint8_t> item, std::span<const std::uint8_t> pair,
                           Wire::Role sender, std::span<const std::uint8_t> s, std::span<const std::uint8_t> rs);

// The first 16 bytes of SHA-256 of the label bytes of `item` and the whole post, in lowercase hex.
std::string id(std::span<const std::uint8_t> item);

// The plaintext followed by spaces up to the next multiple of 64, or absent when it is empty or
// longer than 1536 bytes.
std::optional<std::vector<std::uint8_t>> pad(std::span<const std::uint8_t> plaintext);

// The label bytes of `kept`, the pair id and the sender's role byte.
std::vector<std::uint8_t> prologue(std::span<const std::uint8_t> pair, Wire::Role sender);

} // namespace pelorix::KeptSeal
