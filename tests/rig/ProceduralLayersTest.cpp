// The layers over the clip pose, body motion, outfits, wing angles and the mouth's curves.
#include "rig/Procedural.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace pelorix {
namespace {

using namespace Procedural;
constexpr double pi = std::numbers::pi;

// Compares component by component, so q and −q differ here although they are the same rotation:
// the sign of an expected value matters.
void expectNear(Quatd a, Quatd b, double tolerance = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

TEST(ProceduralTurns, TurnAboutUp) {
    const Quatd id{}, half = axisAngle({0, 1, 0}, pi), aboutX = axisAngle({1, 0, 0}, 2.0);
    EXPECT_EQ(turnAboutUp(aboutX, aboutX), 0);
    EXPECT_NEAR(turnAboutUp(id, half), pi, 1e-12);
    EXPECT_NEAR(turnAboutUp(id, aboutX), 0, 1e-12);
    // The 2 rad turn about x keeps y = 0 and w = cos 1, about 0.54, hence no turn about up. At a
    // half turn w falls to about 0 as well, so the part about up is undetermined, and pi is the
    // answer to keep.
    EXPECT_EQ(turnAboutUp(id, axisAngle({1, 0, 0}, pi)), pi);
    // Results wrap into one turn: −1.5 pi + 2 pi = 0.5 pi.
    EXPECT_NEAR(turnAboutUp(id, axisAngle({0, 1, 0}, -1.5 * pi)), 0.5 * pi, 1e-12);
}

TEST(ProceduralTurns, TurnAxesOfPlainScaledMirroredAndCollapsedBones) {
    const std::vector<double> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(turnAxes(identity), TurnAxes{});
    // A bone turned a quarter about y (and scaled): the world's −X is the bone's −Z.
    const std::vector<double> turned{0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 1};
    // Matrices are stored column by column: the third column, (2, 0, 0), is where the bone's Z
    // points. The scale of 2 must not reach the axes, which are expected at length 1.
    const TurnAxes t = turnAxes(turned);
    EXPECT_NEAR(t.pitch.z, -1, 1e-12);
    EXPECT_NEAR(t.yaw.y, 1, 1e-12);
    const std::vector<double> mirrored{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // A mirror reverses the sense of every turn, so the yaw axis flips to −Y to keep turning the
    // bone the same way in the world.
    EXPECT_EQ(turnAxes(mirrored).yaw, (Vec3d{0, -1, 0}));
    // A matrix that cannot be inverted and one with too few numbers both fall back to the default
    // axes.
    EXPECT_EQ(turnAxes(std::vector<double>(16, 0)), TurnAxes{});
    EXPECT_EQ(turnAxes(std::vector<double>(4, 1)), TurnAxes{});
}

TEST(ProceduralLayers, NothingLeavesTheBaseAndEachInputTurnsItsBones) {
    const Trunk<TurnAxes> axes{};
    const Trunk<Quatd> base{axisAngle({0, 0, 1}, 0.2), axisAngle({0, 1, 0}, 0.3), axisAngle({1, 0, 0}, 0.4)};
    const auto same = layers(axes, base, {});
    expectNear(same.chest, base.chest);
    expectNear(same.neck, base.neck);
    expectNear(same.head, base.head);

    // Doze and nap: only the larger lowers the head.
    const auto dozing = layers(axes, Trunk<Quatd>{}, {.dozed = 0.3, .napHead = 0.45});
    // A negative angle about −X is a positive one about X, which tips +Z downward. Adding the two
    // inputs would give 0.75 instead of 0.45.
    expectNear(dozing.head, axisAngle({-1, 0, 0}, -0.45));
    // Munching pitches neck and head back by 0.4 and 0.6 of it; without it no extra turn at all.
    const auto munching = layers(axes, Trunk<Quatd>{}, {.munchHead = 0.5});
    expectNear(munching.neck, axisAngle({-1, 0, 0}, -0.2));
    expectNear(munching.head, axisAngle({-1, 0, 0}, -0.3));
    // Look: 0.4 to the neck, 0.6 to the head; breathing and lean pitch the chest.
    const auto looking = layers(axes, Trunk<Quatd>{}, {.yaw = 1, .breathing = 0.1, .lean = 0.05});
    expectNear(looking.neck, axisAngle({0, 1, 0}, 0.4));
    expectNear(looking.head, axisAngle({0, 1, 0}, 0.6));
    // Breathing and lean add up before the turn: 0.1 + 0.05 = 0.15.
    expectNear(looking.chest, axisAngle({-1, 0, 0}, -0.15));
}

TEST(ProceduralLayers, TheLooksPitchIsSharedLikeItsYaw) {
    // 0.4 of the look's pitch to the neck, 0.6 to the head, each after the yaw of its share.
    const Trunk<TurnAxes> axes{};
    const auto nodding = layers(axes, Trunk<Quatd>{}, {.pitch = 0.5});
    expectNear(nodding.neck, axisAngle({-1, 0, 0}, 0.2));
    expectNear(nodding.head, axisAngle({-1, 0, 0}, 0.3));
    expectNear(nodding.chest, Quatd{});
    const auto both = layers(axes, Trunk<Quatd>{}, {.yaw = 1, .pitch = 0.5});
    // The order of the product matters: with the pitch on the right, the nod is about the sideways
    // axis already turned by the yaw. Swapped, the bone would also roll.
    expectNear(both.neck, axisAngle({0, 1, 0}, 0.4) * axisAngle({-1, 0, 0}, 0.2));
    expectNear(both.head, axisAngle({0, 1, 0}, 0.6) * axisAngle({-1, 0, 0}, 0.3));
}

TEST(ProceduralLook, TargetsAreClamped) {
    EXPECT_EQ(lookTarget({0, 0}, {1e6, 0}, 280).first, 1);
    // Pitch has a tighter limit, 0.45, than yaw, 1, and its sign is opposite to that of the y
    // distance.
    EXPECT_EQ(lookTarget({0, 0}, {0, -1e6}, 280).second, 0.45);
    EXPECT_EQ(lookTarget({5, 5}, {5, 5}, 280), (std::pair<double, double>{0, 0}));
}

TEST(ProceduralBody, BreathTurnStrideAndWalk) {
    EXPECT_NEAR(breath(0.9), 0.035, 1e-12);
    EXPECT_NEAR(napBreath(5.5 / 4), 0.05, 1e-12);
    EXPECT_NEAR(sleepyBreath(0.9, 1), napBreath(0.9), 1e-15);
    // Before 0 and at 0.8 the squash is exactly 1; at 0 the amount comes off in full, 1 − 0.3 =
    // 0.7.
    EXPECT_EQ(squash(-0.1, 1), 1);
    EXPECT_EQ(squash(0.8, 1), 1);
    EXPECT_EQ(squash(0, 0.3), 0.7);
    EXPECT_EQ(lean(3), 0.12);
    EXPECT_EQ(turnWant(-1, true), -1.25);
    EXPECT_EQ(turnWant(0, true), 0);
    EXPECT_EQ(turnStep(0.3, 1, 0.5, true), 1);
    // Without the flag the gap shrinks by exp(−8 · step): after 0.1 about 0.55 of the way is done.
    // With the flag, as above, the goal is reached at once.
    EXPECT_NEAR(turnStep(0, 1, 0.1, false), 1 - std::exp(-0.8), 1e-12);
    EXPECT_EQ(turnBackFade(0.3, 0.2), 0.2);
    EXPECT_EQ(turnBackFade(1.0, 0.2), 0.5);
    EXPECT_EQ(turnBackFade(3.0, 0.2), 1);
    // 0.5 · 100 = 50 is the speed that fits the clip, so 50 plays at rate 1. A speed of 1000 would
    // need 20 and is held at 3; a stride that is absent or no number plays at 1.
    EXPECT_EQ(strideRate(0.5, 100, 50), 1);
    EXPECT_EQ(strideRate(0.5, 100, 1000), 3);
    EXPECT_EQ(strideRate(std::nullopt, 100, 50), 1);
    EXPECT_EQ(strideRate(std::nan(""), 100, 50), 1);
    // The last factor counts only with the flag set: 140 / 2 = 70, but 280 / 2 · 1.5 = 210.
    EXPECT_EQ(walkSpeed(140, false, 2), 70);
    EXPECT_EQ(walkSpeed(280, true, 1.5), 210);
    const auto [rotation, position] = unbreathe({1, 0, 0}, pi / 2, Quatd{}, {0, 1, 0});
    expectNear(rotation, axisAngle({1, 0, 0}, pi / 2));
    EXPECT_NEAR(position.z, 1, 1e-12);
}

TEST(ProceduralOutfits, OnlyOutfitNodesGetAnEntry) {
    EXPECT_EQ(outfitItem("outfit_hat"), "hat");
    EXPECT_FALSE(outfitItem("outfit_"));
    EXPECT_FALSE(outfitItem("Body"));
    // Keys are node names, while the chosen set holds item names. The scarf needs its false entry
    // to be hidden; nodes without an entry are left out of the matter.
    const auto shown = outfitVisibility({"outfit_hat", "outfit_scarf", "outfit_", "Body"}, {"hat"});
    EXPECT_EQ(shown, (std::map<std::string, bool>{{"outfit_hat", true}, {"outfit_scarf", false}}));
}

TEST(ProceduralWings, JointAndFlightAngles) {
    const WingPose flap = wingModes().at("flap");
    EXPECT_EQ(wingBySlot().at("hug"), "wrap");
    EXPECT_FALSE(wingBySlot().count("idle"));
    const auto top = flyAngles(flap, 0, 0, 0.6);
    EXPECT_EQ(top.yaw, 1.2);
    EXPECT_NEAR(top.lift, 0.15 + 0.6, 1e-12);
    // The beat is uneven: the wing goes from top to bottom in the first 0.4 and needs the rest of
    // the cycle to rise. Here the lift is 0.15 − 0.6 = −0.45.
    EXPECT_NEAR(flyAngles(flap, 0, 0.4, 0.6).lift, 0.15 - 0.6, 1e-12);
    // The outer joints fold on the upstroke.
    EXPECT_NEAR(flyAngles(flap, 1, 0.79, 0.6).yaw, -0.45 * 0.6, 1e-12);
    const WingPose tuck = wingModes().at("tuck");
    EXPECT_EQ(jointAngles(tuck, 0, 3.7), (WingAngles{0.6, -1.7}));
    EXPECT_EQ(jointAngles(tuck, 2, 3.7), (WingAngles{-0.9, 0.3}));
    // Joints past the last one take the outer joint's angles. The time of 3.7 above changes
    // nothing, as a tucked wing does not beat.
    EXPECT_EQ(jointAngles(tuck, 7, 0), jointAngles(tuck, 2, 0));
}

TEST(ProceduralMouth, ChewWaveAndJawShare) {
    EXPECT_EQ(chewWave(0, 3), 0);
    // Three chews a second last 1/3 s each, so 1/6 s is the middle of one, fully open.
    EXPECT_NEAR(chewWave(1.0 / 6, 3), 1, 1e-12);
    EXPECT_EQ(chewWave(1, 0), 0);
    const Vec3d hinge{0, 0, 0}, lip{0, -1, 1}, axis{1, 0, 0};
    // A point on the line from hinge to lip moves half with the jaw; well below it moves fully,
    // well above not at all.
    EXPECT_NEAR(jawShare(hinge, hinge, lip, axis), 0.5, 1e-12);
    EXPECT_EQ(jawShare({0, -2, 1}, hinge, lip, axis), 1);
    EXPECT_EQ(jawShare({0, 2, 1}, hinge, lip, axis), 0);
    EXPECT_EQ(jawShare({0, 0, 0}, hinge, {3, 0, 0}, axis), 0); // the lip on the hinge axis
    EXPECT_NEAR(biteOpen(0.07, 1), 0.5, 1e-12);
    EXPECT_NEAR(chewing(0.3 + 1.0 / 6, 1), (0.7 - 1.0 / 6) / 0.7, 1e-9);
}

} // namespace
} // namespace pelorix
