/*
 * Sorts incoming frames by size and leading bytes, and builds handshake frames and padded
 * plaintexts for sending. peek only reads the counter; replay and authentication are not decided
 * here.
 */
#include "pairing/FrameCodec.h"

#include <algorithm>

namespace pelorix::FrameCodec {

namespace {
// The smallest data frame: header 10, one padded block of 64 and a tag of 16 make 90 bytes.
constexpr std::size_t minData = header + padTo + 16;
} // namespace

Result<Peeked, Problem> peek(std::span<const std::uint8_t> frame) {
    // The first two bytes are read below, so shorter frames must leave here.
    if (frame.size() < 2) return fail(Problem::malformed);
    if (frame.size() > maxFrame) return fail(Problem::tooLarge);
    if (frame[0] != versionByte) return fail(Problem::version);
    switch (frame[1]) {
    case static_cast<std::uint8_t>(Kind::data): {
        // Padding grows in steps of 64, so valid sizes are 90, 154 and so on up to 538, all
        // leaving 26 when divided by 64.
        if (frame.size() < minData || frame.size() % padTo != minData % padTo) return fail(Problem::malformed);
        std::uint64_t counter = 0;
        for (std::size_t i = 2; i < header; ++i)
            counter = (counter << 8) | frame[i];
        if (counter > maxCounter) return fail(Problem::counter);
        return Peeked{Data{counter}};
    }
    case static_cast<std::uint8_t>(Kind::hs1):
    case static_cast<std::uint8_t>(Kind::hs2): {
        if (frame.size() != handshakeFrame) return fail(Problem::malformed);
        Handshake found{static_cast<Kind>(frame[1]), {}};
        std::copy(frame.begin() + 2, frame.end(), found.message.begin());
        return Peeked{found};
    }
    default:
        return fail(Problem::kind);
    }
}

std::optional<std::vector<std::uint8_t>> handshake(Kind kind, std::span<const std::uint8_t> message) {
    if (kind == Kind::data || message.size() != handshakeFrame - 2) return std::nullopt;
    std::vector<std::uint8_t> frame{versionByte, static_cast<std::uint8_t>(kind)};
    frame.insert(frame.end(), message.begin(), message.end());
    return frame;
}

std::optional<std::vector<std::uint8_t>> pad(std::span<const std::uint8_t> plaintext) {
    return pad(plaintext, maxPlaintext);
}

std::optional<std::vector<std::uint8_t>> pad(std::span<const std::uint8_t> plaintext, std::size_t limit) {
    if (plaintext.empty() || plaintext.size() > limit) return std::nullopt;
    std::vector<std::uint8_t> out(plaintext.begin(), plaintext.end());
    // Rounds up to whole blocks: 1 and 64 bytes become 64, 65 become 128.
    out.resize((plaintext.size() + padTo - 1) / padTo * padTo, ' ');
    return out;
}

} // namespace pelorix::FrameCodec
