/*
 * A state machine over a stream that may be split at any byte: head_ and have_ gather a head,
 * skip_ counts down its payload, and they carry over between calls. pass and feed share skip_, so
 * bytes that pass took must not be fed again.
 */
#include "FrameWatch.h"

#include <algorithm>

namespace pelorix::relay {

FrameWatch::Seen FrameWatch::feed(std::span<const std::uint8_t> bytes) {
    Seen seen;
    if (broken_) {
        seen.unmasked = true;
        return seen;
    }
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (skip_ > 0) {
            const auto passed = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, bytes.size() - at));
            skip_ -= passed;
            at += passed;
            continue;
        }
        head_[have_++] = bytes[at++];
        if (have_ < 2) continue;
        const std::uint8_t shortLength = head_[1] & 0x7f;
        const std::size_t extended = shortLength == 126 ? 2 : shortLength == 127 ? 8 : 0;
        const bool masked = (head_[1] & 0x80) != 0;
        // A client must mask every frame; the length and mask of one that does not are not read.
        if (!masked) {
            broken_ = true;
            seen.unmasked = true;
            return seen;
        }
        // A masked head takes 6 bytes for a length of 5, 8 for 300 and 14 at most, the size of
        // head_.
        if (have_ < 2 + extended + 4) continue;
        std::uint64_t length = shortLength;
        if (extended > 0) {
            length = 0;
            for (std::size_t i = 0; i < extended; ++i) length = (length << 8) | head_[2 + i];
        }
        // Bit 3 of the opcode marks control frames: ping (0x9) has it, text (0x1) does not.
        if ((head_[0] & 0x08) != 0) ++seen.controls;
        skip_ = length;
        have_ = 0;
    }
    return seen;
}

std::uint64_t FrameWatch::pass(std::uint64_t count) {
    if (broken_) return 0;
    const std::uint64_t passed = std::min(skip_, count);
    skip_ -= passed;
    return passed;
}

} // namespace pelorix::relay
