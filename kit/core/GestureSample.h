#pragma once
// One cursor sample as the stage hands it to the gesture recognizer, in the pet window's points.
#include <deque>
#include <optional>
#include <string>

namespace pelorix::Brain::Gestures {

struct Sample {
    double t = 0; // seconds
    double x = 0;
    double y = 0;
    std::string zone = "none";
    std::optional<double> mouth;    // distance to the mouth zone; absent when the character has none
    std::optional<double> head;     // distance to the head
    std::optional<double> face;     // distance to the nearest zone of the "face" list
    std::optional<bool> grounded;   // false while falling, carried or flying; absent when untold
    friend bool operator==(const Sample&, const Sample&) = default;
};

// The recognizer's recent samples, oldest first, the current one last.
using History = std::deque<Sample>;

} // namespace pelorix::Brain::Gestures
