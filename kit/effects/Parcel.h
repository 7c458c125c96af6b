#pragma once
// The gift or letter the pet carries, as coloured triangle meshes beside its feet: a blue box tied
// with a gold ribbon and bow, or a cream envelope with a brown flap and a red seal. Output is in the
// effects space (points, y upward, z the depth), back to front.
#include "model/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Parcel {

inline constexpr double front = 400; // depth added to every corner, points
inline constexpr double side = 0.24; // one parcel unit, as a share of the pet height

struct Mesh {
    std::uint32_t color = 0;
    std::vector<Vec3d> corners; // every three make one triangle
    friend bool operator==(const Mesh&, const Mesh&) = default;
};

// The meshes of "gift" or "letter" (any other name: none); facing −1 left, 0 or 1 right.
std::vector<Mesh> meshes(std::string_view name, Vec2d feet, double petHeight, int facing);
// An axis-aligned box of the given sizes centred on the origin: 36 corners.
std::vector<Vec3d> box(double a, double b, double c);
// A torus in the x-y plane round the z axis: 6 × tube × ring corners.
std::vector<Vec3d> torus(double ringRadius, double tubeRadius, int tube, int ring);

} // namespace pelorix::Brain::Parcel
