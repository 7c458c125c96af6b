// Mending clips that start twice into seamless loops.
#include "rig/Loops.h"

#include <cmath>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Loops::Track;

// A rotation about z, as a quaternion's four values.
std::vector<double> turn(double degrees) {
    const double half = degrees * M_PI / 360;
    return {0, 0, std::sin(half), std::cos(half)};
}

Track rotation(std::vector<double> times, std::vector<double> degrees) {
    Track t{std::move(times), {}, false};
    for (double d : degrees) {
        const auto q = turn(d);
        t.values.insert(t.values.end(), q.begin(), q.end());
    }
    return t;
}

Track slide(std::vector<double> times, std::vector<double> xs) {
    Track t{std::move(times), {}, true};
    for (double x : xs)
        t.values.insert(t.values.end(), {x, 0, 0});
    return t;
}

const std::vector<double> five{0, 0.5, 1, 1.5, 2};

void expectValues(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

std::vector<double> quats(std::vector<double> degrees) {
    std::vector<double> out;
    for (double d : degrees) {
        const auto q = turn(d);
        out.insert(out.end(), q.begin(), q.end());
    }
    return out;
}

TEST(Loops, StartsTwiceWhenHalfTheMovingTracksHoldTheirFirstPose) {
    const Track still = rotation({0, 1}, {0, 40});   // two keys: not moving
    const Track flat = slide(five, {1, 1, 1, 1, 1}); // no movement
    const Track holds = rotation(five, {0, 0, 30, 60, 0});
    const Track goes = rotation(five, {0, 30, 60, 90, 120});
    EXPECT_FALSE(Loops::startsTwice({}));
    EXPECT_FALSE(Loops::startsTwice({still, flat}));
    EXPECT_TRUE(Loops::startsTwice({holds, goes, still}));
    EXPECT_FALSE(Loops::startsTwice({holds, goes, goes}));
    // A key and its negated quaternion are the same pose.
    Track negated = holds;
    for (std::size_t c = 4; c < 8; ++c)
        negated.values[c] = -negated.values[c];
    EXPECT_TRUE(Loops::startsTwice({negated}));
}

TEST(Loops, UsualStepOfAnEvenCountIsTheUpperMiddle) {
    // Steps 0.08, 0.5, 1, 2: the upper middle (1) allows a first step of 0.08, the lower (0.5) would not.
    const Track t{five, {0, 0, 0, 0.08, 0, 0, 0.58, 0, 0, 1.58, 0, 0, 3.58, 0, 0}, false};
    EXPECT_TRUE(Loops::startsTwice({t}));
}

TEST(Loops, ClipsThatDoNotStartTwiceAreUnchanged) {
    const GLTFModel::Clip clip{"walk",
                               2,
                               {{.node = 1,
                                 .path = GLTFModel::Path::rotation,
                                 .times = {0, 0.5f, 1, 1.5f, 2},
                                 .values = {0,    0,     0, 1, 0,    0,    0.2f, 0.98f, 0,    0,
                                            0.4f, 0.92f, 0, 0, 0.6f, 0.8f, 0,    0,     0.7f, 0.71f}}}};
    EXPECT_FALSE(Loops::seamlessLoop({}, 2).has_value());
    const auto same = Loops::mended(clip);
    EXPECT_EQ(same.name, clip.name);
    EXPECT_EQ(same.channels[0].times, clip.channels[0].times);
    EXPECT_EQ(same.channels[0].values, clip.channels[0].values);
}

TEST(Loops, WhenTurnsCloseEveryMoverIsStretchedOntoTheLength) {
    const Track holds = rotation(five, {0, 0, 30, 60, 0});
    const Track walks = slide(five, {0, 0, 1, 2, 3}); // steady drift to the right
    const Track still = rotation({0, 1}, {10, 20});
    const auto loop = Loops::seamlessLoop({holds, walks, still}, 2);
    ASSERT_TRUE(loop.has_value());
    ASSERT_EQ(loop->size(), 3u);
    const std::vector<double> stretched{0, 2.0 / 3, 4.0 / 3, 2};
    expectValues((*loop)[0].times, stretched);
    expectValues((*loop)[0].values, quats({0, 30, 60, 0}));
    // The drift is gone: every key moved back by what it had covered, ending where it began.
    expectValues((*loop)[1].times, stretched);
    expectValues((*loop)[1].values, std::vector<double>(12, 0));
    EXPECT_EQ((*loop)[2], still);
}

TEST(Loops, OtherwiseMoversEndOnTheirFirstKeyAtTheLength) {
    const Track opens = rotation(five, {0, 0, 30, 60, 90});
    const Track opens2 = rotation(five, {0, 0, 20, 40, 60});
    const Track returns = rotation(five, {0, 0, 30, 60, 0});
    const Track walks = slide(five, {0, 0, 1, 2, 3});
    const auto loop = Loops::seamlessLoop({opens, opens2, returns, walks}, 2.5);
    ASSERT_TRUE(loop.has_value());
    // Not closing: one more key, at the length, equal to the first.
    expectValues((*loop)[0].times, {0, 0.5, 1, 1.5, 2.5});
    expectValues((*loop)[0].values, quats({0, 30, 60, 90, 0}));
    expectValues((*loop)[1].times, {0, 0.5, 1, 1.5, 2.5});
    // Already closing on its own: the last key becomes the first and moves to the length.
    expectValues((*loop)[2].times, {0, 0.5, 1, 2.5});
    expectValues((*loop)[2].values, quats({0, 30, 60, 0}));
    // The walk extended to 2.5 s would reach x = 5: its drift of 2 per second is taken out.
    expectValues((*loop)[3].times, {0, 0.5, 1, 2.5});
    expectValues((*loop)[3].values, std::vector<double>(12, 0));
}

TEST(Loops, WalkWithASwayKeepsTheSwayAndLosesTheDrift) {
    // x drifts by 1 per key while y sways; the vote closes (no turning tracks).
    const Track sway{five, {0, 0, 0, 0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 0, 0}, true};
    const auto loop = Loops::seamlessLoop({sway}, 3);
    ASSERT_TRUE(loop.has_value());
    expectValues((*loop)[0].times, {0, 1, 2, 3});
    expectValues((*loop)[0].values, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
}

TEST(Loops, MendedClipKeepsNodesPathsAndSteps) {
    GLTFModel::Clip clip{"run", 2, {}};
    GLTFModel::Channel turnChannel{
        .node = 3, .path = GLTFModel::Path::rotation, .step = true, .times = {0, 0.5f, 1, 1.5f, 2}};
    for (double d : {0, 0, 30, 60, 0}) {
        const auto q = turn(d);
        turnChannel.values.insert(turnChannel.values.end(), q.begin(), q.end());
    }
    clip.channels.push_back(turnChannel);
    const auto mended = Loops::mended(clip);
    EXPECT_EQ(mended.name, "run");
    EXPECT_EQ(mended.length, 2);
    ASSERT_EQ(mended.channels.size(), 1u);
    EXPECT_EQ(mended.channels[0].node, 3u);
    EXPECT_TRUE(mended.channels[0].step);
    ASSERT_EQ(mended.channels[0].times.size(), 4u);
    EXPECT_FLOAT_EQ(mended.channels[0].times[3], 2);
    EXPECT_EQ(mended.channels[0].values.size(), 16u);
}

bool sound(const GLTFModel::Clip& clip) {
    for (const auto& c : clip.channels) {
        const std::size_t width = c.path == GLTFModel::Path::rotation ? 4 : 3;
        if (c.times.empty() || c.values.size() != width * c.times.size()) return false;
        for (std::size_t i = 0; i < c.times.size(); ++i)
            if (!std::isfinite(c.times[i]) || (i > 0 && c.times[i] < c.times[i - 1])) return false;
        for (float v : c.values)
            if (!std::isfinite(v)) return false;
    }
    return true;
}

TEST(Loops, DegenerateTimingNeverGivesNaNOrKeysOutOfOrder) {
    using P = GLTFModel::Path;
    const std::vector<float> slideValues{0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
    const std::vector<GLTFModel::Clip> clips = {
        // Zero length: every key at time 0.
        {"zero", 0, {{.node = 0, .path = P::translation, .times = {0, 0, 0, 0, 0}, .values = slideValues}}},
        // The last two keys share a time.
        {"shared",
         2,
         {{.node = 0, .path = P::translation, .times = {0, 0.5f, 1, 2, 2}, .values = slideValues}}},
        // Keys before zero: the trimmed track would end after the clip's length.
        {"early",
         1,
         {{.node = 0, .path = P::translation, .times = {-1, -0.5f, 0, 0.5f, 1}, .values = slideValues},
          {.node = 1,
           .path = P::scale,
           .times = {-1, -0.5f, 0, 0.5f, 1},
           .values = {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}}}},
        // A closing vote with a turning track whose trimmed keys all share time 0.
        {"instant",
         0,
         {{.node = 0,
           .path = P::scale,
           .times = {0, 0, 0, 0, 0},
           .values = {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 1, 1, 1}}}},
    };
    for (const auto& clip : clips) {
        const auto mended = Loops::mended(clip);
        EXPECT_TRUE(sound(mended)) << clip.name;
    }
}

} // namespace
} // namespace pelorix
