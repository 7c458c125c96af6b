#pragma once
// The level-up show: the pet glows before it grows, then the grown pet arrives. The stage starts a
// phase when the shell asks and reads one frame per drawn frame until the phase is done.
#include "platform/RawEnum.h"

#include <array>
#include <optional>

namespace pelorix::Brain {

struct LevelUp {
    enum class Phase { glow, arrive };

    struct Frame {
        Phase phase = Phase::glow;
        double progress = 0; // 0 to 1
        bool grows = false;
        bool done = false;
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    struct Ring {
        int count;
        double size, wide, spin;
    };

    // Seconds of a phase.
    static double seconds(Phase phase);
    // The drawing of the level ring; the brain does not read it.
    static Ring ring;

    std::optional<Phase> phase;
    double began = 0; // stage clock seconds

    void start(Phase p, double now);
    // The frame at a time, or none when no phase runs; the frame that completes the phase ends it.
    std::optional<Frame> at(double now);
    void stop() { phase.reset(); }
    bool active() const { return phase.has_value(); }

    friend bool operator==(const LevelUp&, const LevelUp&) = default;
};

} // namespace pelorix::Brain

PELORIX_RAW_NAMES(pelorix::Brain::LevelUp::Phase, "glow", "arrive");
