/*
 * Eases a shown wing pose toward a target taken from flight, the fitted fold or the pose table,
 * then turns it into three joint angle pairs. update() is the frame step: clock first, then `now`,
 * then the angles, which follow the flight phase while `flown` holds one and the idle clock once
 * it is NaN. That phase outlives the drive that set it, so landing can settle.
 */
#include "rig/Wings.h"

#include <cmath>

namespace pelorix {

namespace {

// Same order as values(), because update() pairs the two by index.
std::array<double*, 6> fields(Procedural::WingPose& p) {
    return {&p.open, &p.raise, &p.fold, &p.curl, &p.beat, &p.rate};
}

std::array<double, 6> values(const Procedural::WingPose& p) {
    return {p.open, p.raise, p.fold, p.curl, p.beat, p.rate};
}

} // namespace

Wings::Wings(double startClock) : clock(startClock) {
    const auto& modes = Procedural::wingModes();
    if (const auto it = modes.find("rest"); it != modes.end()) now = it->second;
}

void Wings::set(std::string_view name) {
    const auto& modes = Procedural::wingModes();
    if (modes.find(name) != modes.end()) mode = std::string(name);
}

void Wings::drive(std::optional<Drive> d) {
    driven = d;
    if (d) flown = d->phase;
}

Procedural::WingPose Wings::target() const {
    if (driven) return {driven->open, driven->raise, 0, 0, driven->beat, 0};
    if (mode == "tuck" && tuck) return *tuck;
    const auto& modes = Procedural::wingModes();
    const auto it = modes.find(mode);
    return it == modes.end() ? Procedural::WingPose{} : it->second;
}

bool Wings::moving() const {
    if (driven) return true;
    const auto t = target();
    if (t.beat > 0) return true;
    const auto a = values(now), b = values(t);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 0.002) return true;
    return false;
}

std::array<Procedural::WingAngles, 3> Wings::update(double dt, bool snap) {
    clock += dt;
    // Exponential easing does not depend on the frame rate: a dt of 0.1 gives k of about 0.39, and
    // two steps of 0.05 cover the same share.
    const double k = 1 - std::exp(-ease * dt);
    const auto t = target();
    const auto goal = values(t);
    auto shown = fields(now);
    // A snap lands exactly on the target, which (goal − now) + now need not in floating point.
    for (std::size_t i = 0; i < shown.size(); ++i)
        *shown[i] = snap ? goal[i] : (goal[i] - *shown[i]) * k + *shown[i];
    // With the drive gone, the last phase stays in use until the beat is within 0.01 of the
    // target's.
    if (!driven && !std::isnan(flown) && std::fabs(now.beat - t.beat) < 0.01)
        flown = std::numeric_limits<double>::quiet_NaN();
    std::array<Procedural::WingAngles, 3> out;
    for (std::size_t j = 0; j < 3; ++j)
        out[j] = std::isnan(flown) ? Procedural::jointAngles(now, j, clock)
                                   : Procedural::flyAngles(now, j, flown, now.beat);
    return out;
}

Quatd Wings::turn(Vec3d yawAxis, double yaw, Vec3d liftAxis, double lift) {
    return Procedural::multiply(Procedural::axisAngle(yawAxis, yaw), Procedural::axisAngle(liftAxis, lift));
}

} // namespace pelorix
