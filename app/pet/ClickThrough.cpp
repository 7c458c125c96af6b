#include "pet/ClickThrough.h"

#include <algorithm>
#include <limits>

namespace pelorix {

bool ClickThrough::lapsed(const ClickLease& lease, double now) const {
    return taking && !lease.isTaking(now) && lease.expiresAt && now >= *lease.expiresAt;
}

std::optional<bool> ClickThrough::decide(const ClickLease& lease, double now, std::optional<double> asked) {
    const bool held = lapsed(lease, now) && asked && now < *asked + lease.duration;
    const bool next = lease.isTaking(now) || held;
    if (next == taking) return std::nullopt;
    taking = next;
    return next;
}

std::optional<double> ClickThrough::endsAt(const ClickLease& lease, double now, std::optional<double> asked) const {
    if (!taking || lease.pressed || !lease.expiresAt) return std::nullopt;
    if (lapsed(lease, now) && asked) return std::max(*lease.expiresAt, *asked + lease.duration);
    return *lease.expiresAt;
}

double ClickThrough::expiresIn(const ClickLease& lease, double now, std::optional<double> asked) const {
    if (const auto end = endsAt(lease, now, asked)) return std::max(0.0, *end - now);
    return std::numeric_limits<double>::infinity();
}

} // namespace pelorix
