#pragma once
// Counts, display frame by display frame, how the native stage kept pace while the pet walked: walking
// frames, late frames, frames whose step the brain clamps, the largest gap, and up to eight detailed
// hitches for diagnostics. Times are milliseconds from the caller's clock.
#include <cstdint>
#include <vector>

namespace pelorix {

struct WalkHitches {
    static constexpr std::size_t kept = 8;
    static constexpr double clampGap = 100; // ms after which the brain clamps its step

    struct Hitch {
        std::int64_t leg = 0;
        double at = 0;  // ms since the leg began
        double gap = 0; // ms since the previous frame
        double work = 0;
        std::int64_t refreshes = 0;
        std::int64_t messages = 0;
        friend bool operator==(const Hitch&, const Hitch&) = default;
    };

    std::int64_t walkFrames = 0;
    std::int64_t walkLate = 0; // walking frames more than one and a half frame intervals late
    std::int64_t clamped = 0;
    double walkGapMax = 0;
    std::vector<Hitch> hitches;
    std::int64_t legs = 0;
    double legBegan = 0; // 0 when not walking
    double last = 0;     // 0 before the first frame

    // One display frame: its time, whether the pet walks, the walking frame rate asked for, the frame's
    // work time and the caller's two counts of the frame.
    void frame(double now, bool walking, double fps, double work, std::int64_t refreshes, std::int64_t messages);
    // The kept hitches; later late frames are recorded again.
    std::vector<Hitch> takeHitches();

    friend bool operator==(const WalkHitches&, const WalkHitches&) = default;
};

} // namespace pelorix
