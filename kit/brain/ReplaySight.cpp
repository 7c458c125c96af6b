/*
 * Loading reads the manifest, then the character's model and zones, and stores the zones and the
 * extent of the idle pose in model units with the feet at zero. Each later query scales that
 * stored pose to the requested height and moves it to the window's feet point. Nothing is loaded
 * again, so one object serves any number of window positions and heights.
 */
#include "brain/ReplaySight.h"

#include "character/Slots.h"
#include "model/GLTFModel.h"
#include "protocol/BridgeCatalog.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <span>
#include <string>

namespace pelorix::Brain {

std::optional<ReplaySight> ReplaySight::of(const StageSetup::Files& stage, std::string_view character) {
    const auto manifest = stage("assets/manifest.json");
    if (!manifest) return std::nullopt;
    // Exceptions are off, so malformed text yields a discarded value instead of throwing.
    const auto json = nlohmann::json::parse(*manifest, nullptr, false);
    const auto* entry = Slots::member(Slots::member(&json, "characters"), character);
    const auto model = Slots::name(Slots::member(entry, "model"));
    const auto zonesPath = Slots::name(Slots::member(entry, "zones"));
    if (!model || !zonesPath) return std::nullopt;
    const auto bytes = stage("assets/" + *model);
    const auto zonesFile = stage("assets/" + *zonesPath);
    if (!bytes || !zonesFile) return std::nullopt;
    const auto read =
        GLTFModel::fromGLB(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!read) return std::nullopt;
    const auto* idle = read->clip("idle");
    const auto bounds = read->bounds(idle, 0);
    // A flat pose is refused because its height becomes the divisor in at().
    if (!bounds || !(bounds->max.y > bounds->min.y)) return std::nullopt;
    const std::vector<std::string> ids(BridgeCatalog::zones.begin(), BridgeCatalog::zones.end());
    const auto zones = Zones::readZones(*zonesFile, ids);
    if (!zones) return std::nullopt;
    // Must be the same clip and time as the bounds, or zones and pick box would disagree.
    const auto world = read->world(read->local(idle, 0));
    ReplaySight sight;
    sight.zones_ = Zones::placeZones(*zones, *read, world);
    // Feet on y = 0, as the renderer stands the pet on the window's feet point.
    const double floor = bounds->min.y;
    for (auto& z : sight.zones_) {
        z.a.y -= floor;
        z.b.y -= floor;
    }
    sight.left_ = bounds->min.x;
    sight.right_ = bounds->max.x;
    sight.top_ = bounds->max.y - floor;
    return sight;
}

StageSight ReplaySight::at(const Placement::Drawn& drawn, double height) const {
    StageSight sight;
    if (!(height > 0) || !std::isfinite(height) || !std::isfinite(drawn.ax) || !std::isfinite(drawn.ay))
        return sight;
    // With top_ 2 and height 100 the scale is 50, so a point at y 1.5 lands 75 above ay; window y
    // grows downward.
    const double scale = height / top_;
    const double ax = drawn.ax, ay = drawn.ay;
    sight.zones = Zones::flatten(
        zones_, [&](const Zones::Vec3& p) { return Zones::WindowPoint{ax + p.x * scale, ay - p.y * scale}; },
        scale, 4);
    const std::vector<std::string> named{"head", "mouth"};
    for (const auto& aim : Zones::aims(sight.zones, named))
        (aim.id == "head" ? sight.head : sight.mouth) = StageSight::Point{aim.x, aim.y};
    const double left = ax + left_ * scale, right = ax + right_ * scale, top = ay - top_ * scale;
    // Captures plain numbers by value, so the test stays valid after this object is gone.
    sight.pick = [=](double x, double y) { return x >= left && x <= right && y >= top && y <= ay; };
    return sight;
}

} // namespace pelorix::Brain
