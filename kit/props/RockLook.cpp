/*
 * Builds the rock scene as a list of scaled mounds and balls, each with a colour, a group and a
 * matrix. Part positions are relative to their group, whose own place comes separately, so a group
 * can be moved or scaled as a whole. The remaining functions turn phase progress into growth and
 * sinking. The rock's place and half width come from the furniture table, which keeps both in
 * step.
 */
#include "props/RockLook.h"

#include "props/Furniture.h"

#include <cmath>

namespace pelorix {

namespace {

struct Sizes {
    double rx = 0.3, half = 0.55;
};

Sizes rockSizes() {
    const auto& shapes = Furniture::shapes();
    const auto it = shapes.find("rock");
    if (it == shapes.end()) return {};
    return {it->second.x, it->second.w / 2};
}

// Scaled by the radii, turned about z by phi, moved to the centre.
Mat4d placed(Vec3d radii, Vec3d centre, double phi = 0) {
    const double c = std::cos(phi), s = std::sin(phi);
    Mat4d m;
    m.columns[0] = {c * radii.x, s * radii.x, 0, 0};
    m.columns[1] = {-s * radii.y, c * radii.y, 0, 0};
    m.columns[2] = {0, 0, radii.z, 0};
    m.columns[3] = {centre.x, centre.y, centre.z, 1};
    return m;
}

} // namespace

std::string_view RockLook::name(Group group) {
    switch (group) {
    case Group::boulder: return "boulder";
    case Group::plant: return "plant";
    case Group::mound: return "mound";
    case Group::none: break;
    }
    return "none";
}

std::vector<RockLook::Part> RockLook::parts(double h) {
    std::vector<Part> out;
    // 9 boulder parts, 5 fronds of 15 parts each, 3 mound parts and 1 loose patch of sand make 88.
    out.reserve(88);
    const auto add = [&](Shape shape, std::uint32_t colour, Group group, Vec3d radii, Vec3d centre, double phi = 0) {
        out.push_back({shape, colour, group, placed(radii * h, centre * h, phi)});
    };
    using S = Shape;
    using G = Group;
    add(S::mound, rock, G::boulder, {0.33, 0.6, 0.2}, {-0.02, 0, 0});
    add(S::mound, shade, G::boulder, {0.2, 0.4, 0.16}, {0.24, 0, 0.04});
    add(S::mound, rock, G::boulder, {0.15, 0.27, 0.14}, {-0.26, 0, 0.06});
    add(S::ball, lit, G::boulder, {0.15, 0.08, 0.06}, {-0.1, 0.5, 0.12});
    // The crack keeps the thickness of flat parts, which stops shrinking below a small rock.
    out.push_back({S::ball, shade, G::boulder,
                   placed({0.03 * h, 0.16 * h, Furniture::thickness(h)}, Vec3d{0.12, 0.2, 0.19} * h)});
    add(S::ball, moss, G::boulder, {0.09, 0.03, 0.03}, {-0.2, 0.24, 0.15});
    add(S::ball, moss, G::boulder, {0.06, 0.025, 0.03}, {0.2, 0.33, 0.12});
    add(S::ball, shade, G::boulder, {0.04, 0.03, 0.04}, {-0.36, 0.01, 0.12});
    add(S::ball, rock, G::boulder, {0.035, 0.025, 0.03}, {0.4, 0.01, 0.12});

    const std::array<std::array<double, 2>, 5> fronds{{{-0.95, 0.13}, {-0.5, 0.13}, {-0.1, 0.17}, {0.3, 0.13},
                                                       {0.65, 0.13}}};
    for (const auto& [theta, half] : fronds) {
        const Vec3d d{-std::sin(theta), std::cos(theta), 0};
        // Centred half way along, the stem reaches from the group's origin to twice its half
        // length.
        add(S::ball, fern, G::plant, {0.012, half, 0.012}, d * half, theta);
        for (int k = 0; k < 7; ++k) {
            // Seven leaf pairs sit from 0.2 to about 0.87 of the stem's length, their half lengths
            // falling from 0.075 to 0.03.
            const Vec3d at = d * (2 * half * (0.2 + 0.78 * k / 7.0));
            const double leaf = 0.075 - 0.0075 * k;
            // Each leaf leans one radian off the stem. Its centre lies 0.9 of its half length out,
            // so the inner end overlaps the stem and leaves no gap.
            for (const double phi : {theta - 1, theta + 1})
                add(S::ball, frond, G::plant, {0.022, leaf, 0.008},
                    at + Vec3d{-std::sin(phi), std::cos(phi), 0} * (0.9 * leaf), phi);
        }
    }

    add(S::mound, earth, G::mound, {0.15, 0.1, 0.1}, {0, 0, 0});
    add(S::mound, sand, G::mound, {0.1, 0.06, 0.07}, {-0.07, 0, 0.04});
    add(S::ball, earth, G::mound, {0.025, 0.018, 0.02}, {0.14, 0.01, 0.06});
    const Sizes sizes = rockSizes();
    // This patch belongs to no moving group, so its x holds the whole offset: 0.3 - 0.55 + 0.12 -
    // 0.04 = -0.17, just left of the mound at -0.13.
    add(S::mound, sand, G::none, {0.16, 0.02, 0.08}, {sizes.rx - sizes.half + 0.12 - 0.04, 0, 0.56});
    return out;
}

// The shares scale with h but the depth is added as it is: for h = 100 the boulder stands at (30,
// 0, 90).
Vec3d RockLook::groupPlace(Group group, double h) {
    const Sizes s = rockSizes();
    switch (group) {
    case Group::boulder: return {s.rx * h, 0, 0.5 * h + Furniture::depth};
    case Group::plant: return {(s.rx + 0.24) * h, 0, 0.4 * h + Furniture::depth};
    case Group::mound: return {(s.rx - s.half + 0.12) * h, 0, 0.62 * h + Furniture::depth};
    case Group::none: break;
    }
    return {0, 0, Furniture::depth};
}

// At prop 0 the result is 0.18 of h, at prop 1 it is 0.
double RockLook::sunk(double prop, double h) { return (1 - prop) * 0.18 * h; }

double RockLook::grown(std::string_view phase, double progress) {
    // Eases in and out, with 0.25 giving about 0.156, and ends at the 1 that later phases hold.
    // Progress is not clamped, so it must lie in 0 to 1.
    if (phase == "cover") return progress * progress * (3 - 2 * progress);
    if (phase == "back" || phase == "vanish") return 1;
    return 0;
}

// At g = 0 the height is 0 but the width is already 0.4, so the heap rises from a footprint rather
// than a point.
Vec3d RockLook::mound(double g) { return {0.6 * g + 0.4, g, 0.6 * g + 0.4}; }

} // namespace pelorix
