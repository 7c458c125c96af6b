#include "effects/BubbleMotion.h"
#include "effects/BubbleSpot.h"

#include <gtest/gtest.h>

using namespace pelorix;
using namespace pelorix::Brain;
using BubbleSpot::Spot;
using BubbleSpot::spot;

TEST(BubbleSpot, AboveTheHead) {
    EXPECT_EQ(spot(100, 200, 300, 80, 30, 0, 50, 0, std::nullopt), (Spot{60, 164, 40, std::nullopt, 0}));
    // The tail stays 12 points from the bubble's ends.
    EXPECT_EQ(spot(10, 200, 300, 80, 30, 0, 50, 0, std::nullopt).tail, 12);
    EXPECT_EQ(spot(290, 200, 300, 80, 30, 0, 50, 0, std::nullopt), (Spot{216, 164, 68, std::nullopt, 0}));
    // No room above and nothing beside: still above, pushed down to 4 points below the ceiling.
    EXPECT_EQ(spot(100, 20, 300, 80, 30, 10, 0, 0, std::nullopt), (Spot{60, 14, 40, std::nullopt, 0}));
}

TEST(BubbleSpot, BesideThePet) {
    // 50 points of room on either side: at most 72 points wide.
    EXPECT_EQ(spot(100, 20, 200, 100, 30, 0, 40, 0, std::nullopt), (Spot{4, 20, 60, 72.0, -1}));
    EXPECT_EQ(spot(100, 20, 200, 50, 30, 0, 40, 0, std::nullopt), (Spot{4, 20, 38, std::nullopt, -1}));
    // With more room, a wider text gets the floored room as its greatest width.
    const Spot wide = spot(300.5, 20, 600, 400, 30, 0, 40, 0, std::nullopt);
    EXPECT_EQ(wide.maxWidth, 250.0);
    EXPECT_EQ(wide.side, -1);
    EXPECT_EQ(wide.left, 5);
    // The pet's wish wins unless its side is cramped and the other roomier.
    EXPECT_EQ(spot(300, 20, 600, 100, 30, 0, 40, 1, std::nullopt).side, 1);
    EXPECT_EQ(spot(100, 20, 600, 100, 30, 0, 40, -1, std::nullopt).side, 1);
}

TEST(BubbleSpot, KeepsItsSideUntilTheOtherIsClearlyBetter) {
    // Width 400, beside 40: room left = x − 50, room right = 350 − x.
    EXPECT_EQ(spot(199, 20, 400, 60, 30, 0, 40, 0, 1).side, 1);  // 149 against 151
    EXPECT_EQ(spot(204, 20, 400, 60, 30, 0, 40, 0, 1).side, 1);  // 154 against 146: 8 more
    EXPECT_EQ(spot(204, 20, 400, 60, 30, 0, 40, 0, std::nullopt).side, -1);
    EXPECT_EQ(spot(210, 20, 400, 60, 30, 0, 40, 0, 1).side, -1); // 160 against 140
    // Back above only with 10 points to spare.
    EXPECT_EQ(spot(200, 45, 400, 60, 30, 0, 40, 0, 1).side, 1);  // above would start at 9
    EXPECT_EQ(spot(200, 45, 400, 60, 30, 0, 40, 0, std::nullopt).side, 0);
    EXPECT_EQ(spot(200, 50, 400, 60, 30, 0, 40, 0, 1).side, 0);  // 14: 10 to spare
}

TEST(BubbleSpot, PlacedAboveTheHeadWhenThereIsRoom) {
    EXPECT_EQ(spot(200, 300, 400, 100, 40, 0, 50, 0, std::nullopt), (Spot{150, 254, 50, std::nullopt, 0}));
    // Near the left edge: pushed to the margin, the tail moves left but keeps its inset.
    EXPECT_EQ(spot(10, 300, 400, 100, 40, 0, 50, 0, std::nullopt), (Spot{4, 254, 12, std::nullopt, 0}));
    EXPECT_EQ(spot(30.4, 300, 400, 100, 40, 0, 50, 0, std::nullopt).tail, 26);
    // No room to the ceiling and nothing beside: clamped under the ceiling.
    EXPECT_EQ(spot(200, 30, 400, 100, 40, 20, 0, 0, std::nullopt).y, 24);
}

TEST(BubbleSpot, BesideTheHeadWithStickiness) {
    // The room above is short: beside the head, on the roomier side.
    const Spot beside = spot(300, 40, 400, 100, 40, 0, 30, 0, std::nullopt);
    EXPECT_EQ(beside, (Spot{164, 40, 88, std::nullopt, -1}));
    // The room above grows a little: the bubble stays beside until 10 points more are free.
    EXPECT_EQ(spot(300, 55, 400, 100, 40, 0, 30, 0, -1).side, -1);
    EXPECT_EQ(spot(300, 55, 400, 100, 40, 0, 30, 0, 0).side, 0);
    EXPECT_EQ(spot(300, 60, 400, 100, 40, 0, 30, 0, -1).side, 0);
    // A narrow side wraps the text.
    const Spot narrow = spot(60, 40, 400, 100, 40, 0, 10, -1, std::nullopt);
    EXPECT_EQ(narrow.side, 1); // the asked left has less than 72 and less than the right
    const Spot wide = spot(300, 40, 400, 300, 40, 0, 10, 0, std::nullopt);
    EXPECT_EQ(wide.side, -1);
    EXPECT_EQ(wide.maxWidth, 280);
    EXPECT_EQ(wide.left, 4);
}

TEST(BubbleMotion, AShoutShakesAndSettles) {
    BubbleMotion m;
    m.show(true, true, false, false);
    EXPECT_EQ(m.shaking, 0.0);
    EXPECT_EQ(m.turnAndScale(), (std::pair<double, double>{0, 0.8}));
    m.step(0.09);
    EXPECT_NEAR(m.turnAndScale().first, -6, 1e-9);
    EXPECT_NEAR(m.turnAndScale().second, 1.08, 1e-9);
    m.step(0.16);
    EXPECT_NEAR(m.opacity, 1, 1e-9);
    m.step(0.25);
    EXPECT_FALSE(m.shaking);
    EXPECT_EQ(m.turnAndScale(), (std::pair<double, double>{0, 1}));
    const auto end = BubbleMotion::sayShake(1);
    EXPECT_NEAR(end.first, 0, 1e-4);
    EXPECT_NEAR(end.second, 1, 1e-9);
    // A repeated shout shakes again; a plain repeat does not.
    m.show(true, true, true, false);
    EXPECT_TRUE(m.shaking);
    BubbleMotion quiet;
    quiet.show(true, false, false, false);
    quiet.show(true, false, true, false);
    EXPECT_FALSE(quiet.shaking);
}

TEST(BubbleMotion, FadesAndReducedMotion) {
    BubbleMotion m;
    m.show(true, false, false, false);
    m.step(0.125);
    EXPECT_GT(m.opacity, 0);
    EXPECT_LT(m.opacity, 1);
    m.step(0.2);
    m.show(false, false, false, false);
    m.step(0.1);
    EXPECT_GT(m.opacity, 0);
    m.step(0.2);
    EXPECT_EQ(m.opacity, 0);
    BubbleMotion reduced;
    reduced.show(true, true, false, true);
    EXPECT_EQ(reduced.opacity, 1);
    EXPECT_FALSE(reduced.shaking);
    reduced.step(0.01); // no fade undoes the jump
    EXPECT_EQ(reduced.opacity, 1);
    reduced.show(false, false, false, true);
    reduced.step(0.01);
    EXPECT_EQ(reduced.opacity, 0);
}

TEST(BubbleMotion, EasingCurves) {
    EXPECT_EQ(BubbleMotion::ease(-1), 0);
    EXPECT_EQ(BubbleMotion::ease(1), 1);
    EXPECT_NEAR(BubbleMotion::ease(0.5), 0.8024033877399112, 1e-6);
    EXPECT_NEAR(BubbleMotion::easeOut(0.5), 0.6846432, 1e-6);
}
