#pragma once
// Constants and pure functions of the native stage: the slot to show and the frame rate for a pet
// state, where the feet stand in the pet window with the turn toward the facing side, and the scale
// that fits a model to the pet's height.
#include "protocol/Kinds.h"
#include "protocol/World.h"

#include <optional>
#include <string>

namespace pelorix::NativeStagePlan {

inline constexpr double turnStanding = 0.5; // radians a standing pet turns toward its facing side
inline constexpr double turnWalking = 1.25; // the same for a walking pet

// "sleep", "idle" or "walk"; nothing while hidden.
std::optional<std::string> slot(PetState state, bool walking);
// Whole frames a second; 0 stops the continuous drawing. `stepped` when the system asks to save energy.
int framesPerSecond(PetState state, bool walking, bool stepped);

struct Feet {
    double x = 0;
    double y = 0; // from the window's bottom edge, upward
    double yaw = 0;
    friend bool operator==(const Feet&, const Feet&) = default;
};
Feet feet(const WorldPlacement& placement, bool walking);

// petHeight / modelHeight, or 1 for a model without height.
double unit(double petHeight, double modelHeight);

} // namespace pelorix::NativeStagePlan
