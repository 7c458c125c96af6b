/*
 * Turns a frame's named pose and its progress into lift, sway, shake, squash and shares for the
 * yawn and munch. At most one pose branch runs and sets its own terms, while the frame's own lift,
 * squash and bounce apply whatever the pose. Every result is checked for non-finite numbers before
 * it leaves.
 */
#include "native/BodyPose.h"

#include "native/NativeStage.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix::native {

namespace {

constexpr double pi = std::numbers::pi;

} // namespace

BodyPose BodyPose::of(const FrameDescription::Poses& poses, double petHeight) {
    const std::string_view pose = poses.pose ? std::string_view(*poses.pose) : std::string_view();
    const double l = poses.poseShare, m = poses.poseAmount, seconds = poses.poseSeconds.value_or(0);
    const double h = petHeight;
    BodyPose out;
    out.squash = 1;
    double yawn = 0, munchHead = 0, munchChest = 0, hop = 0, shake = 0, tremble = 0, g = 1;
    if (pose == "yawn") {
        yawn = std::sin(pi * l) * m;
    } else if (pose == "munch") {
        const double t = l < 0.4 ? std::sin(pi * l / 0.4) : 0;
        double u = 0;
        if (l >= 0.3 && l < 1) {
            // Chewing overlaps the end of the dip, three chews a second, and fades to nothing as l
            // reaches 1.
            const double v = (l - 0.3) * seconds;
            const double w = v > 0 ? (1 - std::cos(6 * pi * v)) / 2 : 0;
            u = (1 - l) / 0.7 * w * 0.07;
        }
        munchHead = m * (0.42 * t + u);
        munchChest = 0.2 * m * t;
    } else if (pose == "hop") {
        hop = 0.075 * m * h * std::abs(std::sin(2 * pi * l));
    } else if (pose == "shake") {
        // Without poseSeconds the sine stays at 0 and nothing shakes.
        shake = std::sin(seconds * l * 10 * pi) * 0.14 * m * (1 - l);
    } else if (pose == "tremble") {
        tremble = std::sin(seconds * l * 32 * pi) * (1 - l) * 0.012 * m * h;
    } else if (pose == "stretch") {
        g = 1 + std::sin(pi * l) * 0.1 * m;
    }
    double bounce = 1;
    if (poses.squashSince && *poses.squashSince >= 0 && *poses.squashSince <= 0.7) {
        const double since = *poses.squashSince;
        // Starts at 1 - squashAmount and swings about 1; by 0.7 under 1% of the swing is left, so
        // the cut-off hardly shows.
        bounce = 1 - std::cos(22 * since) * std::exp(-7 * since) * poses.squashAmount;
    }
    // Offsets in points are kept within the largest display; no squash stretches a body twentyfold.
    const auto bounded = [](double v) {
        return std::isfinite(v) ? std::clamp(v, -NativeStage::largestPoints, NativeStage::largestPoints) : 0;
    };
    out.lift = bounded(hop + poses.lift);
    out.sway = bounded(tremble);
    out.shake = finiteOr(shake, 0);
    const double squash = bounce * poses.squash * g * (1 + 0.06 * yawn);
    // Out of range means 1, not the nearest bound: 25 gives 1, and NaN fails the comparisons too.
    out.squash = std::isfinite(squash) && squash > 0.05 && squash <= 20 ? squash : 1;
    out.yawn = finiteOr(yawn, 0);
    out.munchHead = finiteOr(munchHead, 0);
    out.munchChest = finiteOr(munchChest, 0);
    return out;
}

} // namespace pelorix::native
