#include "pet/ClickThrough.h"

#include <algorithm>
#include <limits>

namespace pelorix {

std::optional<bool> ClickThrough::decide(const ClickLease& lease, double now) {
    const bool next = lease.isTaking(now);
    if (next == taking) return std::nullopt;
    taking = next;
    return next;
}

double ClickThrough::expiresIn(const ClickLease& lease, double now) const {
    if (taking && !lease.pressed && lease.expiresAt) return std::max(0.0, *lease.expiresAt - now);
    return std::numeric_limits<double>::infinity();
}

} // namespace pelorix
