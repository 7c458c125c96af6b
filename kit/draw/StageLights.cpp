/*
 * Builds the stage's lamps from the key light and hemisphere constants and hangs each on its own
 * node, turned so that its -z axis points the way the light travels.
 */
#include "draw/StageLights.h"

#include "draw/Light.h"

#include <memory>
#include <numbers>

namespace pelorix::draw {

namespace {

// The rotation that turns a node's -z axis to a direction.
Quatf turnedToward(Vec3d direction) {
    const Vec3d from{0, 0, -1};
    const Vec3d to = direction * (1 / length(direction));
    const double d = dot(from, to);
    // For opposite directions the cross product and 1 + d both vanish, leaving no quaternion to
    // normalise, so a half turn about y is used.
    if (d < -0.999999) return Quatf::axisAngle({0, 1, 0}, float(std::numbers::pi));
    const Vec3d axis = cross(from, to);
    return QuatT<double>{axis.x, axis.y, axis.z, 1 + d}.normalized().as<float>();
}

} // namespace

void addStageLights(Node& scene) {
    constexpr double unit = 1000 / std::numbers::pi;
    const Vec3d sky = hemisphere.sky, ground = hemisphere.ground;
    // Surfaces facing up get mean + half, the sky, and those facing down mean - half, the ground:
    // in red about 0.597 + 0.403 = 1 and 0.597 - 0.403 = 0.195.
    const Vec3f mean = ((sky + ground) * 0.5).as<float>(), half = ((sky - ground) * 0.5).as<float>();
    const struct {
        const char* name;
        Light::Kind kind;
        Vec3f colour;
        double intensity;
        Vec3d toward;
    } lamps[] = {
        {"key", Light::Kind::directional, {1, 1, 1}, keyLight.intensity * unit, -keyLight.from},
        {"hemisphere", Light::Kind::ambient, mean, hemisphere.intensity * unit, {}},
        {"hemisphere.sky", Light::Kind::directional, half, hemisphere.intensity * unit, {0, -1, 0}},
        // Taking light away from surfaces that face down: the ground's share below.
        {"hemisphere.ground", Light::Kind::directional, half, -hemisphere.intensity * unit, {0, 1, 0}},
    };
    for (const auto& l : lamps) {
        auto node = std::make_unique<Node>(l.name);
        node->light = Light{l.kind, l.colour, float(l.intensity)};
        // The ambient lamp has a zero direction, which turnedToward would divide by.
        if (l.kind == Light::Kind::directional) node->setOrientation(turnedToward(l.toward));
        scene.addChild(std::move(node));
    }
}

} // namespace pelorix::draw
