/*
 * Turns a progress from 0 to 1 into bone pitches for two poses, and works out the shift of the
 * hips for a tipping body. Progress is cleaned and eased first, so a pose starts and stops gently.
 * Both poses list the belly table's bones in its order.
 */
#include "character/Lie.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Lie {
namespace {

double cleaned(double progress) {
    if (!std::isfinite(progress) || progress < 0) return 0;
    return progress > 1 ? 1 : progress;
}

double ease(double x) {
    return (3 - 2 * x) * x * x;
}

} // namespace

double bellyShare(Part part, double progress) {
    auto index = static_cast<std::size_t>(part);
    Stretch stretch = index < stretches.size() ? stretches[index] : Stretch{0, 0};
    // Legs at progress 0.3 on their stretch 0 to 0.6 give x 0.5, which eases to 0.5.
    double x = (cleaned(progress) - stretch.from) / (stretch.to - stretch.from);
    if (std::isnan(x)) x = 0;
    return ease(std::clamp(x, 0.0, 1.0));
}

Pose bellyPose(double progress) {
    Pose pose;
    pose.reserve(belly.size());
    for (const auto& row : belly)
        pose.emplace_back(std::string(row.bone), row.pitch * bellyShare(row.part, progress));
    return pose;
}

Pose edgePose(double progress) {
    double s = ease(cleaned(progress));
    Pose pose;
    pose.reserve(belly.size());
    for (const auto& row : belly) {
        double pitch = 0;
        // The test on s keeps a negative pitch from becoming -0.
        for (const auto& [bone, full] : edge)
            if (bone == row.bone && s != 0) pitch = full * s;
        pose.emplace_back(std::string(row.bone), pitch);
    }
    return pose;
}

Point layOver(Point hips, double laid, double tip, double rise) {
    double theta = tip * laid;
    double c = std::cos(theta), s = std::sin(theta);
    Point turned{hips.x * c - hips.y * s, hips.x * s + hips.y * c};
    // Added to the turned hips, this leaves (1 - laid) × hips plus (0, rise × laid).
    return Point{(1 - laid) * hips.x - turned.x, (1 - laid) * hips.y + rise * laid - turned.y};
}

} // namespace pelorix::Brain::Lie
