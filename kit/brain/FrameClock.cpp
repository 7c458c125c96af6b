/*
 * Each refresh first updates the measured interval, then decides on a draw by the fixed divisor,
 * by a wake from sleep, or by the due time. Callers alternate refresh and wait: wait leaves
 * backToBack and armed behind, which tell the next refresh whether its gap may be measured and
 * whether it ends a sleep.
 */
#include "brain/FrameClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix::Brain {

double FrameClock::period() const {
    if (!steady()) return interval;
    if (!(interval > 0 && measured > 0)) return 0;
    // A ratio up to 0.3 above a whole number rounds down: 22.2 ms over 16.67 ms is 1.33, less 0.3
    // is 1.03, so two refreshes.
    return std::max(1.0, std::ceil(interval / measured - 0.3)) * measured;
}

void FrameClock::measure(double now) {
    if (!backToBack || lastRefresh == 0) return;
    const double gap = now - lastRefresh;
    if (!(gap > 3 && gap < 40)) return; // a skipped refresh or a stray call is no measure
    gaps.push_back(gap);
    if (gaps.size() > maxGaps) gaps.erase(gaps.begin());
    std::vector<double> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    // Drops up to six gaps at each end as outliers yet keeps at least one: 25 gaps average the
    // middle 13.
    const std::size_t k = std::min<std::size_t>(6, (sorted.size() - 1) / 2);
    double sum = 0;
    for (std::size_t i = k; i < sorted.size() - k; ++i)
        sum += sorted[i];
    measured = sum / static_cast<double>(sorted.size() - 2 * k);
}

bool FrameClock::refresh(double now) {
    measure(now);
    lastRefresh = now;
    const bool wasArmed = armed;
    armed = false;

    if (interval == 0) return false;

    if (every != 0) {
        // Half a refresh of slack absorbs jitter: with every 2 at 16 ms, a draw needs 24 ms, not
        // 32.
        if (lastDraw != 0 && now - lastDraw < (every - 0.5) * measured) return false;
        lastDraw = now;
        due = now + period();
        return true;
    }

    const double halfRefresh = measured / 2;
    if (wasArmed) {
        if (!steady()) {
            due = (now > due + halfRefresh ? now : due) + interval;
        } else if (now >= wokeAt || now > due + halfRefresh) {
            due = now + period();
        } else {
            // Keep the next frame on the refresh grid.
            due = now + std::floor((due + period() - now) / measured + 0.5) * measured;
        }
        lastDraw = now;
        return true;
    }

    if (now < due - halfRefresh) return false;
    // Before the measurement is steady, adding to due instead of now keeps the average rate.
    if (steady())
        due = now + period();
    else
        due = (now > due + halfRefresh ? now : due) + interval;
    lastDraw = now;
    return true;
}

double FrameClock::wait(double now) {
    backToBack = false;
    armed = false;
    if (interval == 0) return std::numeric_limits<double>::infinity();
    if (every != 0 || !steady()) {
        backToBack = true;
        return 0;
    }
    // Wakes half a refresh and 1 ms early: due 100, measured 16, now 50 gives 41 ms.
    const double w = due - measured / 2 - now - 1;
    if (w > measured) {
        armed = true;
        wokeAt = now + w;
        return w;
    }
    backToBack = true;
    return 0;
}

void FrameClock::hold(double now) {
    armed = false;
    if (interval == 0 || every != 0) return;
    due += period();
    // Drops the backlog once due lies a whole period behind.
    if (due <= now - period()) due = now + period();
}

void FrameClock::setRate(double fps, double now) {
    const double next = fps > 0 ? 1000 / fps : 0;
    if (next != interval) {
        interval = next;
        due = now;
    }
}

void FrameClock::setEvery(double n) {
    every = n >= 1 ? std::floor(n) : 0;
}

double FrameClock::fps() const {
    if (interval == 0) return 0;
    if (every != 0) return 1000 / (every * measured);
    if (!steady()) return 1000 / interval;
    return 1000 / period();
}

} // namespace pelorix::Brain
