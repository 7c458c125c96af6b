/*
 * Bridges the gap between a lease running out and the stage's next answer. Only decide() changes
 * the state; the other methods work out from it when to look again.
 */
#include "pet/ClickThrough.h"

#include <algorithm>
#include <limits>

namespace pelorix {

bool ClickThrough::lapsed(const ClickLease& lease, double now) const {
    return taking && !lease.isTaking(now) && lease.expiresAt && now >= *lease.expiresAt;
}

std::optional<bool> ClickThrough::decide(const ClickLease& lease, double now, std::optional<double> asked) {
    const auto waitsUntil = [&](std::optional<double> since) { return since && now < *since + lease.duration; };
    // lapsed() needs `taking`, so a wait can prolong taking but never start it. Asked at 10 with a
    // duration of 1, it holds until just before 11.
    const bool held = lapsed(lease, now) && (waitsUntil(asked) || waitsUntil(askedAgain));
    const bool next = lease.isTaking(now) || held;
    if (!next) askedAgain.reset();
    if (next == taking) return std::nullopt;
    taking = next;
    return next;
}

std::optional<double> ClickThrough::endsAt(const ClickLease& lease, double now, std::optional<double> asked) const {
    if (!taking || lease.pressed || !lease.expiresAt) return std::nullopt;
    if (!lapsed(lease, now)) return *lease.expiresAt;
    double end = *lease.expiresAt;
    // The later wait counts, matching the either-or in decide(), and an older one cannot pull the
    // end before the lease's own.
    for (const auto since : {asked, askedAgain})
        if (since) end = std::max(end, *since + lease.duration);
    return end;
}

double ClickThrough::expiresIn(const ClickLease& lease, double now, std::optional<double> asked) const {
    if (const auto end = endsAt(lease, now, asked)) return std::max(0.0, *end - now);
    return std::numeric_limits<double>::infinity();
}

} // namespace pelorix
