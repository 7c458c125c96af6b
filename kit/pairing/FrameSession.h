#pragma once
// The two transport keys of one live session with its counters: turns a plaintext of up to 512
// bytes into a data frame and a data frame back into its plaintext, refusing anything replayed,
// reordered, altered or malformed. A refused frame changes nothing, so the genuine one still opens.
// The counter is both the replay guard and the nonce, so no nonce is ever used twice under a key.
#include "pairing/FrameCodec.h"
#include "pairing/SecretKey.h"
#include "platform/Result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pelorix {

class FrameSession {
  public:
    FrameSession(const SecretKey& send, const SecretKey& receive, const std::array<std::uint8_t, 32>& hash)
        : sendKey_(send), receiveKey_(receive), handshakeHash_(hash) {}

    // The data frame, or absent for an empty or too long plaintext or a counter beyond the cap.
    std::optional<std::vector<std::uint8_t>> seal(std::span<const std::uint8_t> plaintext);
    // The padded plaintext, trailing spaces included, or the problem; only success moves the
    // receiving counter.
    Result<std::vector<std::uint8_t>, FrameCodec::Problem> open(std::span<const std::uint8_t> frame);

    const std::array<std::uint8_t, 32>& handshakeHash() const { return handshakeHash_; }
    std::uint64_t sent() const { return sent_; }
    std::optional<std::uint64_t> lastReceived() const { return lastReceived_; }

  private:
    SecretKey sendKey_;
    SecretKey receiveKey_;
    std::array<std::uint8_t, 32> handshakeHash_;
    std::uint64_t sent_ = 0;
    std::optional<std::uint64_t> lastReceived_;
};

} // namespace pelorix
