/*
 * Adds up idle seconds from check to check while a load is pending; begin starts the sum and end
 * stops it.
 */
#include "pet/ReadyWait.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

void ReadyWait::begin(double now) {
    waited = 0;
    lastAt = now;
}

void ReadyWait::end() {
    waited = 0;
    lastAt.reset();
}

bool ReadyWait::overdue(double now, bool working, double every) {
    if (!lastAt) return false;
    // With checks every 1 s, a 60 s gap adds 2 s; an unusable interval adds nothing.
    const double longest = std::isfinite(every) && every > 0 ? 2 * every : 0.0;
    const double step = std::isfinite(now) ? std::clamp(now - *lastAt, 0.0, longest) : 0.0;
    if (std::isfinite(now)) lastAt = std::max(*lastAt, now);
    if (!working) waited += step;
    return waited >= limit;
}

} // namespace pelorix
