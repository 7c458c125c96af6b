#pragma once
// A light carried by a node. Intensity 1000 lights a white surface facing it to full brightness; a
// negative intensity takes light away. A directional light shines along its node's -z axis.
#include "model/Math.h"

namespace pelorix::draw {

struct Light {
    enum class Kind { ambient, directional };

    Kind kind = Kind::directional;
    Vec3f color{1, 1, 1}; // linear
    float intensity = 1000;
};

} // namespace pelorix::draw
