#include "activities/LevelUp.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

LevelUp::Ring LevelUp::ring{72, 9, 0.8, 3.6};

double LevelUp::seconds(Phase phase) {
    return phase == Phase::glow ? 1.8 : 1.6;
}

void LevelUp::start(Phase p, double now) {
    phase = p;
    began = now;
}

std::optional<LevelUp::Frame> LevelUp::at(double now) {
    if (!phase) return std::nullopt;
    const double raw = (now - began) / seconds(*phase);
    // A clock that is not a number shows the start rather than a ring drawn from not-a-number.
    const double progress = std::isnan(raw) ? 0 : std::clamp(raw, 0.0, 1.0);
    Frame frame{*phase, progress, *phase == Phase::glow, progress >= 1};
    if (frame.done) phase.reset();
    return frame;
}

} // namespace pelorix::Brain
