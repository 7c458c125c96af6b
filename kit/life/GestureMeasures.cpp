/*
 * Measures the cursor's recent movement by walking the sample history back from its newest entry
 * to a start, then adding up the steps from there. The samples must be in time order, oldest
 * first.
 */
#include "life/GestureMeasures.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace pelorix::Brain::Gestures {

namespace {
double distance(const Sample& a, const Sample& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}
} // namespace

Travel travel(const History& history, double t0) {
    if (history.empty()) return {};
    const std::size_t n = history.size();
    std::size_t start = 0;
    // Finds the newest sample at or before t0, so the step that crosses t0 counts in full: times
    // 0, 1, 2 with t0 1.5 start at 1. Index 0 is the fallback, and `known` then tells whether it
    // is old enough.
    for (std::size_t i = n - 1; i >= 1; --i)
        if (history[i].t <= t0) {
            start = i;
            break;
        }
    Travel out;
    for (std::size_t i = start + 1; i < n; ++i)
        out.path += distance(history[i - 1], history[i]);
    out.known = history[start].t <= t0;
    return out;
}

Approach approachOf(const History& history, double windowSeconds, double minStepSeconds) {
    Approach out;
    if (history.empty()) return out;
    const std::size_t last = history.size() - 1;
    const Sample& s = history[last];
    std::size_t start = last;
    while (start > 0 && history[start - 1].t >= s.t - windowSeconds - 1e-9)
        --start;
    double path = 0;
    for (std::size_t i = start + 1; i <= last; ++i) {
        path += distance(history[i - 1], history[i]);
        std::size_t j = i - 1;
        // Widens the span until it is long enough, since two samples very close in time would turn
        // a tiny move into a huge speed.
        while (history[i].t - history[j].t < minStepSeconds && j > start)
            --j;
        const double span = history[i].t - history[j].t;
        if (span >= minStepSeconds) {
            const double speed = distance(history[j], history[i]) / span;
            if (std::isnan(out.fastest) || std::isnan(speed))
                out.fastest = std::numeric_limits<double>::quiet_NaN();
            else if (speed > out.fastest)
                out.fastest = speed;
        }
    }
    out.dx = s.x - history[start].x;
    out.dy = s.y - history[start].y;
    // 30 points right and 10 back give 20 / 40 = 0.5.
    out.straightness = path == 0 ? 0 : distance(history[start], s) / path;
    out.samples = static_cast<double>(last - start + 1);
    return out;
}

} // namespace pelorix::Brain::Gestures
