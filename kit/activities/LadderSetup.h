#pragma once
// What ladder climbs need of the stage: whether the ladder's model ships, and the character's climb.
#include <optional>

namespace pelorix::Brain::Ladder {

struct LadderSetup {
    bool model = true;
    double climbSpeed = 0;
    std::optional<double> climbLoop;
};

} // namespace pelorix::Brain::Ladder
