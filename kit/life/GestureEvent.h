#pragma once
// One recognised gesture.
#include <optional>
#include <string>

namespace pelorix::Brain::Gestures {

struct Event {
    std::string name;
    std::string zone;
    double side = 0; // -1, 0 or 1: where a kick, slap, tail pull or throw came from or went
    std::optional<double> vx, vy; // release velocity, only for "throw"
    friend bool operator==(const Event&, const Event&) = default;
};

} // namespace pelorix::Brain::Gestures
