#include "native/PartnerSight.h"

#include "props/StandIn.h"

#include <cmath>
#include <numbers>

namespace pelorix::native {

namespace {

// The widest zone of an id, by its middle.
std::optional<Point> zoneMiddle(const std::vector<Brain::Zones::FlatZone>& zones, std::string_view id) {
    // Of equal areas the first stays, as only a larger one replaces it.
    const Brain::Zones::FlatZone* best = nullptr;
    for (const auto& z : zones)
        if (z.id == id && (!best || z.area > best->area)) best = &z;
    if (!best) return std::nullopt;
    return Point{(best->ax + best->bx) / 2, (best->ay + best->by) / 2};
}

// A capsule of the placeholder figure, from its local points below and above, flattened.
Brain::Zones::FlatZone standInZone(const Mat4f& world, double windowHeight, std::string id, double below,
                                   double above, double radius) {
    const Vec3f a = world.transformPoint({0, float(below), 0});
    const Vec3f b = world.transformPoint({0, float(above), 0});
    // The length of the world matrix's first column is the scale along that axis, and turning the
    // figure does not change it. The local radius is multiplied by it.
    const Vec3f across = world.columns[0].xyz();
    Brain::Zones::FlatZone z;
    z.id = std::move(id);
    z.ax = a.x;
    z.ay = windowHeight - a.y;
    z.az = a.z;
    z.bx = b.x;
    z.by = windowHeight - b.y;
    z.bz = b.z;
    z.r = radius * std::hypot(double(across.x), double(across.y), double(across.z));
    // A rectangle between the two ends plus one full circle for the round caps: length 20 and
    // radius 5 give 200 + 78.5 = 278.5.
    z.area = std::hypot(z.bx - z.ax, z.by - z.ay) * 2 * z.r + std::numbers::pi * z.r * z.r;
    return z;
}

} // namespace

PartnerSight PartnerSight::of(const NativeProps& props, double height) {
    PartnerSight seen;
    const auto& built = props.built();
    if (const auto found = built.find("friend"); found != built.end()) {
        const NativeProps::Built& b = *found->second;
        if (!b.figure || !b.node || b.node->hidden || !b.figure->zones) return seen;
        const NativeFigure& figure = *b.figure;
        const auto placed = Brain::Zones::placeZones(*figure.zones, [&figure](const std::string& bone) {
            return figure.boneWorld(bone);
        });
        seen.zones = Brain::Zones::flatten(
            placed, [height](const Brain::Zones::Vec3& p) { return Brain::Zones::WindowPoint{p.x, height - p.y}; },
            1, figure.height() * 0.05);
    } else if (const auto stand = built.find("standin"); stand != built.end()) {
        // The placeholder has no zones file: its round body and head are its zones.
        const NativeProps::Built& b = *stand->second;
        if (!b.turn || !b.node || b.node->hidden) return seen;
        const Mat4f world = b.turn->worldTransform();
        const double half = StandIn::body.length / 2;
        seen.zones.push_back(standInZone(world, height, "belly", StandIn::body.y - half, StandIn::body.y + half,
                                         StandIn::body.radius));
        // Both ends are the same point, so the head is a plain circle and its area is just pi
        // times the squared radius.
        seen.zones.push_back(
            standInZone(world, height, "head", StandIn::head.y, StandIn::head.y, StandIn::head.radius));
    }
    // Stays empty when no zone is called "head", so callers have to check it.
    seen.head = zoneMiddle(seen.zones, "head");
    return seen;
}

} // namespace pelorix::native
