// The heads of a client's frames, read from its stream however it is cut into reads.
#include "relaycore/FrameWatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace pelorix {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes frame(std::uint8_t opcode, std::size_t length, bool masked = true) {
    Bytes out{static_cast<std::uint8_t>(0x80 | opcode)};
    const std::uint8_t maskBit = masked ? 0x80 : 0;
    if (length < 126) {
        out.push_back(static_cast<std::uint8_t>(maskBit | length));
    } else if (length <= 0xffff) {
        out.push_back(maskBit | 126);
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length));
    } else {
        out.push_back(maskBit | 127);
        for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    }
    if (masked) out.insert(out.end(), {1, 2, 3, 4});
    // Payload bytes that would read as heads of unmasked frames, were they taken for heads.
    out.insert(out.end(), length, 0x09);
    return out;
}

// Every frame of a stream is read at its head, whether the stream comes whole, a byte at a time or
// in reads cut anywhere: texts, binaries, a continuation and pings, pongs and a close, with lengths
// in one, two and eight bytes.
TEST(FrameWatch, ReadsEveryHeadHoweverTheStreamIsCut) {
    Bytes stream;
    for (const auto& part : {frame(0x1, 5), frame(0x9, 125), frame(0x2, 126), frame(0xA, 0), frame(0x2, 70000),
                             frame(0x0, 3), frame(0x9, 0), frame(0x1, 65535), frame(0x8, 2)})
        stream.insert(stream.end(), part.begin(), part.end());
    std::mt19937 random(7);
    for (const std::size_t most : {stream.size(), std::size_t{1}, std::size_t{3}, std::size_t{17}, std::size_t{4096}}) {
        SCOPED_TRACE(most);
        relay::FrameWatch watch;
        int controls = 0;
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t take = std::min(stream.size() - at, 1 + random() % most);
            const auto seen = watch.feed(std::span(stream).subspan(at, take));
            EXPECT_FALSE(seen.unmasked) << "at " << at;
            controls += seen.controls;
            at += take;
        }
        EXPECT_EQ(controls, 4);
        // What follows is read from its head on.
        const auto next = watch.feed(frame(0x9, 1));
        EXPECT_EQ(next.controls, 1);
        EXPECT_FALSE(next.unmasked);
    }
}

// A frame without a mask is told at its head, after frames that had theirs, and the stream is not
// read further.
TEST(FrameWatch, AFrameWithoutAMaskIsTold) {
    relay::FrameWatch watch;
    Bytes stream = frame(0x1, 10);
    const Bytes bare = frame(0x1, 10, false);
    stream.insert(stream.end(), bare.begin(), bare.end());
    const auto seen = watch.feed(std::span(stream).first(stream.size() - 5));
    EXPECT_TRUE(seen.unmasked);
    EXPECT_TRUE(watch.feed(frame(0x9, 0)).unmasked);
}

// Payload is passed over without its bytes, never further than its frame's end, and never once a
// frame without a mask was seen: the next head is still read where it is.
TEST(FrameWatch, PassesOverPayloadUnreadUpToTheNextHead) {
    relay::FrameWatch watch;
    const Bytes big = frame(0x2, 70000); // a head of 14 bytes
    EXPECT_EQ(watch.pass(100), 0u) << "a head is due";
    EXPECT_EQ(watch.feed(std::span(big).first(20)).controls, 0);
    EXPECT_EQ(watch.pass(100000), 70000u - 6);
    const auto seen = watch.feed(frame(0x9, 3));
    EXPECT_EQ(seen.controls, 1);
    EXPECT_FALSE(seen.unmasked);
    EXPECT_EQ(watch.pass(100), 0u) << "the ping's payload was in its read";
    const Bytes bare = frame(0x1, 10, false);
    EXPECT_TRUE(watch.feed(std::span(bare).first(2)).unmasked);
    EXPECT_EQ(watch.pass(10), 0u);
}

} // namespace
} // namespace pelorix
