#pragma once
// The pet panel lets clicks through except over the pet. A lease keeps the panel taking clicks for
// a short time after the stage confirmed the pet under the cursor, and for as long as a press that
// began inside the lease is held (bounded, so a lost release cannot block the desktop).
#include <cstdint>
#include <optional>

namespace pelorix {

struct ClickLease {
    static constexpr double defaultDuration = 0.25;
    // A held press keeps the panel taking clicks at most this long (seconds) after it began.
    static constexpr double longestPress = 30;

    double duration = defaultDuration;
    std::optional<double> expiresAt;
    bool pressed = false;
    double pressedAt = 0;
    // Answers to samples numbered below this are stale and refused.
    std::uint64_t minSeq = 0;

    ClickLease() = default;
    // A duration that is not above 0 (or not a number) gives the default.
    explicit ClickLease(double seconds) : duration(seconds > 0 ? seconds : defaultDuration) {}

    // The stage's answer to cursor sample `seq`, taken at `sampledAt`; false when it is stale.
    bool confirm(bool hit, std::uint64_t seq, double sampledAt);
    // Ends the lease and refuses answers to samples before nextSeq.
    void drop(std::uint64_t nextSeq, bool includingPress);
    void press(double now);
    void release() { pressed = false; }
    bool isTaking(double now) const;

    friend bool operator==(const ClickLease&, const ClickLease&) = default;
};

} // namespace pelorix
