/*
 * Reads the lid settings from a character's JSON and computes what is needed to draw them: one
 * dome mesh, a placement per eye, and the lid's scale and offset for a closing. read() refuses the
 * whole object at the first bad required field, so the later calculations can count on positive
 * sizes and nearly unit outward directions. No state is kept between frames: the caller holds the
 * closing, moves it with step() and passes it to lidAt().
 */
#include "rig/Eyelids.h"

#include "character/Slots.h"
#include "protocol/Brain.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

namespace pelorix {

namespace {

namespace slots = Brain::Slots;

// A length of 0.995 passes and 1.02 does not; holders() normalises what is left.
bool isUnit(const slots::Vec3& v) {
    return std::fabs(jsHypot({v.x, v.y, v.z}) - 1) <= 0.01;
}

bool listOfNumbers(const nlohmann::json* value) {
    return value && value->is_array() &&
           std::all_of(value->begin(), value->end(), [](const nlohmann::json& e) { return e.is_number(); });
}

double narrow(double x) {
    return singleRounded(x);
}

// A zero vector is returned as it is, which avoids dividing by zero.
Vec3d normalised(Vec3d v) {
    const double len = length(v);
    return len > 0 ? v * (1 / len) : v;
}

} // namespace

// The brain's character reader checks the same object more strictly (lower-case colours only, and an
// "up" that must be a unit vector whenever it is given); this one keeps the native stage's leniency.
std::optional<Eyelids> Eyelids::read(const nlohmann::json* value) {
    if (!value || !value->is_object() || value->empty()) return std::nullopt;
    Eyelids e;
    const auto bone = slots::name(slots::member(value, "bone"));
    if (!bone) return std::nullopt;
    e.bone = *bone;
    const auto at = slots::vectors(slots::member(value, "at"));
    if (!at) return std::nullopt;
    const auto out = slots::vectors(slots::member(value, "out"));
    if (!out || !isUnit((*out)[0]) || !isUnit((*out)[1])) return std::nullopt;
    const nlohmann::json* size = slots::member(value, "size");
    if (!size || !size->is_array() || size->size() != 2) return std::nullopt;
    const auto w = slots::finiteNumber(&(*size)[0]), h = slots::finiteNumber(&(*size)[1]);
    if (!w || !h || !(*w > 0) || !(*h > 0)) return std::nullopt;
    const auto lid = slots::color(slots::member(value, "lid"), true);
    const auto lash = slots::color(slots::member(value, "lash"), true);
    if (!lid || !lash) return std::nullopt;
    const nlohmann::json* up = slots::member(value, "up");
    // Anything but an array of numbers is ignored and leaves the default up; an array of numbers
    // must pass unit3 or the whole object is refused.
    if (listOfNumbers(up)) {
        const auto u = slots::unit3(up);
        if (!u) return std::nullopt;
        e.up = slots::toVec3d(*u);
    }
    e.at = {slots::toVec3d((*at)[0]), slots::toVec3d((*at)[1])};
    e.out = {slots::toVec3d((*out)[0]), slots::toVec3d((*out)[1])};
    e.size = {*w, *h};
    e.lid = std::uint32_t(*lid);
    e.lash = std::uint32_t(*lash);
    return e;
}

Eyelids::Mesh Eyelids::disc() {
    Mesh m;
    // A paraboloid: 0.42 at the centre, 0.1 at the rim and 0.1 + 0.32 × 0.75 = 0.34 halfway out.
    const auto height = [](double x, double y) { return narrow(off + (dome - off) * (1 - x * x - y * y)); };
    m.positions.push_back({0, 0, height(0, 0)});
    m.uvs.push_back({0.5, 0.5});
    // The rim's first point is repeated at the full turn, so the last triangle (28, 29, 0) needs
    // no wrap-around.
    for (int i = 0; i <= segments; ++i) {
        const double a = double(i) / segments * 2 * std::numbers::pi;
        const double x = narrow(std::cos(a)), y = narrow(std::sin(a));
        m.positions.push_back({x, y, height(x, y)});
        m.uvs.push_back({(x + 1) / 2, (y + 1) / 2});
    }
    for (std::uint32_t i = 1; i <= std::uint32_t(segments); ++i)
        m.indices.insert(m.indices.end(), {i, i + 1, 0});
    m.normals.assign(m.positions.size(), Vec3d{0, 0, 0});
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        // Left unnormalised, the cross product grows with the triangle's area, so larger triangles
        // count more in the shared normals.
        const Vec3d n = cross(m.positions[c] - m.positions[b], m.positions[a] - m.positions[b]);
        for (std::uint32_t v : {a, b, c})
            m.normals[v] += n;
    }
    for (Vec3d& n : m.normals)
        n = normalised(n);
    return m;
}

std::vector<Eyelids::Holder> Eyelids::holders() const {
    std::vector<Holder> placed;
    const Vec3d u = normalised(up);
    for (std::size_t i = 0; i < at.size(); ++i) {
        const Vec3d o = normalised(out[i]);
        // Removes the part of up that lies along the outward direction, leaving a y at right
        // angles to it; x then completes a right-handed frame.
        const Vec3d y = normalised(u - o * dot(u, o));
        const Vec3d x = cross(y, o);
        Mat3d m;
        m.columns = {x, y, o};
        // Depth follows the half width alone, without reach: an eye of 0.02 by 0.03 gives the
        // scale 0.032, 0.048, 0.02.
        placed.push_back({at[i], m.quaternion(), {reach * size.x, reach * size.y, size.x}});
    }
    return placed;
}

Eyelids::Lid Eyelids::lidAt(double closing) const {
    // Negative values and NaN count as open.
    const double c = closing > 0 ? std::min(closing, 1.0) : 0;
    const double h = reach * size.y;
    // Scale and offset add up to h, which keeps the lid's upper edge in place as it comes down.
    // With size.y 0.05, h is 0.08, and a closing of 0.25 gives scale 0.02 and offset 0.06.
    return {c > 0.01, c * h, (1 - c) * h};
}

double Eyelids::step(double current, double target, double dt, bool snap) {
    if (snap) return target;
    // A dt of 0.03 s moves the closing by 0.1; min and max stop it at the target.
    if (target > current) return std::min(current + dt / seconds, target);
    return std::max(current - dt / seconds, target);
}

} // namespace pelorix
