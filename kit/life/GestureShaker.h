#pragma once
// A back-and-forth detector over a set of zones: the tickle, the scratch and the tease count the
// cursor's reversals inside their zones within a time window.
#include "core/GestureSample.h"
#include "life/GestureAxis.h"
#include "life/GesturesTable.h"

#include <cstddef>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace pelorix::Brain::Gestures {

struct Shaker {
    // The thresholds a shaker reads, not-a-number when absent (the grace then counts as 0 and the
    // longest stroke as unbounded).
    struct Limits {
        double graceSeconds = 0;
        double minStroke = std::numeric_limits<double>::quiet_NaN();
        double maxStroke = std::numeric_limits<double>::infinity();
        double windowSeconds = std::numeric_limits<double>::quiet_NaN();
        static Limits of(const Thresholds& thresholds);
    };

    // Reversal times kept at most: without a window they would pile up for as long as the cursor
    // shakes, and a count this high already meets any gesture.
    static constexpr std::size_t mostTimes = 256;

    std::vector<std::string> zones;
    Axis x, y;
    std::deque<double> times;
    double lastIn = std::numeric_limits<double>::quiet_NaN();

    Shaker() = default;
    explicit Shaker(std::vector<std::string> zoneIds) : zones(std::move(zoneIds)) {}

    void reset();
    // The number of reversals inside the window after this sample, 0 while idle.
    double push(const Sample& s, const Sample* prev, const Limits& limits);
    double push(const Sample& s, const Sample* prev, const Thresholds& thresholds) {
        return push(s, prev, Limits::of(thresholds));
    }

    friend bool operator==(const Shaker&, const Shaker&) = default;
};

} // namespace pelorix::Brain::Gestures
