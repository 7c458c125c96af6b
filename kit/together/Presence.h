#pragma once
// Presence answers two questions for the Together controller: should this application be connected
// to its partner at all, and with which status (`PresencePolicy`, which keeps the user reachable
// for five minutes after the pet falls asleep); and what the partner's side looks like now
// (`PartnerPresence`, from the partner channel's events). Plain values; times are milliseconds of the
// owner's monotonic clock.
#include "pairing/PairChannel.h"
#include "platform/RawEnum.h"

#include <cstdint>
#include <optional>
#include <variant>

namespace pelorix {

struct PresenceInputs {
    bool multiplayer = false;
    bool paired = false;
    bool appearAway = false;
    bool paused = false;
    bool locked = false;
    bool macAsleep = false;
    bool petAsleep = false;
    friend bool operator==(const PresenceInputs&, const PresenceInputs&) = default;
};

class PresencePolicy {
  public:
    // How long the user stays reachable after the pet fell asleep.
    static constexpr std::int64_t asleepLingerMs = 300000;

    enum class Status { here, asleep };
    struct Connected {
        Status status = Status::here;
        friend bool operator==(const Connected&, const Connected&) = default;
    };
    struct Offline {
        friend bool operator==(const Offline&, const Offline&) = default;
    };
    using Decision = std::variant<Connected, Offline>;

    Decision decide(const PresenceInputs& inputs, std::int64_t at);

    const std::optional<std::int64_t>& asleepSince() const { return asleepSince_; }
    const std::optional<std::int64_t>& nextWake() const { return nextWake_; }

    friend bool operator==(const PresencePolicy&, const PresencePolicy&) = default;

  private:
    std::optional<std::int64_t> asleepSince_;
    std::optional<std::int64_t> nextWake_;
};

struct PartnerPresence {
    enum class Shown { here, asleep, offline, unknown, cannotReach };

    bool connected = false;
    bool partnerHere = false;
    bool asleep = false;
    bool unknownPair = false;

    void apply(const PairChannel::Event& event);
    // The link was closed by this side.
    void disconnected();
    Shown shown() const;

    friend bool operator==(const PartnerPresence&, const PartnerPresence&) = default;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::PresencePolicy::Status, "here", "asleep");
PELORIX_RAW_NAMES(pelorix::PartnerPresence::Shown, "here", "asleep", "offline", "unknown", "cannotReach");
