#pragma once
// This computer's side of one pairing room: commit to our keys and a fresh secret, reveal the
// secret only once the other side's commitment is held, derive the four-picture safety code both
// screens show, and, once the user said the pictures match, sign the transcript. The relay hands
// each side the pair id and the other's signature when both confirmed. A plain value: it takes the
// room socket's texts and answers what to send, show or store.
#include "pairing/Identity.h"
#include "pairing/PairRecord.h"
#include "pairing/Wire.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pelorix {

class PairingFlow {
  public:
    using Bytes = std::vector<std::uint8_t>;
    enum class Phase { opening, welcomed, committed, comparing, confirmed, done };

    struct Send {
        std::string text;
        friend bool operator==(const Send&, const Send&) = default;
    };
    struct ShowCode {
        std::array<int, 4> code{};
        Bytes digest;
        friend bool operator==(const ShowCode&, const ShowCode&) = default;
    };
    struct Paired {
        PairRecord record;
        friend bool operator==(const Paired&, const Paired&) = default;
    };
    struct Closed {
        std::string reason;
        friend bool operator==(const Closed&, const Closed&) = default;
    };
    using Output = std::variant<Send, ShowCode, Paired, Closed>;
    using Outputs = std::vector<Output>;

    // Absent unless the room token and the reveal secret are 32 bytes each.
    static std::optional<PairingFlow> make(Identity identity, std::span<const std::uint8_t> token,
                                           std::span<const std::uint8_t> r);

    // The room socket opened: "hello" while still opening.
    Outputs opened();
    Outputs received(std::string_view text);
    // The user's answer on the pictures, with the digest held for them.
    Outputs consent(bool yes, std::span<const std::uint8_t> digest);
    // Ends the flow as declined (telling the relay once it welcomed us).
    Outputs cancel();
    Outputs connectionLost();

    Phase phase() const { return phase_; }
    std::optional<Wire::Role> role() const { return role_; }
    const std::optional<Wire::Side>& partner() const { return partner_; }
    const Bytes& transcript() const { return transcript_; }
    const Bytes& digest() const { return digest_; }

  private:
    PairingFlow(Identity identity, Bytes token, Bytes r)
        : identity_(std::move(identity)), token_(std::move(token)), r_(std::move(r)) {}
    Outputs fail(std::string reason, bool decline);
    Outputs end(std::string reason);
    Outputs reveal(std::span<const std::uint8_t> r);
    Outputs paired(std::span<const std::uint8_t> pair, std::span<const std::uint8_t> signature);

    Identity identity_;
    Bytes token_;
    Bytes r_;
    Phase phase_ = Phase::opening;
    std::optional<Wire::Role> role_;
    std::optional<Wire::Side> partner_;
    Bytes transcript_;
    Bytes digest_;
};

} // namespace pelorix
