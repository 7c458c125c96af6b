/*
 * Computes the pet's motion as plain numbers: growth, gaze, breathing, turning, stride, outfit,
 * wings and jaw. Only Grow remembers something between calls, a running height change; the other
 * results follow from the arguments and fixed constants. layers merges the look, yawn, breathing
 * and munch inputs into trunk rotations about local axes like those turnAxes derives, and
 * unbreathe takes the breathing out again for something the chest carries.
 */
#include "rig/Procedural.h"

#include <algorithm>

namespace pelorix::Procedural {

// Runs from 0 at t = 0 to 1 at t = 1, rising above 1 on the way when back is positive. Zero,
// negative and NaN times set u to -1, which gives 1 - (back + 1) + back = 0.
double growEase(double t, double back) {
    const double u = t > 0 ? std::min(t, 1.0) - 1 : -1;
    return 1 + (back + 1) * u * u * u + back * u * u;
}

// The peak of growEase above 1, reached at u = -2 * back / (3 * (back + 1)); a back of 2 gives 32
// / 243, about 0.13.
double overshoot(double back) {
    return 4 * back * back * back / (27 * (back + 1) * (back + 1));
}

void Grow::start(double current, double target, double now, bool reduced) {
    from = current;
    to = target;
    began = now;
    seconds = reduced ? grow.reduced : grow.seconds;
    back = reduced ? 0 : grow.back;
    active = current != target;
}

double Grow::span() const {
    if (!active) return to;
    return overshoot(back) * std::abs(to - from) + std::max(from, to);
}

Grow::Frame Grow::at(double now) {
    if (!active) return {to, 1, true};
    const double p = (now - began) / seconds;
    // A time that is not a number counts as the start, so the height never becomes one.
    const double progress = p > 0 ? p : 0;
    if (progress >= 1) {
        // Ends the motion, so that later calls return the exact target whatever their time.
        active = false;
        return {to, 1, true};
    }
    return {from + (to - from) * growEase(progress, back), progress, false};
}

Quatd axisAngle(Vec3d axis, double angle) {
    const double s = std::sin(angle / 2);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)};
}

Quatd multiply(Quatd a, Quatd b) {
    return a * b;
}

Vec3d rotate(Vec3d v, Quatd q) {
    return q.rotate(v);
}

TurnAxes turnAxes(std::span<const double> m) {
    if (m.size() < 11) return {};
    const Vec3d c0{m[0], m[1], m[2]}, c1{m[4], m[5], m[6]}, c2{m[8], m[9], m[10]};
    const double det = dot(c0, cross(c1, c2));
    const auto local = [&](Vec3d v) {
        // Dividing by the squared length takes out each column's scale; this relies on columns at
        // right angles. A zero column makes the length NaN, and the direction comes back as given.
        const Vec3d l{dot(v, c0) / dot(c0, c0), dot(v, c1) / dot(c1, c1), dot(v, c2) / dot(c2, c2)};
        const double len = length(l);
        if (!(len > 0) || !std::isfinite(len)) return v;
        const Vec3d u = l * (1 / len);
        // A mirroring matrix reverses the sense of a turn, so the axis is reversed to match.
        return det < 0 ? -u : u;
    };
    return {local({-1, 0, 0}), local({0, 1, 0}), local({0, 0, 1})};
}

double turnAboutUp(Quatd a, Quatd b) {
    const Quatd r = b * a.conjugate();
    // With y and w both near zero the turn about up is undefined; it counts as a half turn.
    if (std::abs(r.y) < 1e-12 && std::abs(r.w) < 1e-12) return std::numbers::pi;
    const double angle = std::abs(2 * std::atan2(r.y, r.w));
    // q and -q are the same rotation, so a raw 270 degrees is reported as 90.
    return angle > std::numbers::pi ? 2 * std::numbers::pi - angle : angle;
}

std::pair<double, double> lookTarget(Vec2d head, Vec2d cursor, double depth) {
    const double dx = cursor.x - head.x, dy = cursor.y - head.y;
    const double yaw = std::atan2(dx, depth);
    const double pitch = std::atan2(-dy, depth);
    return {std::clamp(yaw, -lookLimits.yaw, lookLimits.yaw),
            std::clamp(pitch, -lookLimits.pitch, lookLimits.pitch)};
}

Trunk<Quatd> layers(const Trunk<TurnAxes>& axes, const Trunk<Quatd>& base, const LayerInput& in) {
    Trunk<Quatd> out;
    out.chest = base.chest * axisAngle(axes.chest.pitch, yawnPose.chest * in.yawn - in.breathing - in.lean -
                                                             in.chestPitch - in.munchChest);
    out.neck = base.neck * axisAngle(axes.neck.yaw, lookShare.neck * in.yaw) *
               axisAngle(axes.neck.pitch, lookShare.neck * in.pitch);
    // Of the dozing and napping nods only the larger is used, so that the two do not add up.
    out.head = base.head * axisAngle(axes.head.yaw, lookShare.head * in.yaw) *
               axisAngle(axes.head.pitch, yawnPose.head * in.yawn + lookShare.head * in.pitch + in.headPitch -
                                              std::max(in.dozed, in.napHead)) *
               axisAngle(axes.head.roll, in.headRoll);
    if (in.munchHead != 0) {
        out.neck = out.neck * axisAngle(axes.neck.pitch, -lookShare.neck * in.munchHead);
        out.head = out.head * axisAngle(axes.head.pitch, -lookShare.head * in.munchHead);
    }
    return out;
}

// layers turns the chest by -breathing about its pitch axis. The opposite turn, applied on the
// left of a child's rotation and position, cancels that part, provided both get the same axis and
// breathing value.
std::pair<Quatd, Vec3d> unbreathe(Vec3d chestPitch, double breathing, Quatd rotation, Vec3d position) {
    const Quatd q = axisAngle(chestPitch, breathing);
    return {q * rotation, q.rotate(position)};
}

double breath(double t) {
    return 0.035 * std::sin(2 * std::numbers::pi * t / 3.6);
}

double napBreath(double t) {
    return napBreathDepth * std::sin(2 * std::numbers::pi * t / napBreathPeriod);
}

double sleepyBreath(double t, double share) {
    const double b = breath(t);
    return b + (napBreath(t) - b) * share;
}

double squash(double t, double amount) {
    if (t < 0 || t > 0.7) return 1;
    // A decaying swing that starts at 1 - amount: 0.2 gives 0.8 at once and about 1.07 at 0.14 s.
    // By the cut at 0.7 s less than 1% of it is left.
    return 1 - std::cos(22 * t) * std::exp(-7 * t) * amount;
}

double lean(double x) {
    return 0.12 * std::clamp(x, -1.0, 1.0);
}

double turnWant(int facing, bool walking) {
    if (facing == 0) return 0;
    return facing * (walking ? turn.walk : turn.stand);
}

double turnStep(double current, double want, double dt, bool snap) {
    if (snap) return want;
    // Two steps of dt / 2 land where one step of dt does, so the frame rate does not change the
    // turn.
    return want + (current - want) * std::exp(-turn.rate * dt);
}

double turnBackFade(double angle, double least) {
    if (!(angle > 0)) return least;
    return std::min(std::max(angle / turnBack.rate, least), std::max(turnBack.most, least));
}

double strideRate(std::optional<double> pace, double hipHeight, double speed) {
    if (!pace || !(*pace != 0) || std::isnan(*pace) || !(hipHeight > 0) || !(speed > 0)) return 1;
    // At the normal rate the clip covers pace * hipHeight a second; pace 2, hip height 50 and
    // speed 150 give 1.5 before the limit.
    const double rate = speed / (*pace * hipHeight);
    // A rate that is not a number (an infinite pace meeting an infinite speed) plays at the normal rate.
    if (std::isnan(rate)) return 1;
    return std::clamp(rate, 1 / strideLimit, strideLimit);
}

double walkSpeed(double petHeight, bool fast, double fastWalk) {
    return petHeight * 70 / 140 * (fast ? fastWalk : 1);
}

double approach(double current, double target, double dt, double rate) {
    return target + (current - target) * std::exp(-rate * dt);
}

std::optional<std::string> outfitItem(std::string_view nodeName) {
    if (nodeName.size() <= outfitPrefix.size() || nodeName.substr(0, outfitPrefix.size()) != outfitPrefix)
        return std::nullopt;
    return std::string(nodeName.substr(outfitPrefix.size()));
}

std::map<std::string, bool> outfitVisibility(const std::vector<std::string>& nodeNames,
                                             const std::vector<std::string>& items) {
    const std::set<std::string> worn(items.begin(), items.end());
    std::map<std::string, bool> out;
    // Names without the outfit prefix get no entry, rather than a false one.
    for (const auto& name : nodeNames)
        if (const auto item = outfitItem(name)) out[name] = worn.count(*item) > 0;
    return out;
}

const std::map<std::string, WingPose, std::less<>>& wingModes() {
    static const std::map<std::string, WingPose, std::less<>> table{
        {"rest", {0, 0, 0, 0, 0, 0}},
        {"flap", {1.2, 0.15, 0, 0, 0.6, 2.4}},
        {"spread", {1.35, 0.3, 0.1, -0.1, 0.05, 1.2}},
        {"wrap", {1.9, -0.15, -0.7, -0.1, 0, 0}},
        {"tuck", {0.6, -1.7, -0.9, 0.3, 0, 0}},
    };
    return table;
}

// Each value must be a key of wingModes(); a slot that is not listed has no entry.
const std::map<std::string, std::string, std::less<>>& wingBySlot() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"happy", "flap"},  {"celebrate", "flap"}, {"jump", "flap"},   {"dance", "flap"},
        {"flip", "flap"},   {"laugh", "flap"},     {"startled", "wrap"}, {"scared", "wrap"},
        {"hurt", "wrap"},   {"sleep", "wrap"},     {"sad", "wrap"},    {"hug", "wrap"},
        {"angry", "spread"}, {"annoyed", "spread"}, {"spar", "spread"},
    };
    return table;
}

WingAngles jointAngles(const WingPose& pose, std::size_t joint, double clock) {
    const std::size_t j = std::min<std::size_t>(joint, 2);
    const double a = 2 * std::numbers::pi * (clock * pose.rate - beatLag[j]);
    // The inner sine skews the beat: its crest comes about 0.2 of a cycle in instead of 0.25, so
    // it rises quicker than it falls.
    const double s = std::sin(a + 0.35 * std::sin(a));
    const double lift = pose.beat * beatAmount[j] * s + (j == 0 ? pose.raise : pose.curl);
    return {j == 0 ? pose.open : pose.fold, lift};
}

WingAngles flyAngles(const WingPose& pose, std::size_t joint, double phase, double beat) {
    const std::size_t j = std::min<std::size_t>(joint, 2);
    const double lagged = phase - beatLag[j];
    const double f = lagged - std::floor(lagged);
    // Falls from 1 to -1 in the first 0.4 of the beat and returns over the other 0.6; the two
    // parts meet at -1, so the wing does not jump.
    const double e = f < 0.4 ? std::cos(std::numbers::pi * f / 0.4)
                             : -std::cos(std::numbers::pi * (f - 0.4) / 0.6);
    // The extra fold is greatest midway through the return, at f = 0.7, and zero at both its ends.
    const double g = f >= 0.4 ? std::sin(std::numbers::pi * (f - 0.4) / 0.6) : 0;
    if (j == 0) return {pose.open, pose.raise + e * beatAmount[0] * beat};
    return {pose.fold - upstrokeFold * beat * g, pose.curl + e * beatAmount[j] * beat};
}

double chewWave(double t, double rate) {
    if (!(rate > 0 && t > 0)) return 0;
    return (1 - std::cos(2 * std::numbers::pi * rate * t)) / 2;
}

double jawShare(Vec3d point, Vec3d hinge, Vec3d lip, Vec3d axis) {
    const Vec3d d = lip - hinge;
    // Keeps only the part of hinge-to-lip that lies across the axis, which must have unit length
    // for this. A lip on the axis leaves no forward direction, and the share is 0.
    const Vec3d f = d - axis * dot(d, axis);
    const double len = length(f);
    if (!(len > 0)) return 0;
    const Vec3d fwd = f * (1 / len);
    const Vec3d u = cross(axis, fwd);
    const Vec3d q = point - hinge;
    const double ahead = dot(q, fwd), below = dot(q, u);
    // The first ramp is full from the hinge forward and reaches zero at behind * len behind it.
    // The second runs from -across * len to +across * len, with its midpoint on the lip plane.
    return smoothstep((ahead + jawBlend.behind * len) / (jawBlend.behind * len)) *
           smoothstep((below + jawBlend.across * len) / (2 * jawBlend.across * len));
}

} // namespace pelorix::Procedural
