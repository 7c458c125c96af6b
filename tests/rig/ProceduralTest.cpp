/*
 * Checks the parts of the procedural motion that keep state between frames: gaze, attention,
 * growth and the mouth. Each test passes its own times and steps, so results can be compared with
 * exact exponentials and fractions. Gaze and mouth work in two stages: a request sets a target,
 * and later steps move the value toward it. Attention and growth are instead measured against an
 * absolute time given by the caller. Input that is no number must never get into the kept state.
 */
#include "rig/Procedural.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace pelorix::Procedural;
using Driver = MouthDriver;

TEST(ProceduralLook, StartsQuietAndEasesBackAheadWithoutAim) {
    Look look;
    EXPECT_EQ(look.quiet, 2.5);
    look.aim(0.8, -0.3);
    const auto [yaw, pitch] = look.step(0.1);
    // The gaze closes its gap at 7 per second: after 0.1 s, 1 − exp(−0.7), about half, of the way
    // is done.
    EXPECT_NEAR(yaw, 0.8 * (1 - std::exp(-0.7)), 1e-12);
    EXPECT_NEAR(pitch, -0.3 * (1 - std::exp(-0.7)), 1e-12);
    EXPECT_TRUE(look.settling());
    for (int i = 0; i < 30; ++i)
        look.step(0.1); // 3 s without aim: the targets return to 0
    EXPECT_EQ(look.targetYaw, 0);
    EXPECT_NEAR(look.yaw, 0, 0.01);
    // An aim within the quiet time keeps the targets.
    look.aim(0.5, 0);
    // This step fits within the quiet time of 2.5 s only because aim restarted it; counted on from
    // the steps above, the target would be dropped.
    look.step(2.4);
    EXPECT_EQ(look.targetYaw, 0.5);
    look.settle();
    EXPECT_FALSE(look.settling());
    // A target that is not a number looks ahead.
    look.aim(std::numeric_limits<double>::quiet_NaN(), 0.1);
    // Eased toward, a NaN target would make the yaw NaN for good.
    EXPECT_EQ(look.targetYaw, 0);
}

TEST(ProceduralAttention, SlowsWhileAttendedAndRecovers) {
    Attention a;
    EXPECT_EQ(a.rate, 1);
    a.see(true, 10);
    EXPECT_EQ(a.until, 10.3);
    // While attended, the rate falls toward 0 at 20 per second: exp(−2), about 0.135.
    EXPECT_NEAR(a.step(10.1, 0.1), std::exp(-2.0), 1e-12);
    const double low = a.rate;
    // 10.4 is past 10.3, so the rate climbs back toward 1, at the slower 4 per second: 1 − 0.865 ·
    // 0.67, about 0.42.
    EXPECT_NEAR(a.step(10.4, 0.1), 1 + (low - 1) * std::exp(-0.4), 1e-12);
    a.see(false, 11);
    // Minus infinity lies before every time, so slowing ends at once instead of lasting out the
    // 0.3 s.
    EXPECT_EQ(a.until, -std::numeric_limits<double>::infinity());
}

TEST(ProceduralGrow, EasesWithOvershootAndFinishes) {
    EXPECT_NEAR(overshoot(1.5), 0.08, 1e-12);
    Grow g;
    g.start(140, 224, 0, false);
    EXPECT_TRUE(g.active);
    // The span is the tallest height on the way, not the final one: the rise is 84, and 0.08 · 84
    // = 6.72 more gives 230.72.
    EXPECT_NEAR(g.span(), 224 + 0.08 * 84, 1e-9);
    const auto before = g.at(-1);
    EXPECT_EQ(before.height, 140);
    EXPECT_EQ(before.progress, 0);
    const auto mid = g.at(0.3);
    EXPECT_NEAR(mid.progress, 0.5, 1e-12);
    EXPECT_NEAR(mid.height, 140 + 84 * growEase(0.5, 1.5), 1e-9);
    EXPECT_GT(growEase(0.8, 1.5), 1); // the overshoot
    // Asking for a frame at the end also clears the active flag, so frames must be asked for in
    // order of time. The final height is exact, free of rounding from the curve.
    const auto end = g.at(0.6);
    EXPECT_TRUE(end.done);
    EXPECT_EQ(end.height, 224);
    EXPECT_FALSE(g.active);

    Grow reduced;
    reduced.start(140, 224, 0, true);
    EXPECT_EQ(reduced.seconds, 0.15);
    EXPECT_EQ(reduced.span(), 224);
    EXPECT_TRUE(reduced.at(std::numeric_limits<double>::infinity()).done);

    Grow same;
    same.start(140, 140, 0, false);
    EXPECT_FALSE(same.active);
    // Equal heights never start a growth; the frame is reported as done, so a caller waiting for
    // the end is not stuck.
    EXPECT_EQ(same.at(0), (Grow::Frame{140, 1, true}));

    Grow unknown;
    unknown.start(140, 224, 0, false);
    const auto f = unknown.at(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(f.height, 140);
    EXPECT_EQ(f.progress, 0);
}

TEST(ProceduralMouth, TheMostImportantDriverWinsAndKeepsItsPhase) {
    Mouth m;
    m.drive(Driver::speech, 0.6, 2);
    m.step(0.1);
    EXPECT_EQ(m.winner, Driver::speech);
    m.drive(Driver::fire, 1, 0);
    m.step(0.01);
    EXPECT_EQ(m.winner, Driver::fire);
    EXPECT_EQ(m.order, (std::vector<Driver>{Driver::speech, Driver::fire}));
    m.stop(Driver::fire);
    m.step(0.01);
    EXPECT_EQ(m.winner, Driver::speech);
    // The clock has moved on to 0.12, but the outranked ask was kept, so the speech goes on in
    // phase rather than starting again.
    EXPECT_EQ(m.ask(Driver::speech)->at, 0); // the speech kept its start
}

TEST(ProceduralMouth, OpensAndClosesAtTheDriversSpeeds) {
    Mouth m;
    m.drive(Driver::speech, 0.8, 0);
    // Speech opens a full travel in 0.05 s: 0.02 / 0.05 = 0.4. The second step reaches the asked
    // 0.8 and the third must not pass it.
    EXPECT_NEAR(m.step(0.02), 0.4, 1e-12);
    EXPECT_NEAR(m.step(0.02), 0.8, 1e-12);
    EXPECT_NEAR(m.step(0.02), 0.8, 1e-12);
    m.stop(Driver::speech);
    // Nothing asks: the last driver's closing speed stays, 0.07 s for a full travel.
    EXPECT_NEAR(m.step(0.028), 0.4, 1e-12);
    EXPECT_FALSE(m.winner);
    EXPECT_EQ(m.last, Driver::speech);
    EXPECT_TRUE(m.moving());
    m.step(1);
    EXPECT_EQ(m.open, 0);
    EXPECT_FALSE(m.moving());
}

TEST(ProceduralMouth, AsksAreClampedAndBadStepsIgnored) {
    Mouth m;
    m.drive(Driver::chew, 1.7, 20);
    EXPECT_EQ(m.ask(Driver::chew)->open, 1);
    EXPECT_EQ(m.ask(Driver::chew)->rate, 12);
    m.drive(Driver::chew, std::numeric_limits<double>::quiet_NaN(), -3);
    EXPECT_EQ(m.ask(Driver::chew)->open, 0);
    EXPECT_EQ(m.ask(Driver::chew)->rate, 0);

    Mouth chew;
    chew.drive(Driver::chew, 0.5, 2.5);
    chew.step(0.1);
    chew.drive(Driver::chew, 0.5, 2.5);
    // Repeating the same ask keeps its start, so it can be sent every frame without holding the
    // wave at its closed beginning.
    EXPECT_EQ(chew.ask(Driver::chew)->at, 0);
    chew.drive(Driver::chew, 0.5, 3);
    EXPECT_EQ(chew.ask(Driver::chew)->at, 0.1); // a new rate restarts the oscillation, closed
    const double open = chew.open;
    // A negative step would run the clock backward, and a NaN one would spoil it for good; both
    // leave the state as it was.
    chew.step(-0.5);
    chew.step(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(chew.clock, 0.1);
    EXPECT_EQ(chew.open, open);
}

TEST(ProceduralMouth, BiteCurve) {
    const struct {
        double share, open;
    } cases[] = {{0.07, 0.5}, {0.14, 1}, {0.235, 0.5}, {0.28, 0}, {0.3, 0}, {1, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(biteOpen(c.share, 2), c.open, 1e-12) << c.share;
    // The top of a chew: three a second, fading toward the end of the pose.
    EXPECT_NEAR(chewing(0.3 + 1.0 / 6, 1), (0.7 - 1.0 / 6) / 0.7, 1e-9);
    // Chews open less than the bite: 0.55 of the wave, here 0.55 · 0.762, about 0.42.
    EXPECT_NEAR(biteOpen(0.3 + 1.0 / 6, 1), 0.55 * (0.7 - 1.0 / 6) / 0.7, 1e-9);
}

TEST(ProceduralMouth, DriversByName) {
    EXPECT_EQ(pelorix::fromRaw<Driver>("eat"), Driver::eat);
    EXPECT_FALSE(pelorix::fromRaw<Driver>("Eat"));
    EXPECT_EQ(pelorix::rawValue(Driver::fire), "fire");
}
