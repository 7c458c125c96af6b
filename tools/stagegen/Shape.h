#pragma once
// One smooth solid of a model's description: the signed distance to it, and what it stands for (a
// colour swatch, the bones its surface follows, how softly it melts into the solids before it).
#include "model/Math.h"

#include <string>
#include <vector>

namespace pelorix::stagegen {

struct Shape {
    enum class Kind { sphere, ellipsoid, capsule, slab, box };
    Kind kind = Kind::sphere;
    Vec3d a{}, b{}, c{}; // centre, or the ends of a capsule, or a slab's corners
    Vec3d radii{};       // an ellipsoid's or box's half sizes
    double r0 = 0, r1 = 0; // a capsule's radius at each end; a slab's or box's rounding
    double blend = 0;      // how far the solid melts into those before it
    int colour = 0;        // palette swatch
    std::vector<int> bones{}; // the bones whose segments weigh its surface
    bool paint = false;       // colours what lies inside it, adds no solid
    bool carve = false;       // cuts itself out of the solids before it
    std::string limb{};       // a limb meshes apart from the rest of the body (empty: the body)
    std::string where{};      // for refusals

    double distance(Vec3d p) const;
    // A box that holds the solid.
    Vec3d lower() const;
    Vec3d upper() const;
};

} // namespace pelorix::stagegen
