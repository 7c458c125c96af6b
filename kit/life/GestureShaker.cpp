/*
 * Counts the cursor's direction reversals on two axes while it stays in the zones, forgiving short
 * excursions. A sample first passes the zone test, then feeds both axes, whose reversals put
 * timestamps into one shared queue. Samples must come in time order, because old entries are
 * dropped only from the front.
 */
#include "life/GestureShaker.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Gestures {

namespace {
double key(const Thresholds& thresholds, const char* name, double absent) {
    auto it = thresholds.find(name);
    return it == thresholds.end() ? absent : it->second;
}
} // namespace

Shaker::Limits Shaker::Limits::of(const Thresholds& thresholds) {
    return {key(thresholds, "graceSeconds", 0), key(thresholds, "minStroke", quietNaN),
            key(thresholds, "maxStroke", positiveInfinity), key(thresholds, "windowSeconds", quietNaN)};
}

void Shaker::reset() {
    x = {};
    y = {};
    times.clear();
    lastIn = quietNaN;
}

double Shaker::push(const Sample& s, const Sample* prev, const Limits& limits) {
    if (!prev) {
        reset();
        return 0;
    }
    if (std::find(zones.begin(), zones.end(), s.zone) != zones.end()) {
        const bool idle = std::isnan(lastIn);
        lastIn = s.t;
        // The sample that ends idleness only arms the detector; its movement isn't measured.
        if (idle) return 0;
    } else {
        const double gap = s.t - lastIn;
        // Negated so that the NaN gap of an idle detector resets too. With a grace of 0.3 and the
        // last inside sample at 10.0, an outside one at 10.2 still counts, one at 10.4 clears
        // everything.
        if (!(limits.graceSeconds >= gap)) {
            reset();
            return 0;
        }
    }
    // Both axes are tested, so one diagonal turn can add two entries with the same time.
    if (x.reverse(s.x - prev->x, limits.minStroke, limits.maxStroke)) times.push_back(s.t);
    if (y.reverse(s.y - prev->y, limits.minStroke, limits.maxStroke)) times.push_back(s.t);
    // With a NaN window this comparison is false and nothing expires by age; only the cap below
    // bounds the queue.
    while (!times.empty() && times.front() < s.t - limits.windowSeconds)
        times.pop_front();
    while (times.size() > mostTimes)
        times.pop_front();
    return static_cast<double>(times.size());
}

} // namespace pelorix::Brain::Gestures
