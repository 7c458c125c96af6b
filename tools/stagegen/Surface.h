#pragma once
// The surface of a set of smooth solids, meshed from their signed distance field on a regular grid
// (surface nets: one vertex per grid cell the surface crosses, pulled onto the surface, one quad per
// crossed grid edge, split in two triangles). Each triangle takes one palette swatch, so colour borders
// stay clean: a vertex on a border is written once per swatch.
#include "Shape.h"

#include <cstdint>
#include <vector>

namespace pelorix::stagegen {

struct Surface {
    std::vector<Vec3d> positions{};
    std::vector<Vec3d> normals{};
    std::vector<int> colours{};
    std::vector<std::uint32_t> indices{};

    // Meshes the solids (paint shapes only colour) with cells of the given size.
    static Surface mesh(const std::vector<Shape>& shapes, double step);

    // The field of all solids at a point, and the swatch there.
    static double field(const std::vector<Shape>& shapes, Vec3d p);
    static int colour(const std::vector<Shape>& shapes, Vec3d p);
};

} // namespace pelorix::stagegen
