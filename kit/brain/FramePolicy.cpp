/*
 * Turns a pet state into a target rate, and a target rate into a whole number of refreshes per
 * draw, with helpers that bound the device pixel ratio.
 */
#include "brain/FramePolicy.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain {

double FramePolicy::targetFps(std::string_view state, bool lowPower, bool thermalRaised) {
    const auto known = fromRaw<PetState>(state);
    if (!known) return 0;
    const auto i = static_cast<std::size_t>(*known);
    return lowPower || thermalRaised ? stepped[i] : rows[i];
}

double FramePolicy::targetFps(std::optional<pelorix::PetState> state, bool lowPower, bool thermalRaised) {
    return state ? targetFps(rawValue(*state), lowPower, thermalRaised) : 0;
}

double FramePolicy::walkTargetFps(std::string_view state, bool lowPower, bool thermalRaised) {
    const double target = targetFps(state, lowPower, thermalRaised);
    // Only the full 45 is raised to 60; a target already lowered to 30 by power or heat stays.
    if (state == "active" && target == rows[static_cast<std::size_t>(PetState::active)]) return locomotionFps;
    return target;
}

FramePolicy::Cadence FramePolicy::steadyCadence(double fps, double refreshMs) {
    if (!(fps > 0 && refreshMs > 0)) return {};
    // Same 0.3 tolerance as FrameClock::period: 45 fps at 60 Hz gives every 2, so 30 fps.
    const double every = std::max(1.0, std::ceil(1000 / fps / refreshMs - 0.3));
    return {every, 1000 / (refreshMs * every)};
}

FramePolicy::Cadence FramePolicy::evenCadence(double fps, double refreshMs) {
    if (!(fps > 0 && refreshMs > 0)) return {};
    // The 0.1 forgives a slightly slow display: 59 Hz for 30 fps is 1.97, which still gives 2.
    const double every = std::max(1.0, std::floor(1000 / refreshMs / fps + 0.1));
    return {every, 1000 / refreshMs / every};
}

double FramePolicy::pixelRatio(double ratio) {
    return ratio > 0 && std::isfinite(ratio) ? std::min(ratio, maxPixelRatio) : 1;
}

double FramePolicy::stillPoints(double ratio) {
    return ratio > 0 && std::isfinite(ratio) ? stillPx / std::min(ratio, maxPixelRatio) : stillPx;
}

} // namespace pelorix::Brain
