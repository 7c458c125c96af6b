#pragma once
// The breath of fire as the GPU draws it: one 12-float record per live point of the flame's pool
// (tongues, sparks and the glow at the mouth), one instanced quad each.
//
// Point, 12 floats: x, y, z (scene points); width (share of the pet's height); age (0 … 1), kind
// (0 tongue, 0.25 landed tongue, 1 spark, 2 glow), stretch, cool; direction x, y, z; 0.
#include <vector>

namespace pelorix::Brain {

class Flame;

namespace FlamePoints {

inline constexpr int floats = 12;

// Fills out with the points whose age is below 1, in pool order.
void fill(const Flame& flame, std::vector<float>& out);

} // namespace FlamePoints
} // namespace pelorix::Brain
