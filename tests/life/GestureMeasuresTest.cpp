/*
 * Checks the measuring parts beneath the gesture tests on small hand-made traces. An axis turns
 * single moves into strokes and reversals, a shaker counts reversals made in or just outside its
 * zones, and travel and approachOf sum up the path in a history. The axis and the shaker carry
 * state from one call to the next, so samples must be pushed in time order, each with the one
 * before it.
 */
#include "GestureFixture.h"
#include "life/GestureAxis.h"
#include "life/GestureMeasures.h"
#include "life/GestureShaker.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace pelorix::Brain::Gestures;
using lifetest::at;

// With a minimum of 8, the moves 5 and 5 make a stroke of 10, so the -3 after them is a reversal.
// One move of 5 is too short, a first move has nothing to reverse, a maximum of 9 rejects the 10,
// and a bound that is not a number rejects everything.
TEST(GestureAxis, CountsAReversalOnlyAfterAStrokeWithinTheBounds) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::vector<double> moves;
        double min, max;
        bool last;
    } cases[] = {
        {{5, 5, -3}, 8, inf, true},
        {{5, -3}, 8, inf, false},
        {{-3}, 8, inf, false},
        {{5, 5, -3}, 8, 9, false},
        {{5, 5, -3}, std::nan(""), inf, false},
        {{5, 5, 0}, 8, inf, false},
    };
    // A fresh axis for each case keeps strokes from leaking into the next; only the answer to the
    // last move is compared.
    for (const auto& c : cases) {
        Axis axis;
        bool reversal = false;
        for (double move : c.moves)
            reversal = axis.reverse(move, c.min, c.max);
        EXPECT_EQ(reversal, c.last) << c.moves.size() << " moves, bounds " << c.min << " " << c.max;
    }
    // A move of 0 must leave both direction and stroke length alone, or a pause in the middle of a
    // stroke would cut it short.
    Axis axis;
    axis.reverse(5, 8, inf);
    axis.reverse(0, 8, inf);
    EXPECT_EQ(axis, (Axis{1, 5}));
}

TEST(GestureShaker, StartsInsideAndKeepsCountingWithinTheGrace) {
    Shaker shaker({"belly"});
    Thresholds p{{"minStroke", 4}, {"windowSeconds", 1}, {"graceSeconds", 0.2}};
    const Sample first = at(0, 0, 0, "belly");
    EXPECT_EQ(shaker.push(first, nullptr, p), 0);
    const Sample a = at(0.1, 10, 0, "belly");
    EXPECT_EQ(shaker.push(a, &first, p), 0); // only marks the start
    EXPECT_EQ(shaker.lastIn, 0.1);
    const Sample b = at(0.2, 0, 0, "none"); // outside, 0.1 s after the last inside: still counts
    // The count is still 0 because the move to the start was not counted, which makes this the
    // first stroke with nothing before it to reverse.
    EXPECT_EQ(shaker.push(b, &a, p), 0);
    EXPECT_EQ(shaker.lastIn, 0.1);
    EXPECT_EQ(shaker.x.dir, -1);

    Shaker strict({"belly"});
    Thresholds noGrace{{"minStroke", 4}, {"windowSeconds", 1}};
    strict.push(a, &first, noGrace);
    EXPECT_EQ(strict.push(b, &a, noGrace), 0);
    // Without a grace, one sample outside the zones resets the shaker, and an unset lastIn is not
    // a number.
    EXPECT_TRUE(std::isnan(strict.lastIn));
}

TEST(GestureShaker, AGapOutsideTheZonesAsLongAsTheGraceStillCounts) {
    // The last inside sample is at 0.5 s; the outside one comes after the gap, with a grace of 0.25 s.
    const struct {
        // These gaps are exact in binary, so 0.75 - 0.5 equals the grace of 0.25 exactly and the
        // middle case really tests the limit itself.
        double gap;
        bool counts;
    } cases[] = {{0.125, true}, {0.25, true}, {0.375, false}};
    for (const auto& c : cases) {
        Shaker shaker({"belly"});
        Thresholds p{{"minStroke", 4}, {"windowSeconds", 1}, {"graceSeconds", 0.25}};
        const Sample first = at(0.25, 0, 0, "belly");
        shaker.push(first, nullptr, p);
        const Sample in = at(0.5, 10, 0, "belly");
        shaker.push(in, &first, p);
        const Sample out = at(0.5 + c.gap, 0, 0, "none");
        shaker.push(out, &in, p);
        // Counting keeps the last inside time; a reset forgets it.
        if (c.counts)
            EXPECT_EQ(shaker.lastIn, 0.5) << c.gap;
        else
            EXPECT_TRUE(std::isnan(shaker.lastIn)) << c.gap;
        EXPECT_EQ(shaker.x.dir, c.counts ? -1 : 0) << c.gap;
    }
}

TEST(GestureShaker, ForgetsReversalsOutsideTheWindow) {
    Shaker shaker({"belly"});
    Thresholds p{{"minStroke", 4}, {"windowSeconds", 0.4}};
    std::vector<Sample> trace{at(0, 0, 0, "belly"), at(0.1, 10, 0, "belly"), at(0.2, 0, 0, "belly"),
                              at(0.7, 10, 0, "belly")};
    double count = 0;
    // Starts at 1 so that each push has a sample before it.
    for (std::size_t i = 1; i < trace.size(); ++i)
        count = shaker.push(trace[i], &trace[i - 1], p);
    EXPECT_EQ(count, 1); // the reversal at 0.2 s fell out of the window by 0.7 s
}

TEST(GestureShaker, KeepsABoundedListWithoutAWindow) {
    Shaker shaker({"belly"});
    Thresholds p{{"minStroke", 1}};
    Sample prev = at(0, 0, 0, "belly");
    shaker.push(prev, nullptr, p);
    // Nearly every sample turns around and no window drops old times, so only the fixed cap keeps
    // the list from growing without end.
    for (int i = 1; i < 2000; ++i) {
        Sample s = at(i * 0.01, i % 2 ? 10 : 0, 0, "belly");
        shaker.push(s, &prev, p);
        prev = s;
    }
    EXPECT_EQ(shaker.times.size(), Shaker::mostTimes);
}

TEST(GestureMeasures, TravelTellsWhetherTheHistoryReachesBack) {
    History history{at(1, 0, 0), at(2, 3, 4), at(3, 3, 8)};
    // From 2 s on only the step from (3,4) to (3,8) counts, 4 points. A start of 2.5 s falls
    // inside that step and still counts it whole. A start of 0.5 s lies before the oldest sample,
    // so the total of 5 + 4 = 9 is marked as not reaching back.
    EXPECT_EQ(travel(history, 2), (Travel{4, true}));
    EXPECT_EQ(travel(history, 2.5), (Travel{4, true}));
    EXPECT_EQ(travel(history, 0.5), (Travel{9, false}));
    EXPECT_EQ(travel({}, 0), Travel{});
}

TEST(GestureMeasures, ApproachMeasuresTheFastestStraightRun) {
    EXPECT_EQ(approachOf(History{at(1, 5, 5)}, 0.25, 0.03), (Approach{0, 0, 0, 0, 1}));
    // Out of the window (older than 0.25 s), then 10 points per 10 ms straight along x.
    History history{at(0, 500, 0), at(1.0, 0, 0), at(1.01, 10, 0), at(1.02, 20, 0), at(1.03, 30, 0),
                    at(1.04, 40, 0)};
    const Approach a = approachOf(history, 0.25, 0.03);
    // 10 points in 0.01 s is 1000 points per second; the path and the direct distance are both 40,
    // so straightness is 1.
    EXPECT_NEAR(a.fastest, 1000, 1e-6);
    EXPECT_DOUBLE_EQ(a.straightness, 1);
    EXPECT_EQ(a.dx, 40);
    EXPECT_EQ(a.dy, 0);
    EXPECT_EQ(a.samples, 5);
    // Without a window nothing but the current sample counts.
    EXPECT_EQ(approachOf(history, std::nan(""), 0.03).samples, 1);
}
