#include "model/ClipMixer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace pelorix {
namespace {

using Clip = GLTFModel::Clip;
using Channel = GLTFModel::Channel;
using Path = GLTFModel::Path;
using ActionRef = ClipMixer::ActionRef;

// Two nodes at rest: node 0 at (0, 0, 0), node 1 at (1, 1, 1) with a quarter turn about z.
ClipMixer::Pose rest() {
    const double h = std::sqrt(0.5);
    return {{{0, 0, 0}, {1, 1, 1}}, {{0, 0, 0, 1}, {0, 0, h, h}}, {{1, 1, 1}, {1, 1, 1}}};
}

Clip moving(std::string name, float to, double length = 2) {
    return Clip{std::move(name),
                length,
                {Channel{0, Path::translation, false, {0, float(length)}, {0, 0, 0, to, 0, 0}}}};
}

Clip turning(std::string name) {
    const float s = float(std::sin(0.5)), c = float(std::cos(0.5));
    return Clip{std::move(name), 1, {Channel{1, Path::rotation, false, {0, 1}, {0, 0, 0, 1, 0, 0, s, c}}}};
}

TEST(ClipMixer, OneFullActionReproducesItsClipAndRestElsewhere) {
    ClipMixer mixer(rest());
    const ActionRef a = mixer.action(moving("walk", 4));
    mixer.play(a);
    mixer.update(0.5);
    const auto& pose = mixer.pose();
    EXPECT_EQ(pose.translation[0], (Vec3d{1, 0, 0}));
    EXPECT_EQ(pose.translation[1], rest().translation[1]);
    EXPECT_EQ(pose.rotation[1], rest().rotation[1]);
    EXPECT_EQ(a->effectiveWeight, 1);
    EXPECT_EQ(a->loopCount, 0);
}

TEST(ClipMixer, WeightsBlendAndPartialWeightMixesTheRest) {
    struct Case {
        double first, second, expected;
    };
    // Samples at t = 1: the first clip gives x = 2, the second x = 6.
    for (const Case c : {Case{1, 1, 4}, Case{3, 1, 3}, Case{2, 2, 4}, Case{0.25, 0, 0.5}}) {
        ClipMixer mixer(rest());
        const ActionRef a = mixer.action(moving("a", 4)), b = mixer.action(moving("b", 12));
        a->weight = c.first;
        b->weight = c.second;
        mixer.play(a);
        mixer.play(b);
        mixer.update(1);
        EXPECT_NEAR(mixer.pose().translation[0].x, c.expected, 1e-12) << c.first << " " << c.second;
    }
    // A rotation at weight 0.25 is slerped toward the rest rotation at 0.75.
    ClipMixer mixer(rest());
    const ActionRef t = mixer.action(turning("turn"));
    t->weight = 0.25;
    mixer.play(t);
    mixer.update(0.5);
    const Vec4d sample = ClipMixer::sampleRotation(t->clip.channels[0], 0.5, false);
    const Vec4d want = ClipMixer::slerpFlat(sample, rest().rotation[1], 0.75);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(mixer.pose().rotation[1][i], want[i], 1e-12);
}

TEST(ClipMixer, SamplingHoldsEndsAndStepsNeverInterpolate) {
    const Channel linear{0, Path::translation, false, {1, 2}, {0, 0, 0, 10, 0, 0}};
    EXPECT_EQ(ClipMixer::sampleVector(linear, 0, false).x, 0);
    EXPECT_EQ(ClipMixer::sampleVector(linear, 1.5, false).x, 5);
    EXPECT_EQ(ClipMixer::sampleVector(linear, 9, false).x, 10);
    Channel step = linear;
    step.step = true;
    EXPECT_EQ(ClipMixer::sampleVector(step, 1.99, false).x, 0);
    EXPECT_EQ(ClipMixer::key(std::vector<float>{1, 1, 2}, 1, false), (ClipMixer::KeyAt{1, 0}));
    // Rounding to single precision.
    const Channel third{0, Path::translation, false, {0, 3}, {0, 0, 0, 1, 0, 0}};
    EXPECT_EQ(ClipMixer::sampleVector(third, 1, true).x, double(float(1.0 / 3)));
}

TEST(ClipMixer, OnceStopsAtAnEndAndCallsFinishedOnce) {
    for (const bool clamp : {true, false})
        for (const double speed : {1.0, -1.0}) {
            ClipMixer mixer(rest());
            int calls = 0;
            mixer.finished = [&](const ActionRef&) { ++calls; };
            const ActionRef a = mixer.action(moving("jump", 4));
            a->loopOnce = true;
            a->clampWhenFinished = clamp;
            a->timeScale = speed;
            if (speed < 0) a->time = 1;
            mixer.play(a);
            mixer.update(0.5);
            EXPECT_EQ(calls, 0);
            mixer.update(5);
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(a->time, speed > 0 ? 2 : 0);
            EXPECT_EQ(a->paused, clamp);
            EXPECT_EQ(a->enabled, clamp);
            EXPECT_EQ(a->effectiveWeight, clamp ? 1 : 0);
            mixer.update(5);
            EXPECT_EQ(calls, 1);
        }
}

TEST(ClipMixer, RepeatingWrapsAndCountsLoops) {
    ClipMixer mixer(rest());
    const ActionRef a = mixer.action(moving("walk", 4));
    mixer.play(a);
    mixer.update(7.5);
    EXPECT_DOUBLE_EQ(a->time, 1.5);
    EXPECT_EQ(a->loopCount, 3);
    a->timeScale = -1;
    mixer.update(5.5);
    EXPECT_DOUBLE_EQ(a->time, 0);
    EXPECT_EQ(a->loopCount, 5);
}

// Mended: a step that is not a number, infinite, or too large to count its wraps leaves the action
// where it was instead of an undefined conversion; the clock stays a number.
TEST(ClipMixer, NonFiniteOrHugeStepsDoNotWrap) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double step : {nan, inf, -inf, 1e300}) {
        ClipMixer mixer(rest());
        const ActionRef a = mixer.action(moving("walk", 4));
        mixer.play(a);
        mixer.update(0.5);
        mixer.update(step);
        EXPECT_EQ(a->time, 0.5) << step;
        EXPECT_TRUE(std::isfinite(mixer.time()));
        EXPECT_TRUE(std::isfinite(mixer.pose().translation[0].x));
    }
    // A huge speed on a clip played once finishes it at its end.
    ClipMixer mixer(rest());
    const ActionRef once = mixer.action(moving("jump", 4));
    once->loopOnce = true;
    once->timeScale = inf;
    mixer.play(once);
    mixer.update(0.1);
    EXPECT_EQ(once->time, 2);
    EXPECT_FALSE(once->enabled);
}

TEST(ClipMixer, FadesHoldThenMoveAndEndingAtZeroDisables) {
    ClipMixer mixer(rest());
    const ActionRef a = mixer.action(moving("a", 4)), b = mixer.action(moving("b", 12));
    mixer.play(a);
    mixer.update(1);
    mixer.crossFade(*a, *b, 1); // from clock 1 to 2
    mixer.update(0);
    EXPECT_EQ(b->effectiveWeight, 0); // not active yet: nothing visible
    mixer.play(b);
    mixer.update(0.5);
    EXPECT_NEAR(a->effectiveWeight, 0.5, 1e-7);
    EXPECT_NEAR(b->effectiveWeight, 0.5, 1e-7);
    mixer.update(0.5); // clock exactly at the end: the fade stays
    EXPECT_TRUE(a->fade.has_value());
    EXPECT_EQ(a->effectiveWeight, 0);
    mixer.update(0.1);
    EXPECT_FALSE(a->fade.has_value());
    EXPECT_FALSE(a->enabled);
    EXPECT_EQ(b->effectiveWeight, 1);
}

TEST(ClipMixer, ACrossFadeMovesLinearlyFromItsStartToItsEnd) {
    // A fade from clock 1 to 2; at a quarter the outgoing action still has three quarters.
    for (const double into : {0.25, 0.5, 0.75}) {
        ClipMixer mixer(rest());
        const ActionRef a = mixer.action(moving("a", 4)), b = mixer.action(moving("b", 12));
        mixer.play(a);
        mixer.update(1);
        mixer.crossFade(*a, *b, 1);
        mixer.play(b);
        mixer.update(into);
        EXPECT_NEAR(a->effectiveWeight, 1 - into, 1e-7) << into;
        EXPECT_NEAR(b->effectiveWeight, into, 1e-7) << into;
        // The pose blends the two clips by those weights: a at 1 + into s, b at into s.
        const double ax = 4 * (1 + into) / 2, bx = 12 * into / 2;
        EXPECT_NEAR(mixer.pose().translation[0].x, (1 - into) * ax + into * bx, 1e-5) << into;
    }
}

TEST(ClipMixer, ActionsAreMadeOncePerNameAndSwappedInPlace) {
    ClipMixer mixer(rest());
    const ActionRef a = mixer.action(moving("a", 1)), again = mixer.action(moving("a", 9));
    EXPECT_EQ(a, again);
    const ActionRef b = mixer.action(moving("b", 1)), c = mixer.action(moving("c", 1));
    mixer.play(c);
    EXPECT_EQ(c->cacheIndex, 0);
    EXPECT_EQ(a->cacheIndex, 2);
    mixer.play(a);
    EXPECT_TRUE(mixer.isActive(*a));
    EXPECT_FALSE(mixer.isActive(*b));
    a->time = 0.4;
    mixer.stopAll(a);
    EXPECT_FALSE(mixer.isActive(*c));
    EXPECT_EQ(a->time, 0.4);
    for (std::size_t i = 0; i < mixer.actions().size(); ++i)
        EXPECT_EQ(mixer.actions()[i]->cacheIndex, std::int64_t(i));
    // An action of its own is never found by name.
    const ActionRef own = mixer.separate(moving("a", 1));
    EXPECT_NE(own, a);
    EXPECT_EQ(mixer.existing("a"), a);
}

TEST(ClipMixer, FinishedCallbackMaySwapActionsDuringTheUpdate) {
    ClipMixer mixer(rest());
    const ActionRef once = mixer.action(moving("once", 4)), next = mixer.action(moving("next", 12));
    once->loopOnce = true;
    mixer.finished = [&](const ActionRef& done) {
        mixer.stop(done);
        mixer.play(next);
    };
    mixer.play(once);
    mixer.update(3);
    EXPECT_TRUE(mixer.isActive(*next));
    EXPECT_FALSE(mixer.isActive(*once));
    EXPECT_EQ(next->time, 0); // played during the pass, at an index that pass had already visited
    mixer.update(1);
    EXPECT_EQ(mixer.pose().translation[0].x, 6);
}

TEST(ClipMixer, SlerpFlatTakesTheShortWayAndKeepsUnitLength) {
    const Vec4d a{0, 0, 0, 1}, b{0, 0, -std::sqrt(0.5), -std::sqrt(0.5)};
    const Vec4d half = ClipMixer::slerpFlat(a, b, 0.5);
    EXPECT_NEAR(length(half), 1, 1e-12);
    EXPECT_GT(half.w, 0.9); // toward −b, not through the long way round
    EXPECT_EQ(ClipMixer::slerpFlat(a, b, 0), a);
    EXPECT_EQ(ClipMixer::slerpFlat(a, b, 1), b);
}

TEST(ClipMixer, RestPoseOfAModel) {
    ClipMixer mixer(rest());
    EXPECT_EQ(mixer.pose(), rest());
    mixer.update(0);
    EXPECT_EQ(mixer.pose(), rest());
}

} // namespace
} // namespace pelorix
