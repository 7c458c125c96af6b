#pragma once
// The protocol engine of the paired link: proves this computer's identity to the relay, learns
// whether it was admitted and whether the partner is there, runs the KK handshake with the partner
// over the relay's binary frames, opens the partner's messages and seals ours, and carries kept
// posts for an absent partner and the signed unpairing. A plain value without input or output: it
// takes the relay's texts and frames and answers what to send and what happened; the caller hands
// it 32 fresh random bytes with every input for when it must make an ephemeral key.
#include "pairing/FrameSession.h"
#include "pairing/Identity.h"
#include "pairing/NoiseHandshake.h"
#include "pairing/PairRecord.h"
#include "pairing/PartnerMessage.h"
#include "pairing/RelayMessage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pelorix {

class PairChannel {
  public:
    using Bytes = std::vector<std::uint8_t>;

    // The relay admitted this connection; whether the partner is connected too.
    struct Ready {
        bool partnerHere = false;
        friend bool operator==(const Ready&, const Ready&) = default;
    };
    struct PartnerHere {
        bool here = false;
        friend bool operator==(const PartnerHere&, const PartnerHere&) = default;
    };
    struct Message {
        PartnerMessage message;
        friend bool operator==(const Message&, const Message&) = default;
    };
    struct Ignored {
        std::string reason;
        friend bool operator==(const Ignored&, const Ignored&) = default;
    };
    // An input was refused; the reason names what.
    struct Dropped {
        std::string reason;
        friend bool operator==(const Dropped&, const Dropped&) = default;
    };
    // The partner's signed unpairing, at its time in seconds.
    struct PartnerUnpaired {
        std::uint64_t at = 0;
        friend bool operator==(const PartnerUnpaired&, const PartnerUnpaired&) = default;
    };
    struct Refused {
        std::string code;
        std::optional<std::string> limit;
        std::optional<std::int64_t> retrySeconds;
        friend bool operator==(const Refused&, const Refused&) = default;
    };
    // A kept post delivered and opened; it is acknowledged (got) once the owner has kept it.
    struct Kept {
        std::string id;
        PartnerMessage message;
        Bytes ephemeral;
        friend bool operator==(const Kept&, const Kept&) = default;
    };
    struct Posted {
        std::string id;
        friend bool operator==(const Posted&, const Posted&) = default;
    };
    struct Secure {
        friend bool operator==(const Secure&, const Secure&) = default;
    };
    struct CannotReach {
        friend bool operator==(const CannotReach&, const CannotReach&) = default;
    };
    struct VersionUnsupported {
        friend bool operator==(const VersionUnsupported&, const VersionUnsupported&) = default;
    };
    using Event = std::variant<Ready, PartnerHere, Message, Ignored, Dropped, PartnerUnpaired, Refused, Kept, Posted,
                               Secure, CannotReach, VersionUnsupported>;

    struct Send {
        std::string text;
        friend bool operator==(const Send&, const Send&) = default;
    };
    struct SendFrame {
        Bytes frame;
        friend bool operator==(const SendFrame&, const SendFrame&) = default;
    };
    using Output = std::variant<Send, SendFrame, Event>;
    using Outputs = std::vector<Output>;

    PairChannel(PairRecord record, Identity identity) : record_(std::move(record)), identity_(std::move(identity)) {}

    // Unauthenticated, without a handshake or a session: every connection starts so.
    void reset();

    Outputs received(std::string_view text, std::span<const std::uint8_t> ephemeral);
    Outputs receivedFrame(std::span<const std::uint8_t> frame, std::span<const std::uint8_t> ephemeral);

    // The data frame carrying the message in the live session (the send counter advances), or
    // absent without a session.
    std::optional<Bytes> seal(const PartnerMessage& message);

    // A gift or letter sealed for the partner: the "post" text and the item's id. Only once the
    // relay admitted us and said it keeps items for this pair.
    std::optional<std::pair<std::string, std::string>> post(const PartnerMessage& message,
                                                             std::span<const std::uint8_t> ephemeral) const;
    // The "got" text acknowledging an item id (32 lowercase hex digits).
    std::optional<std::string> got(std::string_view id) const;
    // The signed "unpair" text for a time in seconds below 2^53; only once admitted.
    std::optional<std::string> unpair(std::uint64_t at) const;

    const PairRecord& record() const { return record_; }
    const Identity& identity() const { return identity_; }
    // How many kept items the relay can hold for this pair (its capacity, not what it holds now),
    // from "ready"; absent when it keeps none.
    std::optional<std::int64_t> keeps() const { return keeps_; }
    bool admitted() const { return admitted_; }
    bool isSecure() const { return session_.has_value(); }
    bool handshaking() const { return handshake_.has_value(); }

  private:
    Outputs startHandshake(std::span<const std::uint8_t> ephemeral);
    Outputs challenge(const RelayMessage& message);
    Outputs item(const RelayMessage& message);
    Outputs unpaired(const RelayMessage& message);
    Outputs handshakeAnswer(const std::array<std::uint8_t, 48>& message);
    Outputs handshakeOpening(const std::array<std::uint8_t, 48>& message, std::span<const std::uint8_t> ephemeral);

    PairRecord record_;
    Identity identity_;
    std::optional<NoiseHandshake> handshake_;
    std::optional<FrameSession> session_;
    bool admitted_ = false;
    std::optional<std::int64_t> keeps_;
};

} // namespace pelorix
