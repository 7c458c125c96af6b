/*
 * Checks the lying poses and the hip offset as plain numbers. Each pose is a list of bone and
 * pitch pairs, which the tests count and compare in order, or turn into a map to ask for one bone
 * by name. Some expected values come from an easing curve worked out here, so a change to the
 * curve, a stage or an angle shows up as a failure.
 */
#include "character/Lie.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using namespace pelorix::Brain::Lie;

namespace {

std::map<std::string, double> table(const Pose& pose) {
    return {pose.begin(), pose.end()};
}

double s(double x) {
    // Eases 0 to 1 with a flat start and end: s(0.5) = 2 * 0.25 = 0.5, while s(1.0 / 12) is only
    // about 0.02.
    return (3 - 2 * x) * x * x;
}

} // namespace

TEST(Lie, BellyPoseAtTheEnds) {
    auto down = bellyPose(0);
    ASSERT_EQ(down.size(), 16u);
    for (const auto& [bone, pitch] : down)
        EXPECT_EQ(pitch, 0) << bone;

    auto full = bellyPose(1);
    ASSERT_EQ(full.size(), 16u);
    for (std::size_t i = 0; i < belly.size(); ++i) {
        EXPECT_EQ(full[i].first, belly[i].bone);
        EXPECT_EQ(full[i].second, belly[i].pitch);
    }
    EXPECT_EQ(table(full).at("LeftLeg"), -2.5);
    EXPECT_EQ(table(full).at("Head"), 0.6);
}

TEST(Lie, PartsMoveInStages) {
    auto pose = table(bellyPose(0.3));
    // The legs are done by 0.6, so 0.3 is half their stage and gives half of 2.1; the spine is a
    // twelfth into its own.
    EXPECT_DOUBLE_EQ(pose.at("LeftUpLeg"), 2.1 * 0.5);
    EXPECT_DOUBLE_EQ(pose.at("Spine"), -0.45 * s(1.0 / 12));
    EXPECT_EQ(pose.at("LeftArm"), 0);
    EXPECT_EQ(pose.at("Head"), 0);
    EXPECT_EQ(bellyShare(Part::head, 0.5), 0);
    EXPECT_EQ(bellyShare(Part::head, 1), 1);
    EXPECT_EQ(bellyShare(Part::legs, 0.6), 1);
}

TEST(Lie, ProgressIsCleaned) {
    // Infinity counts as no progress, just like NaN, while the finite 1.5 below is held at 1.
    for (double bad :
         {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(bellyPose(bad), bellyPose(0)) << bad;
    EXPECT_EQ(bellyPose(1.5), bellyPose(1));
    EXPECT_EQ(edgePose(-3), edgePose(0));
}

TEST(Lie, EdgePoseMovesOnlyItsSixBones) {
    auto pose = edgePose(0.5);
    ASSERT_EQ(pose.size(), 16u);
    EXPECT_EQ(pose.front().first, "Hips");
    auto t = table(pose);
    EXPECT_DOUBLE_EQ(t.at("LeftUpLeg"), 0.725);
    EXPECT_DOUBLE_EQ(t.at("RightUpLeg"), 0.725);
    EXPECT_DOUBLE_EQ(t.at("LeftLeg"), -0.725);
    EXPECT_DOUBLE_EQ(t.at("RightLeg"), -0.725);
    EXPECT_DOUBLE_EQ(t.at("Spine"), -0.04);
    EXPECT_DOUBLE_EQ(t.at("Spine1"), -0.03);
    for (const char* still : {"Hips", "LeftFoot", "Spine2", "LeftArm", "Neck", "Head"})
        EXPECT_EQ(t.at(still), 0);
}

TEST(Lie, LayOverCarriesTheHipsInAStraightLine) {
    Point hips{0.2, 1.0};
    EXPECT_EQ(layOver(hips, 0, 1.2, 0.3), (Point{0, 0}));
    // At the end, the hips turned by the full tip plus the offset sit on (0, rise).
    double theta = 1.2;
    // Turning (0.2, 1.0) by 1.2 gives about (-0.860, 0.549), so the offset must come to about
    // (0.860, -0.249).
    auto offset = layOver(hips, 1, theta, 0.3);
    double x = hips.x * std::cos(theta) - hips.y * std::sin(theta) + offset.x;
    double y = hips.x * std::sin(theta) + hips.y * std::cos(theta) + offset.y;
    EXPECT_NEAR(x, 0, 1e-15);
    EXPECT_NEAR(y, 0.3, 1e-15);
}

TEST(Lie, PartNames) {
    EXPECT_EQ(pelorix::fromRaw<Part>("arms"), Part::arms);
    EXPECT_EQ(pelorix::fromRaw<Part>("Arms"), std::nullopt);
    EXPECT_EQ(pelorix::fromRaw<Part>(""), std::nullopt);
    EXPECT_EQ(pelorix::allCases<Part>().size(), 4u);
    EXPECT_EQ(pelorix::rawValue(Part::head), "head");
    EXPECT_EQ(bellyTurn, 0.6);
}
