/*
 * Turns a list of clock parts into child nodes under one parent node, which starts hidden. After
 * construction only the parent changes: each place() call either hides it or moves and scales it
 * as a whole, so the parts keep their relative layout.
 */
#include "scene/NativeAlarm.h"

#include "draw/ColorSpace.h"
#include "props/AlarmParts.h"
#include "props/Primitives.h"

#include <map>
#include <string>

namespace pelorix {

namespace {

// Missing sizes fall back to the first one, and an empty list gives 0. A box with size {2} becomes
// 2 by 2 by 2, and {2, 3} becomes 2 by 3 by 2. The sphere case leaves the switch, so the return
// after it also covers a value outside the enum.
Primitives::Shape shapeOf(const AlarmParts::Part& part) {
    const double s0 = part.size.empty() ? 0 : part.size[0];
    const double s1 = part.size.size() >= 2 ? part.size[1] : s0;
    const double s2 = part.size.size() >= 3 ? part.size[2] : s0;
    switch (part.shape) {
    case AlarmParts::Shape::cylinder: return Primitives::cylinder(s0, s1, 24);
    case AlarmParts::Shape::torus: return Primitives::torus(s0, s1, 32, 8);
    case AlarmParts::Shape::box: return Primitives::box(s0, s1, s2);
    case AlarmParts::Shape::sphere: break;
    }
    return Primitives::sphere(s0, 16);
}

} // namespace

NativeAlarm::NativeAlarm() : owned(std::make_unique<draw::Node>("alarm")), node(owned.get()) {
    node->hidden = true;
    std::map<std::string, std::shared_ptr<draw::Material>> byColour;
    for (const AlarmParts::Part& part : AlarmParts::parts()) {
        // operator[] inserts an empty pointer for a new colour, so parts of one colour share a
        // single material.
        auto& material = byColour[part.colour];
        if (!material) {
            material = std::make_shared<draw::Material>();
            material->lighting = draw::Material::Lighting::lambert;
            material->diffuse = draw::linearFromRGB(AlarmParts::rgb(part.colour));
        }
        auto child = std::make_unique<draw::Node>();
        child->geometry = std::make_shared<draw::Geometry>(draw::Geometry{shapeOf(part), material});
        const auto angle = [&part](std::size_t i) { return part.turn.size() > i ? float(part.turn[i]) : 0.0f; };
        const Quatf turn = Quatf::axisAngle({1, 0, 0}, angle(0)) * Quatf::axisAngle({0, 1, 0}, angle(1)) *
                           Quatf::axisAngle({0, 0, 1}, angle(2));
        const auto at = [&part](std::size_t i) { return part.at.size() > i ? float(part.at[i]) : 0.0f; };
        child->setPosition({at(0), at(1), at(2)});
        child->setOrientation(turn);
        node->addChild(std::move(child));
    }
}

void NativeAlarm::place(std::optional<Vec3d> paw, double share, double petHeight) {
    const auto placed = paw ? AlarmParts::place(*paw, share, petHeight) : std::nullopt;
    // Non-finite coordinates are caught here, before they can reach the node's transform; the node
    // then keeps its last position and scale while hidden.
    if (!placed || !std::isfinite(placed->at.x) || !std::isfinite(placed->at.y) || !std::isfinite(placed->at.z)) {
        node->hidden = true;
        return;
    }
    node->hidden = false;
    node->setPosition(placed->at.as<float>());
    const float w = float(placed->width);
    node->setScale({w, w, w});
}

} // namespace pelorix
