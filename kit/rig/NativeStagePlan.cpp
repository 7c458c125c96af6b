/*
 * Maps a pet's state and placement to what the stage shows, how often it draws and where the model
 * stands, keeping nothing between calls.
 */
#include "rig/NativeStagePlan.h"

namespace pelorix::NativeStagePlan {

std::optional<std::string> slot(PetState state, bool walking) {
    switch (state) {
    case PetState::hidden:
        return std::nullopt;
    case PetState::asleepIdle:
    case PetState::asleepPresent:
        return "sleep";
    case PetState::idle:
    case PetState::active:
        break;
    }
    return walking ? "walk" : "idle";
}

int framesPerSecond(PetState state, bool walking, bool stepped) {
    switch (state) {
    case PetState::hidden:
    case PetState::asleepIdle:
        return 0;
    case PetState::asleepPresent:
        return stepped ? 0 : 30;
    case PetState::idle:
        return stepped ? 5 : 30;
    case PetState::active:
        break;
    }
    if (stepped) return 30;
    return walking ? 60 : 45;
}

Feet feet(const WorldPlacement& p, bool walking) {
    const double side = p.facing > 0 ? 1 : p.facing < 0 ? -1 : 0;
    // Turns the downward y into a height above the window's bottom: rect.y 100, rect.h 200 and
    // feetY 290 give 200 - 190 = 10. A facing of 0 gives no turn.
    return {p.feetX - p.rect.x, p.rect.h - (p.feetY - p.rect.y), side * (walking ? turnWalking : turnStanding)};
}

double unit(double petHeight, double modelHeight) {
    return modelHeight > 0 ? petHeight / modelHeight : 1;
}

} // namespace pelorix::NativeStagePlan
