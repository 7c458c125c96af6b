#include "activities/LadderClock.h"

#include "activities/Ladder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pelorix::Brain::Ladder {

Clock::Clock(double now, Random random) : random_(std::move(random)) {
    draw(std::isfinite(now) ? now : 0);
}

void Clock::draw(double now) {
    // A source that strays outside [0, 1) still gives a due time within the interval.
    const double r = random_ ? Brain::clamp(random_(), 0, 1) : 0;
    dueAt_ = now + every.min + (every.max - every.min) * r;
}

bool Clock::due(double now, bool can) {
    // A clock that is not a finite time never makes every call due.
    if (!can || !std::isfinite(now) || dueAt_ > now) return false;
    draw(now);
    return true;
}

void Clock::reset(double now) {
    if (std::isfinite(now)) draw(now);
}

double Clock::left(double now) const {
    return std::max(0.0, dueAt_ - now);
}

} // namespace pelorix::Brain::Ladder
