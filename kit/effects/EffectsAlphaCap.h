#pragma once
// The highest opacity of a burst particle or a smoke puff: the drawing side multiplies each
// particle's alpha by it, and the smoke builds it into its own opacity.
namespace pelorix::Brain {

inline constexpr double effectsAlphaCap = 0.45;

} // namespace pelorix::Brain
