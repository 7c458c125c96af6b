#pragma once
// Simple shapes made in code, centred on their origin, with outward normals, texture coordinates
// (v down the picture) and triangles that face outward: the parts of the alarm clock, the picnic,
// the yarn ball, the placeholder figure and the grass blade.
#include "draw/GeometrySource.h"

#include <memory>

namespace pelorix::Primitives {

using Shape = std::shared_ptr<const draw::GeometrySource>;

// w across (x), h up (y), l deep (z).
Shape box(double w, double h, double l);
// Around the y axis, h tall.
Shape cylinder(double radius, double h, int radialSegments);
// A ring in the x-z plane around the y axis.
Shape torus(double ring, double pipe, int ringSegments, int pipeSegments);
// A sphere of `segments` around and half as many from pole to pole.
Shape sphere(double radius, int segments);
// A cylinder of h total height with half-sphere ends, along the y axis.
Shape capsule(double radius, double h, int radialSegments, int capSegments);
// w × h in the x-y plane, facing +z.
Shape plane(double w, double h);
// One triangle (-0.5, 0, 0), (0.5, 0, 0), (0.05, 1, 0), facing +z.
Shape blade();

} // namespace pelorix::Primitives
