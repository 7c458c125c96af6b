/*
 * Turns plaintexts into numbered data frames and back, with a separate key and counter for each
 * direction. The version, kind and counter bytes travel in the clear but enter the tag as
 * associated data, so changing one of them makes opening fail.
 */
#include "pairing/FrameSession.h"

#include "pairing/FrameCrypto.h"
#include "pairing/WireBytes.h"

namespace pelorix {

std::optional<std::vector<std::uint8_t>> FrameSession::seal(std::span<const std::uint8_t> plaintext) {
    if (sent_ > FrameCodec::maxCounter) return std::nullopt;
    const auto padded = FrameCodec::pad(plaintext);
    if (!padded) return std::nullopt;
    std::vector<std::uint8_t> frame{FrameCodec::versionByte, static_cast<std::uint8_t>(FrameCodec::Kind::data)};
    const auto counter = WireBytes::u64be(sent_);
    frame.insert(frame.end(), counter.begin(), counter.end());
    const auto sealed = FrameCrypto::seal(sendKey_.bytes(), sent_, frame, *padded);
    if (!sealed) return std::nullopt;
    frame.insert(frame.end(), sealed->begin(), sealed->end());
    // Counts only finished frames, so a refused plaintext uses up no number.
    ++sent_;
    return frame;
}

Result<std::vector<std::uint8_t>, FrameCodec::Problem> FrameSession::open(std::span<const std::uint8_t> frame) {
    const auto peeked = FrameCodec::peek(frame);
    if (!peeked) return fail(peeked.problem());
    const auto* data = std::get_if<FrameCodec::Data>(&*peeked);
    if (!data) return fail(FrameCodec::Problem::kind);
    // Gaps are fine: after 5, counter 9 opens, and 7 is then refused.
    if (lastReceived_ && data->counter <= *lastReceived_) return fail(FrameCodec::Problem::replay);
    auto plaintext = FrameCrypto::open(receiveKey_.bytes(), data->counter, frame.first(FrameCodec::header),
                                       frame.subspan(FrameCodec::header));
    if (!plaintext) return fail(FrameCodec::Problem::auth);
    // Moved only once the tag has verified; a forged high counter would otherwise shut out the
    // genuine frames after it.
    lastReceived_ = data->counter;
    return std::move(*plaintext);
}

} // namespace pelorix
