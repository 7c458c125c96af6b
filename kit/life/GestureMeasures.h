#pragma once
// How far and how fast the cursor came: the path since a time and the measure of an approach, both
// read from the recognizer's history.
#include "core/GestureSample.h"

namespace pelorix::Brain::Gestures {

struct Travel {
    double path = 0;    // length of the cursor's path since the asked time
    bool known = false; // whether the history reaches back that far
    friend bool operator==(const Travel&, const Travel&) = default;
};

struct Approach {
    double fastest = 0;      // fastest speed over a span of at least the least step
    double straightness = 0; // straight distance over path length, 0 when the path is 0
    double dx = 0;
    double dy = 0;
    double samples = 0; // samples inside the window, the current one included
    friend bool operator==(const Approach&, const Approach&) = default;
};

// The path since t0; with an empty history, nothing known.
Travel travel(const History& history, double t0);
// How the cursor arrived at the history's last sample, over the last windowSeconds, with speeds
// measured over spans of at least minStepSeconds. An empty history gives the zero measure.
Approach approachOf(const History& history, double windowSeconds, double minStepSeconds);

} // namespace pelorix::Brain::Gestures
