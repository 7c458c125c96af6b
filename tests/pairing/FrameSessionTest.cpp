/*
 * Tests sealed frames between two session ends, and the parsing that sorts raw bytes into
 * handshake and data frames before any decryption. A sealed frame carries a version byte, a kind
 * byte, an eight-byte big-endian counter, then the padded ciphertext with its tag. The receiver
 * keeps the last counter it accepted, so the order in which a test opens frames decides what it
 * gets. The parsing tests build frames by hand and need no keys.
 */
#include "Hex.h"
#include "pairing/Crypto.h"
#include "pairing/FrameSession.h"
#include "pairing/WireBytes.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using FrameCodec::Problem;

// The two ends of one session: what one seals the other opens.
struct Ends {
    SecretKey k1 = Crypto::randomKey();
    SecretKey k2 = Crypto::randomKey();
    std::array<std::uint8_t, 32> hash{};
    FrameSession sender{k1, k2, hash};
    // The keys are crossed: each direction has its own key, so the one an end seals with is the
    // one the other opens with.
    FrameSession receiver{k2, k1, hash};
};

std::vector<std::uint8_t> text(std::size_t size) {
    return std::vector<std::uint8_t>(size, 'x');
}

TEST(FrameSession, FrameSizesFollowThePaddedPlaintext) {
    Ends ends;
    // Plaintext is padded to a multiple of 64 and each frame adds 26 bytes: 2 of header, 8 of
    // counter, 16 of tag. So 65 bytes pad to 128 and give 154, while 512, the largest accepted,
    // gives 538.
    for (const auto& [plaintext, frame] : std::vector<std::pair<std::size_t, std::size_t>>{
             {1, 90}, {64, 90}, {65, 154}, {512, 538}}) {
        const auto sealed = ends.sender.seal(text(plaintext));
        ASSERT_TRUE(sealed) << plaintext;
        EXPECT_EQ(sealed->size(), frame) << plaintext;
        EXPECT_EQ(sealed->size() % 64, 26u);
    }
    EXPECT_FALSE(ends.sender.seal(text(0)));
    EXPECT_FALSE(ends.sender.seal(text(513)));
    EXPECT_EQ(ends.sender.sent(), 4u); // refusals spend no counter
}

TEST(FrameSession, OpensToThePaddedPlaintext) {
    Ends ends;
    const auto frame = ends.sender.seal(test::bytesOf("hello")).value();
    const auto expected = test::padded("hello", 64);
    EXPECT_EQ(ends.receiver.open(frame), expected);
}

TEST(FrameSession, CountersRiseStrictlyWithGapsAllowed) {
    Ends ends;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < 6; ++i)
        frames.push_back(ends.sender.seal(text(3)).value());
    EXPECT_EQ(std::vector<std::uint8_t>(frames[0].begin() + 2, frames[0].begin() + 10), WireBytes::u64be(0));
    EXPECT_EQ(std::vector<std::uint8_t>(frames[1].begin() + 2, frames[1].begin() + 10), WireBytes::u64be(1));

    EXPECT_TRUE(ends.receiver.open(frames[1]));
    EXPECT_EQ(ends.receiver.open(frames[0]).problem(), Problem::replay); // reordered
    EXPECT_EQ(ends.receiver.open(frames[1]).problem(), Problem::replay); // replayed
    EXPECT_TRUE(ends.receiver.open(frames[5]));                          // a gap
    EXPECT_EQ(ends.receiver.lastReceived(), 5u);
}

TEST(FrameSession, AlteredFramesFailAuthAndLeaveTheGenuineOneOpenable) {
    Ends ends;
    const auto frame = ends.sender.seal(text(20)).value();
    auto otherCounter = frame;
    otherCounter[9] = 7;
    std::vector<std::vector<std::uint8_t>> altered{otherCounter};
    // In this 90-byte frame these offsets hit the first ciphertext byte, one in its middle, and
    // the first and last bytes of the tag.
    for (const std::size_t at : {std::size_t{10}, std::size_t{50}, frame.size() - 16, frame.size() - 1}) {
        auto changed = frame;
        changed[at] ^= 0x01;
        altered.push_back(changed);
    }
    for (const auto& bad : altered)
        EXPECT_EQ(ends.receiver.open(bad).problem(), Problem::auth);
    // A failed frame must not move the counter. Had the copy claiming counter 7 been recorded, the
    // genuine frame with counter 0 would now be refused as a replay.
    EXPECT_FALSE(ends.receiver.lastReceived());
    EXPECT_TRUE(ends.receiver.open(frame));
}

TEST(FrameSession, AFrameForTheOtherDirectionDoesNotOpen) {
    Ends ends;
    const auto frame = ends.sender.seal(text(20)).value();
    EXPECT_EQ(ends.sender.open(frame).problem(), Problem::auth);
}

TEST(FrameCodec, PeekRefusesByTheFirstRuleThatFails) {
    auto data = [](std::size_t size) {
        std::vector<std::uint8_t> frame(size, 0);
        frame[0] = 1;
        if (size > 1) frame[1] = 3;
        return frame;
    };
    // This frame is also wrong in version, and 539 is no valid padded size, so the expected result
    // shows that the upper size limit is checked first.
    auto tooLarge = data(539);
    tooLarge[0] = 9;
    auto badKind = data(90);
    badKind[1] = 5;
    auto handshakeAsData = data(50);
    auto badVersion = data(90);
    badVersion[0] = 2;
    auto bigCounter = data(90);
    bigCounter[2] = 0x00;
    bigCounter[3] = 0x20; // 2^53
    const std::vector<std::pair<std::vector<std::uint8_t>, Problem>> cases{
        {data(1), Problem::malformed},  {tooLarge, Problem::tooLarge},        {badVersion, Problem::version},
        {data(91), Problem::malformed}, {handshakeAsData, Problem::malformed}, {badKind, Problem::kind},
        {bigCounter, Problem::counter},
    };
    for (const auto& [frame, problem] : cases)
        EXPECT_EQ(FrameCodec::peek(frame).problem(), problem) << frame.size() << " " << rawValue(problem);

    auto justBelow = data(90);
    // Bytes 2 to 9 now read 00 1F and six times FF, which is 2^53 - 1, the highest counter
    // accepted.
    justBelow[3] = 0x1F;
    std::fill(justBelow.begin() + 4, justBelow.begin() + 10, 0xFF);
    EXPECT_EQ(std::get<FrameCodec::Data>(*FrameCodec::peek(justBelow)).counter, FrameCodec::maxCounter);
}

TEST(FrameCodec, HandshakeFramesPeekAndAreNoData) {
    const auto message = Crypto::randomBytes(48);
    const auto frame = FrameCodec::handshake(FrameCodec::Kind::hs1, message).value();
    ASSERT_EQ(frame.size(), 50u);
    const auto peeked = FrameCodec::peek(frame);
    ASSERT_TRUE(peeked);
    const auto& found = std::get<FrameCodec::Handshake>(*peeked);
    EXPECT_EQ(found.kind, FrameCodec::Kind::hs1);
    EXPECT_TRUE(std::equal(found.message.begin(), found.message.end(), message.begin()));
    Ends ends;
    // A well-formed handshake frame is still refused by open, which takes data frames only.
    EXPECT_EQ(ends.receiver.open(frame).problem(), Problem::kind);
    EXPECT_FALSE(FrameCodec::handshake(FrameCodec::Kind::hs2, Crypto::randomBytes(47)));
    EXPECT_EQ(rawValue(Problem::tooLarge), "too_large");
}

} // namespace
} // namespace pelorix
