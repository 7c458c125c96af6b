/*
 * Measures how far a point lies from a solid, negative inside it, and gives the corners of an
 * axis-aligned box around it. Each kind reads its own subset of the shape's fields, so distance,
 * lower and upper must agree on what those fields mean. The bounds cover the bare solid and leave
 * blend out.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>

namespace pelorix::stagegen {
namespace {

double len(Vec3d v) {
    return std::sqrt(dot(v, v));
}

// A capsule whose radius runs from r0 at a to r1 at b: the exact distance of a rounded cone.
double roundCone(Vec3d p, Vec3d a, Vec3d b, double r0, double r1) {
    const Vec3d ba = b - a;
    const double l2 = dot(ba, ba);
    // With both ends in one place there is no axis to divide by, and the larger ball stands for
    // the whole.
    if (l2 <= 1e-12) return len(p - a) - std::max(r0, r1);
    const double rr = r0 - r1;
    const double a2 = l2 - rr * rr;
    const double il2 = 1.0 / l2;
    const Vec3d pa = p - a;
    // Along the axis y runs from 0 at a to l2 at b. Lengths stay multiplied by l2 until the
    // return. With a at the origin, b = (0, 2, 0), both radii 1 and p = (3, 1, 0), x2 is 144 and
    // the result is 12 / 4 - 1 = 2.
    const double y = dot(pa, ba);
    const double z = y - l2;
    const Vec3d xv = pa * l2 - ba * y;
    const double x2 = dot(xv, xv);
    const double y2 = y * y * l2;
    const double z2 = z * z * l2;
    const double k = (rr > 0 ? 1.0 : -1.0) * rr * rr * x2;
    // Past the b end the nearest surface is that end's ball, and the next test does the same for
    // a. What remains is nearest to the sloping side.
    if ((z > 0 ? 1.0 : -1.0) * a2 * z2 > k) return std::sqrt(x2 + z2) * il2 - r1;
    if ((y > 0 ? 1.0 : -1.0) * a2 * y2 < k) return std::sqrt(x2 + y2) * il2 - r0;
    return (std::sqrt(x2 * a2 * il2) + y * rr) * il2 - r0;
}

// Unsigned distance to a flat triangle, so a slab has an inside only through its rounding r0. The
// corners must be distinct, since each edge's squared length is a divisor.
double triangle(Vec3d p, Vec3d a, Vec3d b, Vec3d c) {
    const Vec3d ba = b - a, pa = p - a, cb = c - b, pb = p - b, ac = a - c, pc = p - c;
    const Vec3d nor = cross(ba, ac);
    auto sgn = [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; };
    auto dot2 = [](Vec3d v) { return dot(v, v); };
    const double inside = sgn(dot(cross(ba, nor), pa)) + sgn(dot(cross(cb, nor), pb)) + sgn(dot(cross(ac, nor), pc));
    // Three positive signs mean that p lies over the face, and the plane distance counts; below
    // two, the nearest edge decides.
    if (inside < 2.0) {
        const double e0 = dot2(ba * std::clamp(dot(ba, pa) / dot2(ba), 0.0, 1.0) - pa);
        const double e1 = dot2(cb * std::clamp(dot(cb, pb) / dot2(cb), 0.0, 1.0) - pb);
        const double e2 = dot2(ac * std::clamp(dot(ac, pc) / dot2(ac), 0.0, 1.0) - pc);
        return std::sqrt(std::min({e0, e1, e2}));
    }
    const double d = dot(nor, pa);
    return std::sqrt(d * d / dot2(nor));
}

} // namespace

double Shape::distance(Vec3d p) const {
    switch (kind) {
    case Kind::sphere:
        return len(p - a) - r0;
    case Kind::ellipsoid: {
        const Vec3d q = p - a;
        const Vec3d s{q.x / radii.x, q.y / radii.y, q.z / radii.z};
        const Vec3d t{s.x / radii.x, s.y / radii.y, s.z / radii.z};
        const double k0 = len(s), k1 = len(t);
        // At the centre k0 and k1 are both 0, so the quotient has no value; the smallest half size
        // is the depth there.
        if (k1 <= 1e-12) return -std::min({radii.x, radii.y, radii.z});
        // An estimate that is zero on the surface and exact when all radii are equal. For radii
        // (2, 1, 1) and q = (4, 0, 0), k0 is 2 and k1 is 1, giving 2.
        return k0 * (k0 - 1.0) / k1;
    }
    case Kind::capsule:
        return roundCone(p, a, b, r0, r1);
    case Kind::slab:
        return triangle(p, a, b, c) - r0;
    case Kind::box: {
        const Vec3d q = p - a;
        // The core shrinks by r0 and the rounding adds it back, so radii stay the outer half
        // sizes. With radii (2, 1, 1), r0 = 0.25 and q = (2.5, 0, 0), d.x is 0.75 and the distance
        // 0.5.
        const Vec3d d{std::fabs(q.x) - radii.x + r0, std::fabs(q.y) - radii.y + r0,
                      std::fabs(q.z) - radii.z + r0};
        const Vec3d outside{std::max(d.x, 0.0), std::max(d.y, 0.0), std::max(d.z, 0.0)};
        return len(outside) + std::min(std::max({d.x, d.y, d.z}), 0.0) - r0;
    }
    }
    return 1e9;
}

Vec3d Shape::lower() const {
    switch (kind) {
    case Kind::sphere:
        return a - Vec3d{r0, r0, r0};
    case Kind::ellipsoid:
    case Kind::box:
        return a - radii;
    case Kind::capsule: {
        // The larger radius is used at both ends, so the box may be roomier than the capsule but
        // never cuts it.
        const double r = std::max(r0, r1);
        return Vec3d{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)} - Vec3d{r, r, r};
    }
    case Kind::slab:
        return Vec3d{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z})} -
               Vec3d{r0, r0, r0};
    }
    return a;
}

Vec3d Shape::upper() const {
    switch (kind) {
    case Kind::sphere:
        return a + Vec3d{r0, r0, r0};
    case Kind::ellipsoid:
    case Kind::box:
        return a + radii;
    case Kind::capsule: {
        const double r = std::max(r0, r1);
        return Vec3d{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)} + Vec3d{r, r, r};
    }
    case Kind::slab:
        return Vec3d{std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})} +
               Vec3d{r0, r0, r0};
    }
    return a;
}

} // namespace pelorix::stagegen
