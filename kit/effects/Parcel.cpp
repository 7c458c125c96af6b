/*
 * Builds the triangle meshes of a carried parcel from a few simple solids. meshes() picks a recipe
 * by name, has box() and torus() make each solid once round the origin, and lists parts that point
 * at those solids with a colour, place, turn and squash. It then orders the parts by depth and
 * takes every corner through squash, turn, shift and scale into points. No state is kept between
 * calls.
 */
#include "effects/Parcel.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pelorix::Brain::Parcel {

namespace {

// One coloured placement of a shape, in parcel units. The shape is borrowed, so the two loops of
// the bow can share one torus, and the vector that owns it must stay put while the parts are read.
struct Part {
    std::uint32_t color;
    const std::vector<Vec3d>* shape;
    Vec3d position;
    double turn;
    Vec3d squash;
};

// One face of a box: the axes its sides run along, its normal axis, the two signs and three lengths.
struct Face {
    int u, v, normal;
    double a, e;
    int su, sv, sn; // indices into (a, b, c); sn's sign below
    double normalSign;
};

// The signs a and e make the corner order in box() run counterclockwise seen from outside. In the
// first row both are −1, so p0, p2, p1 go from +z +y to +z −y to −z +y, and their cross product
// points to +x. Flipping one sign alone turns that face inside out.
constexpr std::array<Face, 6> faces{{
    {2, 1, 0, -1, -1, 2, 1, 0, 1},
    {2, 1, 0, 1, -1, 2, 1, 0, -1},
    {0, 2, 1, 1, 1, 0, 2, 1, 1},
    {0, 2, 1, 1, -1, 0, 2, 1, -1},
    {0, 1, 2, 1, -1, 0, 1, 2, 1},
    {0, 1, 2, -1, -1, 0, 1, 2, -1},
}};
} // namespace

std::vector<Vec3d> box(double a, double b, double c) {
    const std::array<double, 3> sizes{a, b, c};
    std::vector<Vec3d> out;
    out.reserve(36);
    for (const Face& f : faces) {
        const double su = sizes[std::size_t(f.su)];
        const double sv = sizes[std::size_t(f.sv)];
        const double sn = f.normalSign * sizes[std::size_t(f.sn)];
        const auto corner = [&](double du, double dv) {
            Vec3d p;
            p[std::size_t(f.u)] = du;
            p[std::size_t(f.v)] = dv;
            p[std::size_t(f.normal)] = sn / 2;
            return p;
        };
        const Vec3d p0 = corner(-f.a * su / 2, -f.e * sv / 2);
        const Vec3d p1 = corner(f.a * su / 2, -f.e * sv / 2);
        const Vec3d p2 = corner(-f.a * su / 2, f.e * sv / 2);
        const Vec3d p3 = corner(f.a * su / 2, f.e * sv / 2);
        out.insert(out.end(), {p0, p2, p1, p2, p3, p1});
    }
    return out;
}

std::vector<Vec3d> torus(double ringRadius, double tubeRadius, int tube, int ring) {
    std::vector<Vec3d> out;
    if (tube < 1 || ring < 1) return out;
    std::vector<Vec3d> grid;
    // The extra row and column repeat the start after a full turn, so triangles across the seam
    // need no index wrapping. A 6 by 16 torus stores 7 × 17 = 119 points.
    grid.reserve(std::size_t(tube + 1) * std::size_t(ring + 1));
    for (int i = 0; i <= tube; ++i) {
        const double a = twoPi * i / tube;
        for (int j = 0; j <= ring; ++j) {
            const double b = twoPi * j / ring;
            const double r = ringRadius + tubeRadius * std::cos(a);
            grid.push_back({r * std::cos(b), r * std::sin(b), tubeRadius * std::sin(a)});
        }
    }
    const auto at = [&](int i, int j) { return grid[std::size_t(i * (ring + 1) + j)]; };
    out.reserve(std::size_t(6 * tube * ring));
    for (int i = 1; i <= tube; ++i)
        for (int j = 1; j <= ring; ++j)
            out.insert(out.end(),
                       {at(i, j - 1), at(i - 1, j - 1), at(i, j), at(i - 1, j - 1), at(i - 1, j), at(i, j)});
    return out;
}

std::vector<Mesh> meshes(std::string_view name, Vec2d feet, double petHeight, int facing) {
    std::vector<Part> parts;
    std::vector<std::vector<Vec3d>> shapes;
    const Vec3d same{1, 1, 1};
    if (name == "gift") {
        // Where the ribbon bands wrap the box they are 0.02 larger, so they stand 0.01 proud of
        // its faces. All shapes must be in place before a part takes an address, since growing the
        // vector later could leave the pointers dangling.
        shapes = {box(1, 0.8, 0.6), box(0.16, 0.82, 0.62), box(1.02, 0.14, 0.62), torus(0.16, 0.05, 6, 16)};
        parts = {{0x4F8FD9, &shapes[0], {0, 0.4, 0}, 0, same},
                 {0xE8C14A, &shapes[1], {0, 0.4, 0.001}, 0, same},
                 {0xE8C14A, &shapes[2], {0, 0.4, 0.002}, 0, same},
                 {0xE8C14A, &shapes[3], {-0.15, 0.92, 0}, 0.5, same},
                 {0xE8C14A, &shapes[3], {0.15, 0.92, 0}, -0.5, same}};
    } else if (name == "letter") {
        shapes = {box(1.2, 0.78, 0.04), box(0.62, 0.62, 0.02), torus(0.06, 0.05, 6, 12)};
        parts = {{0xE2C48F, &shapes[0], {0, 0.39, 0}, 0, same},
                 {0xA9814A, &shapes[1], {0, 0.62, 0.03}, std::numbers::pi / 4, {1, 0.5, 1}},
                 {0xC0392B, &shapes[2], {0, 0.5, 0.05}, 0, same}};
    } else {
        return {};
    }
    // Facing moves the parcel to the other side of the feet but does not mirror it. With the feet
    // at x 100 and a pet height of 200, the anchor is at 168 for 0 or 1 and at 32 for −1.
    const double f = facing == 0 ? 1 : facing;
    const Vec2d anchor{feet.x + f * 0.34 * petHeight, feet.y};
    const double s = side * petHeight;
    // The sort must be stable because parts at equal depth keep their list order: the gift's bow
    // loops share z 0 with the blue box and have to come after it.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part& a, const Part& b) { return a.position.z < b.position.z; });
    std::vector<Mesh> out;
    out.reserve(parts.size());
    for (const Part& part : parts) {
        Mesh mesh{part.color, {}};
        mesh.corners.reserve(part.shape->size());
        const double cs = std::cos(part.turn);
        const double sn = std::sin(part.turn);
        for (const Vec3d& c : *part.shape) {
            // The squash comes before the turn, so it works along the part's own sides; after the
            // turn it would skew the part instead.
            const double qx = c.x * part.squash.x;
            const double qy = c.y * part.squash.y;
            const double x = qx * cs - qy * sn;
            const double y = qx * sn + qy * cs;
            mesh.corners.push_back({(x + part.position.x) * s + anchor.x, (y + part.position.y) * s + anchor.y,
                                    (c.z * part.squash.z + part.position.z) * s + front});
        }
        out.push_back(std::move(mesh));
    }
    return out;
}

} // namespace pelorix::Brain::Parcel
