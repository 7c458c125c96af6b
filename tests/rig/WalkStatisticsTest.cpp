/*
 * Feeds made-up frame times and positions to the walk statistics and checks the counts worked out
 * by hand. The hitch counter takes one frame at a time, in milliseconds, and carries its totals
 * and the current leg from call to call, so the order of frames matters. Pacing and percentiles
 * are instead computed from a whole series at once, with pacing times in seconds.
 */
#include "rig/Percentile.h"
#include "rig/WalkHitches.h"
#include "rig/WalkPacing.h"

#include <cmath>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(WalkHitches, CountsLateAndClampedFramesOfLegs) {
    WalkHitches h;
    h.frame(5000, false, 60, 1, 0, 0); // the first frame ever is never clamped
    EXPECT_EQ(h.clamped, 0);
    h.frame(5500, true, 60, 1, 0, 0); // begins a leg: never late, its gap still counts
    EXPECT_EQ(h.legs, 1);
    EXPECT_EQ(h.walkLate, 0);
    EXPECT_EQ(h.clamped, 1);
    EXPECT_EQ(h.walkGapMax, 500);
    h.frame(5516, true, 60, 1, 0, 0);
    h.frame(5636, true, 60, 7, 2, 3); // 120 ms later at 60 a second
    EXPECT_EQ(h.walkLate, 1);
    EXPECT_EQ(h.clamped, 2);
    ASSERT_EQ(h.hitches.size(), 1u);
    // The leg began at 5500, so the hitch lies 136 ms into it, after a gap of 120.
    EXPECT_EQ(h.hitches[0], (WalkHitches::Hitch{1, 136, 120, 7, 2, 3}));
    for (int i = 0; i < 9; ++i)
        h.frame(5636 + 40.0 * (i + 1), true, 60, 1, 0, 0);
    EXPECT_EQ(h.walkLate, 10);
    // Ten frames were late but only eight hitches are kept. Taking them empties the list, so the
    // next late frame, 104 ms after 5996, stands alone.
    EXPECT_EQ(h.takeHitches().size(), 8u);
    h.frame(6100, true, 60, 1, 0, 0);
    EXPECT_EQ(h.hitches.size(), 1u);
    h.frame(6116, false, 60, 1, 0, 0);
    EXPECT_EQ(h.legBegan, 0);
    EXPECT_EQ(h.walkFrames, 13);
}

TEST(WalkPacing, StillSamplesGiveNothing) {
    std::vector<WalkPacing::Sample> still;
    for (int i = 0; i < 100; ++i)
        still.push_back({i / 60.0, 10});
    const auto p = WalkPacing::of(still, 1 / 60.0, 0.5, 0.1, 0.5);
    EXPECT_EQ(p, WalkPacing{});
    EXPECT_FALSE(p.even());
}

TEST(WalkPacing, LongGapsDoubleStepsAndSpeeds) {
    std::vector<WalkPacing::Sample> s;
    double t = 0, x = 0;
    for (int i = 0; i < 240; ++i) {
        // One gap is 1.5 times the usual, and the double step comes a sample later, so each is
        // counted by itself.
        t += i == 120 ? 0.03 : 0.02;
        x += i == 121 ? 4 : 2;
        s.push_back({t, x});
    }
    const auto p = WalkPacing::of(s, 1 / 60.0, 0.5, 0.1, 1);
    EXPECT_EQ(p.legs, 1);
    EXPECT_EQ(p.gapsLong, 1);
    EXPECT_EQ(p.stepsDouble, 1);
    EXPECT_NEAR(p.gapMedian, 0.02, 1e-9);
    EXPECT_NEAR(p.stepMax, 4, 1e-12);
    ASSERT_EQ(p.hitches.size(), 1u);
    EXPECT_NEAR(p.hitches[0].gap, 0.03, 1e-9);
    EXPECT_NEAR(p.speedMin, 100, 1.5);
    EXPECT_GT(p.speedMax, p.speedMin);
    EXPECT_TRUE(p.even()); // one long gap and one double step among more than 100 moves
    // A walk rate of 0 counts as unset and must not be divided by; the general rate is next, then
    // 60.
    EXPECT_EQ(WalkPacing::frame({{"walkFps", 0}, {"fps", 30}}), 1.0 / 30);
    EXPECT_EQ(WalkPacing::frame({}), 1.0 / 60);
}

TEST(Percentile, NearestRank) {
    const auto p = Percentile::of({3, 1, 2, std::nan("")});
    // The NaN is dropped before counting: three values remain, with 2 in the middle and 3 at the
    // top ranks.
    EXPECT_EQ(p, (Percentile{3, 2, 3, 3}));
    EXPECT_EQ(Percentile::of({5}), (Percentile{1, 5, 5, 5}));
    EXPECT_FALSE(Percentile::of({}));
    EXPECT_FALSE(Percentile::of({INFINITY}));
}

} // namespace
} // namespace pelorix
