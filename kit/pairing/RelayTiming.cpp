/*
 * Turns times passed in by the caller into pings, reconnect delays, a clock offset and scene
 * starts. Liveness has at most one ping out: personActed, distrust or tick starts it, heard clears
 * it, and tick reports dead when no answer came in time. Backoff expects disconnected before next,
 * so that a long connection resets the delay first.
 */
#include "pairing/RelayTiming.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

void Liveness::heard(std::int64_t at) {
    lastHeard_ = std::max(lastHeard_, at);
    pingSentAt_.reset();
}

Liveness::Due Liveness::personActed(std::int64_t at) {
    if (pingSentAt_ || at - lastHeard_ <= silenceMs) return Due::nothing;
    pingSentAt_ = at;
    return Due::ping;
}

Liveness::Due Liveness::distrust(std::int64_t at) {
    if (pingSentAt_) return Due::nothing;
    pingSentAt_ = at;
    return Due::ping;
}

Liveness::Due Liveness::tick(std::int64_t at) {
    if (pingSentAt_) return at - *pingSentAt_ >= answerMs ? Due::dead : Due::nothing;
    if (at - lastHeard_ < idleMs) return Due::nothing;
    pingSentAt_ = at;
    return Due::ping;
}

std::int64_t Liveness::nextCheck() const {
    return pingSentAt_ ? *pingSentAt_ + answerMs : lastHeard_ + idleMs;
}

void Backoff::disconnected(std::int64_t at) {
    if (connectedAt_ && at - *connectedAt_ >= stableMs) attempt_ = 0;
    connectedAt_.reset();
}

std::int64_t Backoff::next(double random, std::int64_t retryMs) {
    // The shift stops at 6, so it stays small however many attempts fail: 1000 << 6 is 64000, cut
    // to 60000. With attempt_ at 2 the ceiling is 4000 and the delay 2000 to 4000.
    const std::int64_t ceiling = std::min(firstMs << std::min(attempt_, 6), capMs);
    const std::int64_t half = ceiling / 2;
    ++attempt_;
    const double f = std::isfinite(random) ? std::clamp(random, 0.0, 1.0) : 1.0;
    const std::int64_t delay = half + static_cast<std::int64_t>(std::trunc(static_cast<double>(half) * f));
    // A retry the relay asked for is told to every client it turned away at once: spread over a
    // quarter more, so that they do not all come back in the same moment.
    const std::int64_t retry = retryMs + static_cast<std::int64_t>(std::trunc(static_cast<double>(retryMs / 4) * f));
    return std::min(std::max(delay, retry), longestMs);
}

bool ClockOffset::sample(std::int64_t sentAt, std::int64_t partnerAt, std::int64_t receivedAt) {
    const std::int64_t rtt = receivedAt - sentAt;
    if (rtt < 0 || rtt > maxRoundTripMs) return false;
    // Takes the partner's reading as made halfway through the trip: sent 1000, received 1200,
    // partner 5100 gives 5100 - 1100 = 4000.
    offsetMs_ = partnerAt - (sentAt + rtt / 2);
    roundTripMs_ = rtt;
    return true;
}

namespace SceneTiming {

Decision decide(std::int64_t askedAt, std::int64_t delayMs, std::int64_t now) {
    const std::int64_t start = askedAt + delayMs;
    // With a start of 5000, now 4000 waits, 6500 joins 1500 late and 7001 cancels.
    if (start >= now) return {Decision::Kind::wait, start};
    const std::int64_t late = now - start;
    if (late <= lateJoinMs) return {Decision::Kind::join, late};
    return {Decision::Kind::cancel, 0};
}

} // namespace SceneTiming

} // namespace pelorix
