#pragma once
// How often the native stage draws: smoothly while the pet is awake and moving, slowly or not at all
// while it sleeps or is hidden, less under low power or heat, and at the full walking rate while it
// walks.
#include "platform/RawEnum.h"
#include "protocol/Kinds.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace pelorix::Brain {

struct FramePolicy {
    enum class PetState { active, idle, asleepPresent, asleepIdle, hidden };

    // Target frames per second by state, normally and under low power or raised thermal pressure.
    static constexpr std::array<double, 5> rows{45, 30, 30, 0, 0};
    static constexpr std::array<double, 5> stepped{30, 5, 0, 0, 0};
    static constexpr double locomotionFps = 60;
    static constexpr double maxPixelRatio = 2;
    static constexpr double stillPx = 0.5;

    struct Cadence {
        double every = 0; // draw on every n-th refresh; 0 draws nothing
        double fps = 0;
        friend bool operator==(const Cadence&, const Cadence&) = default;
    };

    // An unknown state name gives 0.
    static double targetFps(std::string_view state, bool lowPower, bool thermalRaised);
    // No frames for a state that is unknown (absent).
    static double targetFps(std::optional<pelorix::PetState> state, bool lowPower, bool thermalRaised);
    static double walkTargetFps(std::string_view state, bool lowPower, bool thermalRaised);
    // The divisor of the refresh rate nearest to a target rate, rounded up (steady) or down (even).
    static Cadence steadyCadence(double fps, double refreshMs);
    static Cadence evenCadence(double fps, double refreshMs);
    static double pixelRatio(double ratio);
    // Movement in points below half a device pixel counts as still.
    static double stillPoints(double ratio);
};

} // namespace pelorix::Brain

PELORIX_RAW_NAMES(pelorix::Brain::FramePolicy::PetState, "active", "idle", "asleepPresent", "asleepIdle",
                  "hidden");
