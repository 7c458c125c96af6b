#pragma once
// One step of a built scene timeline: when it starts, how long it lasts, and for moves and turns
// where the pet goes and which way it then looks (positions in pet heights on the scene's axis).
#include "scenes/Step.h"

#include <optional>

namespace pelorix::Brain::Scenes {

struct Entry {
    struct Path {
        double from = 0;
        double to = 0;
        friend bool operator==(const Path&, const Path&) = default;
    };

    double at = 0;
    double seconds = 0;
    Step step;
    // For a move: where it starts and ends, and the seconds actually spent moving.
    std::optional<Path> x;
    std::optional<double> travel;
    // For a move or a turn: +1 looking toward positive x, -1 the other way.
    std::optional<double> facing;

    friend bool operator==(const Entry&, const Entry&) = default;
};

} // namespace pelorix::Brain::Scenes
