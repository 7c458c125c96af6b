/*
 * Checks the arithmetic behind a pet being knocked over: the arc it flies, its lean on the way,
 * the clips for falling and rising, and the angle at which it comes to rest. knockRoom gives the
 * limits, knockArc turns them with position, side and strength into an arc or none, and knockAt
 * finds the place on that arc at a given time. In the arcs y grows downward, so upward speed is
 * negative, and knockArc and knockAt must get the same gravity.
 */
#include "character/Knock.h"

#include "protocol/World.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace pelorix::Brain::Knock {

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
// The least x, the greatest x and the top that the arc may reach.
const Room wide{0, 2000, 0};
} // namespace

TEST(Knock, FullStrengthArcOfAStandardPet) {
    double g = knockGravity(140);
    EXPECT_DOUBLE_EQ(g, 466.6666666666667);
    auto arc = knockArc(500, 800, 1, 140, g, wide, 1);
    ASSERT_TRUE(arc);
    EXPECT_DOUBLE_EQ(arc->height, 84);
    EXPECT_DOUBLE_EQ(arc->distance, 308);
    EXPECT_DOUBLE_EQ(arc->vy, -280);
    EXPECT_DOUBLE_EQ(arc->vx, 256.66666666666669);
    EXPECT_DOUBLE_EQ(arc->seconds, 1.2);
    EXPECT_DOUBLE_EQ(arc->land, 808);
    EXPECT_EQ(arc->fence, (Fence{500, arc->land}));

    auto left = knockArc(500, 800, -1, 140, g, wide, 1);
    ASSERT_TRUE(left);
    EXPECT_DOUBLE_EQ(left->vx, -256.66666666666669);
    // The fence runs from the smaller x to the larger, so a knock to the left swaps its ends.
    EXPECT_EQ(left->fence, (Fence{left->land, 500}));

    EXPECT_EQ(knockArc(500, 800, 1, 140, g, wide, 2), arc); // strength is capped at full
}

TEST(Knock, NoArcWithoutStrengthOrHeadroom) {
    double g = knockGravity(140);
    for (double amount : {0.0, -1.0, NaN})
        EXPECT_FALSE(knockArc(500, 800, 1, 140, g, wide, amount)) << amount;
    EXPECT_FALSE(knockArc(500, 800, 1, 140, 0, wide, 1));
    EXPECT_FALSE(knockArc(500, 800, 1, 0, g, wide, 1));
    // The headroom is 20 and the least allowed is 0.15 * 140 = 21. With 50 below, the arc is
    // lowered to fit instead of refused.
    EXPECT_FALSE(knockArc(500, 20, 1, 140, g, wide, 1)); // below 0.15 pet heights of headroom
    auto capped = knockArc(500, 50, 1, 140, g, wide, 1);
    ASSERT_TRUE(capped);
    EXPECT_DOUBLE_EQ(capped->height, 50);
    EXPECT_FALSE(knockArc(500, NaN, 1, 140, g, wide, 1));
}

TEST(Knock, AtTheFenceThePetGoesStraightUp) {
    double g = knockGravity(140);
    auto arc = knockArc(2000, 800, 1, 140, g, wide, 1);
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->distance, 0);
    EXPECT_EQ(arc->vx, 0);
    EXPECT_EQ(arc->land, 2000);
    auto beyond = knockArc(2100, 800, 1, 140, g, wide, 1);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->distance, 0);
}

TEST(Knock, PositionAlongTheArc) {
    double g = knockGravity(140);
    auto arc = *knockArc(500, 800, 1, 140, g, wide, 1);
    // Times outside the flight are clamped to its start and end, but NaN passes through to the
    // result.
    EXPECT_EQ(knockAt(arc, 500, 800, g, -1), (PointXY{500, 800}));
    auto top = knockAt(arc, 500, 800, g, 0.6);
    EXPECT_NEAR(top.y, 800 - 84, 1e-9);
    auto end = knockAt(arc, 500, 800, g, 5);
    EXPECT_NEAR(end.x, 808, 1e-9);
    EXPECT_NEAR(end.y, 800, 1e-9);
    EXPECT_TRUE(std::isnan(knockAt(arc, 500, 800, g, NaN).x));
}

TEST(Knock, LeanSideAndRoom) {
    EXPECT_EQ(knockLean(0, 1.2, 1), 0);
    // The lean is zero at take-off and landing and 0.35 halfway, signed by the side.
    EXPECT_EQ(knockLean(1.2, 1.2, 1), 0);
    EXPECT_DOUBLE_EQ(knockLean(0.6, 1.2, 1), 0.35);
    EXPECT_DOUBLE_EQ(knockLean(0.6, 1.2, -1), -0.35);
    EXPECT_EQ(knockLean(0.6, 0, 1), 0);

    EXPECT_EQ(knockAway(0, -1), -1);
    EXPECT_EQ(knockAway(0, 1), 1);
    EXPECT_EQ(knockAway(5, 1), -1);
    EXPECT_EQ(knockAway(-5, -1), 1);
    // Zero and NaN name no side, so the second argument decides.
    EXPECT_EQ(knockAway(NaN, 1), 1);

    EXPECT_EQ(knockRoom(100, 20, 1000, 50, 30), (Room{150, 1050, 50}));
    // A pet wider than the space would give limits of 150 and 130; both become the middle, 140.
    EXPECT_EQ(knockRoom(100, 20, 80, 50, 30), (Room{140, 140, 50}));
    pelorix::WorldDisplay display;
    display.frame = {0, 0, 1000, 800};
    display.visible = {0, 25, 1000, 700};
    EXPECT_EQ(knockRoom(display, 50, 10), (Room{50, 950, 35}));

    auto shift = pivotShift(1.5707963267948966, 0.45);
    EXPECT_DOUBLE_EQ(shift.x, 0.45);
    EXPECT_DOUBLE_EQ(shift.y, 0.45);
}

TEST(Knock, FallAndRiseClips) {
    // Compared exactly, so even reordering the arithmetic can fail this. Short falls are capped at
    // rate 3 and long ones held at 0.75; zero and NaN take the cap.
    EXPECT_EQ(fallRate(1.8), 0.9999999999999999);
    EXPECT_EQ(fallRate(0.3), 3);
    EXPECT_EQ(fallRate(10), 0.75);
    EXPECT_EQ(fallRate(0), 3);
    EXPECT_EQ(fallRate(NaN), 3);
    EXPECT_EQ(riseSeconds(), 2.0000000000000004);
    EXPECT_EQ(fallSlot(-1), "fallleft");
    EXPECT_EQ(fallSlot(0), "fallleft");
    EXPECT_EQ(fallSlot(1), "fallright");
    EXPECT_EQ(riseSlot(-1), "riseleft");
    EXPECT_EQ(riseSlot(1), "riseright");
}

TEST(Knock, RestTiltFindsTheSideTheBodyLiesOn) {
    EXPECT_EQ(restTilt({{1, 1}}), 0);
    EXPECT_EQ(restTilt({{0, 0}, {5, 0}, {10, 0}}), 0);
    EXPECT_NEAR(restTilt({{0, 0}, {10, 1}}), -std::atan2(1, 10), 1e-15);
    EXPECT_NEAR(restTilt({{0, 0}, {10, 1}}) * 180 / M_PI, -5.71, 0.01);
    // The slope is 45 degrees, more than a body may tilt, so the limit is returned.
    EXPECT_EQ(restTilt({{0, 0}, {1, 1}}), -fallTilt.most);
    EXPECT_EQ(restTilt({{0, 1}, {1, 0}}), fallTilt.most);
    EXPECT_EQ(restTilt({{0, 0}, {100, 0.5}}), 0); // below half a degree
    // The first hull edge ends left of the mean; the resting edge is the next one.
    EXPECT_NEAR(restTilt({{0, 5}, {1, 0}, {10, 2}, {11, 5}}), -std::atan2(2, 9), 1e-15);
}

TEST(Knock, RestRollKeepsTheFirstClearlyLowerRoll) {
    EXPECT_EQ(restRoll({}, {1, 0}, 1), 0);
    EXPECT_EQ(restRoll({{0, 0}}, {1, 0}, 0), 0);
    // Both rolls lower the hips equally here, and the negative one is kept.
    EXPECT_DOUBLE_EQ(restRoll({{0, 0}}, {1, 0}, 1), -fallRoll.most);
    EXPECT_EQ(restRoll({{0, 0}}, {1, 0}, 10), 0); // lowers the hips by less than 4 % of the height
    EXPECT_EQ(restRoll({{0, 0}}, {0, 0}, 1), 0);
    // Hips off to one side: the roll toward that side wins, whichever side it is.
    EXPECT_DOUBLE_EQ(restRoll({{0, 0}}, {1, 1}, 1), fallRoll.most);
    EXPECT_DOUBLE_EQ(restRoll({{0, 0}}, {1, -1}, 1), -fallRoll.most);
}

TEST(Knock, LowestPoints) {
    // Infinity is the neutral start of a minimum: no points means nothing is low.
    EXPECT_EQ(lowestTurned({}, 0.3), inf);
    EXPECT_EQ(lowestRested({}, 0.3, 0.1), inf);
    EXPECT_EQ(lowestTurned({{2, 0}, {1, 5}}, 0), 1);
    // NaN stands before a smaller number, so a minimum that merely skips or overwrites it would
    // wrongly answer -5.
    EXPECT_TRUE(std::isnan(lowestTurned({{1, 0}, {NaN, 0}, {-5, 0}}, 0)));
    EXPECT_TRUE(std::isnan(lowestRested({{0, 1, 0}, {0, NaN, 0}}, 0, 0)));
    EXPECT_NEAR(lowestRested({{1, 2, 0}}, 0, 1.5707963267948966), 1, 1e-12);
    EXPECT_EQ(lowestRested({{0, 3, 0}, {0, -2, 0}}, 0, 0), -2);
}

} // namespace pelorix::Brain::Knock
