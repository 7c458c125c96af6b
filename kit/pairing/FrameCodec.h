#pragma once
// The binary frames of the live session, which the relay forwards without being able to read them:
// handshake frames (version, kind 1 or 2, the 48-byte handshake message) and data frames (version,
// kind 3, a 64-bit big-endian counter, the padded plaintext's ciphertext and the tag).
#include "platform/RawEnum.h"
#include "platform/Result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace pelorix::FrameCodec {

// The first byte of every frame (and of every sealed post).
inline constexpr std::uint8_t versionByte = 1;
inline constexpr std::size_t header = 10;
inline constexpr std::size_t handshakeFrame = 50;
inline constexpr std::size_t maxPlaintext = 512;
inline constexpr std::size_t padTo = 64;
inline constexpr std::size_t maxFrame = 538;
inline constexpr std::uint64_t maxCounter = 9007199254740991; // 2^53 - 1

enum class Kind : std::uint8_t { hs1 = 1, hs2 = 2, data = 3 };

enum class Problem { malformed, tooLarge, version, kind, counter, replay, auth };

struct Handshake {
    Kind kind = Kind::hs1;
    std::array<std::uint8_t, 48> message{};
    friend bool operator==(const Handshake&, const Handshake&) = default;
};
struct Data {
    std::uint64_t counter = 0;
    friend bool operator==(const Data&, const Data&) = default;
};
using Peeked = std::variant<Handshake, Data>;

// What a frame is, from its size and first ten bytes; nothing is decrypted.
Result<Peeked, Problem> peek(std::span<const std::uint8_t> frame);

// The handshake frame of a 48-byte handshake message, or absent for any other size or a data kind.
std::optional<std::vector<std::uint8_t>> handshake(Kind kind, std::span<const std::uint8_t> message);

// The plaintext followed by spaces up to the next multiple of 64, or absent when it is empty or
// longer than 512 bytes.
std::optional<std::vector<std::uint8_t>> pad(std::span<const std::uint8_t> plaintext);
// The same with another largest plaintext (sealed posts take 1536 bytes).
std::optional<std::vector<std::uint8_t>> pad(std::span<const std::uint8_t> plaintext, std::size_t limit);

} // namespace pelorix::FrameCodec

PELORIX_RAW_NAMES(pelorix::FrameCodec::Problem, "malformed", "too_large", "version", "kind", "counter", "replay",
                  "auth");
