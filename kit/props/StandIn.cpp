/*
 * Turns a set of cues and the clock into the figure's pose for one frame. Only the turn is carried
 * from step to step; lift, roll and stretch are computed afresh from the time since each cue
 * began.
 */
#include "props/StandIn.h"

#include <cmath>
#include <numbers>

namespace pelorix {

StandIn::Doing::Doing(const std::map<std::string, double>& numbers) {
    const auto read = [&numbers](const char* key, double otherwise) {
        const auto it = numbers.find(key);
        return it == numbers.end() ? otherwise : it->second;
    };
    facing = read("facing", facing);
    walking = read("walking", 0) > 0;
    sitting = read("sitting", 0) > 0;
    hopAt = read("hopAt", hopAt);
    hop = read("hop", hop);
    hopSeconds = read("hopSeconds", hopSeconds);
    squashAt = read("squashAt", squashAt);
    squash = read("squash", squash);
    wobbleAt = read("wobbleAt", wobbleAt);
    wobbleSeconds = read("wobbleSeconds", wobbleSeconds);
}

StandIn::Pose StandIn::step(const Doing& d, double now, double dt) {
    constexpr double pi = std::numbers::pi;
    const double target = turn * d.facing;
    // Exponential easing, so the turn does not depend on how time is cut into frames: 0.1 s leaves
    // about 45 % of the gap.
    turned = target + (turned - target) * std::exp(-8 * dt);
    // A turn that went wrong (a facing or step that is no number) starts again from the target.
    if (!std::isfinite(turned)) turned = std::isfinite(target) ? target : 0;

    const double sinceHop = now - d.hopAt;
    // A hop that was never cued starts at minus infinity, so the time since it is infinite and the
    // test fails.
    const double hopLift = sinceHop < d.hopSeconds ? std::sin(pi * sinceHop / d.hopSeconds) * d.hop * hop.height : 0;
    const double bob = d.walking ? std::abs(std::sin(3.2 * pi * now)) * 0.025 : 0;
    const double sinceWobble = now - d.wobbleAt;
    const double roll = sinceWobble < d.wobbleSeconds ? std::sin(4 * pi * sinceWobble) * 0.06 : 0;
    const double sinceSquash = now - d.squashAt;
    // With a squash of 1 the factor dips to 0.8 at 0.125 s and rises to 1.2 at 0.375 s.
    const double squash = sinceSquash < 0.5 ? 1 + std::sin(-2 * pi * sinceSquash) * d.squash * 0.2 : 1;
    const double up = (1 + 0.012 * std::sin(2 * pi * now / 3.2)) * squash * (d.sitting ? 0.86 : 1);
    // Across squared times up stays 1: an up of 0.86 widens the figure to about 1.08.
    return {turned, bob + hopLift, roll, 1 / std::sqrt(up), up};
}

} // namespace pelorix
