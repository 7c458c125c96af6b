/*
 * One counter, atOnce_, grows by one for a timely handshake and is halved through cut for a late
 * or expired one whose address was not crowded; settle then trims it towards twice the recent
 * peak.
 */
#include "Admission.h"

#include <algorithm>

namespace pelorix::relay {

Admission::Admission(int most, std::int64_t deadlineMs)
    : most_(std::max(1, most)), slowMs_(std::max<std::int64_t>(1, deadlineMs / 4)),
      atOnce_(std::min(most_, startAtOnce)) {}

int Admission::share() const { return std::max(1, atOnce_ / sharePart); }

void Admission::done(std::int64_t tookMs, std::int64_t now, bool crowded) {
    if (tookMs >= slowMs_) {
        if (!crowded) cut(now);
        return;
    }
    atOnce_ = std::min(most_, atOnce_ + 1);
}

void Admission::expired(std::int64_t now, bool crowded) {
    if (!crowded) cut(now);
}

void Admission::cut(std::int64_t now) {
    // Those begun before a cut end late too: one cut per slow stretch, as they drain.
    if (cutBefore_ && now - cutAt_ < slowMs_) return;
    cutBefore_ = true;
    cutAt_ = now;
    // From 64 repeated cuts give 32, 16 and 8; with most_ at 5 the floor is 5, so it stays within
    // most_.
    atOnce_ = std::max(std::min(most_, fewestAtOnce), atOnce_ / 2);
}

void Admission::settle(int busiest) {
    atOnce_ = std::min(atOnce_, std::max(std::min(most_, startAtOnce), 2 * busiest));
}

} // namespace pelorix::relay
