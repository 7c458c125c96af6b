#pragma once
// The lights the pet is drawn under wherever it is drawn (the stage, the content tools): a key light
// from the upper left front and a sky-and-ground hemisphere, in linear colours.
#include "draw/Node.h"
#include "model/Math.h"

namespace pelorix::draw {

struct Hemisphere {
    Vec3d sky, ground;
    double intensity;
};
inline constexpr Hemisphere hemisphere{{1, 1, 1},
                                       {0.1946178304415758, 0.1589608350608804, 0.13286832155381798},
                                       1.8};
struct KeyLight {
    double intensity;
    Vec3d from;
};
inline constexpr KeyLight keyLight{2.2, {-1, 1.6, 2}};

// Adds the key light and the hemisphere (an ambient light and two opposed directional lights, the
// lower one taking light away) to the scene as nodes named "key" and "hemisphere…".
void addStageLights(Node& scene);

} // namespace pelorix::draw
