#pragma once
// A shape as one node shows it: shared vertex data and a material of its own. Copying a geometry
// shares the data and lets the copy take another material.
#include "draw/GeometrySource.h"
#include "draw/Material.h"

#include <memory>

namespace pelorix::draw {

struct Geometry {
    std::shared_ptr<const GeometrySource> source{};
    std::shared_ptr<Material> material{}; // none: drawn with a default physically based white
};

} // namespace pelorix::draw
