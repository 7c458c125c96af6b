/*
 * Checks the placement arithmetic on plain numbers, with no stage, clock or window behind it.
 * Sizes come first, then the window put around the feet, then the choice among displays, and last
 * the pace of a walk and the rounding beneath it all. A size holds width, height and the anchor,
 * which is the feet's position inside the window, so window corner plus anchor must give the
 * feet's place on the desktop. Most expected values are worked out for a pet of 140 points.
 */
#include "core/Placement.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace pelorix;
using namespace pelorix::Brain::Placement;

namespace {

// Sets just the id and the two rectangles; the remaining fields keep their defaults. The frame is
// the whole display, the visible part is what is left for the pet to stand in.
WorldDisplay display(std::uint32_t id, WorldRect frame, WorldRect visible) {
    WorldDisplay d;
    d.id = id;
    d.frame = frame;
    d.visible = visible;
    return d;
}

} // namespace

// One pet's width is 12/7 of its height, so 140 gives 240; a second adds 0.9 of a height, 126,
// making 366. Counts outside 1 to 2 act like the nearer end: 0 gives the size for one and 3 the
// size for two. Results are whole numbers, as with 224, where the feet line of 294.4 becomes 294.
TEST(PlacementSizes, WindowSizesForOneAndTwoPets) {
    const struct {
        double height, count;
        Size size;
    } cases[] = {
        {140, 1, {240, 200, 120, 184}}, {140, 2, {366, 200, 183, 184}}, {224, 1, {384, 320, 192, 294}},
        {98, 1, {168, 140, 84, 129}},   {140, 0, {240, 200, 120, 184}}, {140, 3, {366, 200, 183, 184}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowSize(c.height, c.count), c.size) << c.height << " " << c.count;
    // A count of 1.5 gives half the second pet's width.
    EXPECT_EQ(windowSize(140, 1.5).w, whole((12.0 / 7 + 0.45) * 140));
}

// The height grows by a quarter and the feet line moves down by the same amount: 200 becomes 250
// and 184 becomes 234, so 16 points stay below the feet in both.
TEST(PlacementSizes, TallWindowGrowsUpwardKeepingTheFeetMargin) {
    const Size tall = tallSize(140);
    EXPECT_EQ(tall, (Size{240, 250, 120, 234}));
    EXPECT_EQ(tallSize(140, Size{100, 101, 50, 90}), (Size{100, 126, 50, 115})); // floor(126.25)
}

// The feet line is the bottom of the visible part, 25 + 800 = 825, and the usual 16 points below
// it make 841. On the small display 900 + 16 would be 916 and the width 240, so both are cut to
// the frame's 900 and 200.
TEST(PlacementSizes, ColumnNeverExceedsTheDisplay) {
    const auto d = display(1, {0, 0, 1440, 900}, {0, 25, 1440, 800});
    const Size column = columnSize(140, d, 60);
    EXPECT_EQ(column.ay, 825);
    EXPECT_EQ(column.h, std::ceil(200 - 184 + 825.0));
    EXPECT_EQ(column.w, 240);
    EXPECT_EQ(column.ax, 60);
    const auto small = display(2, {0, 0, 200, 900}, {0, 0, 200, 900});
    const Size limited = columnSize(140, small, 10);
    EXPECT_EQ(limited.h, 900);
    EXPECT_EQ(limited.w, 200);
}

// The shift is half of direction times distance times height: 1 * 0.5 * 140 / 2 = 35, taken from
// the middle at 183. A shift of 700 is held at the window's edges, 0 and 366.
TEST(PlacementSizes, PairSizePutsTheFeetOffCentreWithinTheWindow) {
    EXPECT_EQ(pairSize(140, 1, 0.5).ax, 183 - 35);
    EXPECT_EQ(pairSize(140, -1, 0.5).ax, 183 + 35);
    EXPECT_EQ(pairSize(140, 10, 1).ax, 0);
    EXPECT_EQ(pairSize(140, -10, 1).ax, 366);
}

TEST(PlacementWindow, WindowOnADisplayMovesTheAnchorNotTheFeet) {
    const auto d = display(1, {0, 0, 1000, 800}, {0, 25, 1000, 700});
    const Size size = windowSize(140, 1);
    EXPECT_EQ(windowOn(d, 500, 725, size), (Window{380, 541, 240, 200, 120, 184}));
    // Near the left edge the window stops at the frame and the feet sit left of the middle.
    const Window left = windowOn(d, 30, 725, size);
    EXPECT_EQ(left.x, 0);
    EXPECT_EQ(left.ax, 30);
    EXPECT_LT(left.ax, size.ax);
    // A window wider than the display is centred, overhanging both sides.
    const auto narrow = display(2, {0, 0, 200, 800}, {0, 0, 200, 800});
    EXPECT_EQ(windowOn(narrow, 100, 700, size).x, -20);
    // The corner is rounded the scripts' way.
    EXPECT_EQ(windowOn(d, 500.5, 725, size).x, 381);
    // Rounding 380.5 up to 381 moves the window by half a point, and the anchor gives it back: 381
    // + 119.5 is still 500.5.
    EXPECT_EQ(windowOn(d, 500.5, 725, size).ax, 119.5);
}

// Corner plus anchor gives the feet at (220, 384) in all four cases. An empty placement, or one of
// the asked size at another spot, keeps the asked corner; a placement of another size is drawn
// from its own corner, so the anchor becomes 220 - 90 = 130 and 384 - 210 = 174.
TEST(PlacementWindow, DrawnWindowKeepsTheAskedOneUntilThePlacementMatches) {
    const Window asked{100, 200, 240, 200, 120, 184};
    const WorldPoint feet{220, 384};
    EXPECT_EQ(drawnWindow(asked, WorldRect{0, 0, 0, 0}, feet), (Drawn{100, 200, 120, 184}));
    EXPECT_EQ(drawnWindow(asked, WorldRect{90, 210, 240, 200}, feet), (Drawn{100, 200, 120, 184}));
    EXPECT_EQ(drawnWindow(asked, WorldRect{90, 210, 250, 200}, feet), (Drawn{90, 210, 130, 174}));
    EXPECT_EQ(drawnWindow(std::nullopt, WorldRect{0, 0, 0, 0}, feet), (Drawn{0, 0, 220, 384}));
}

// The anchor is the edge that stays put between the old and new rectangle, with 0.4 of a point
// forgiven; when neither edge stays, it falls back to left and top. The redraw shift compares
// middles across, 110 - 50 = 60, and bottoms down, 100 - 130 = -30.
TEST(PlacementWindow, CanvasAnchorRedrawShiftAndShrink) {
    EXPECT_EQ(canvasAnchor({0, 0, 100, 100}, {0.4, 0, 200, 150}), (Anchor{Edge::left, Edge::top}));
    EXPECT_EQ(canvasAnchor({0, 0, 100, 100}, {-100, -50, 200, 150}), (Anchor{Edge::right, Edge::bottom}));
    EXPECT_EQ(canvasAnchor({0, 0, 100, 100}, {10, 10, 200, 200}), (Anchor{Edge::left, Edge::top}));
    EXPECT_EQ(redrawShift({0, 0, 100, 100}, {10, -20, 200, 150}), (std::pair<double, double>{60, -30}));
    EXPECT_EQ(shrinkStep({0, 500}, {100, 200}), (Span{0, 300}));
    // A step trims one end, the one with more to spare, and still covers the target. Here 250 are
    // spare in front and 50 behind, so the front goes; in the case above it is 100 against 200, so
    // the end goes.
    EXPECT_EQ(shrinkStep({0, 500}, {250, 200}), (Span{250, 250}));
}

TEST(PlacementDisplays, NearestByVisiblePartAndSideBySide) {
    const std::vector<WorldDisplay> list{
        display(1, {0, 0, 1000, 800}, {0, 100, 1000, 700}),
        display(2, {1000, -50, 800, 600}, {1000, -50, 800, 600}),
        display(3, {1801.5, 0, 500, 500}, {1801.5, 0, 500, 500}), // 1.5 points apart: not adjoining
        display(4, {-500, 800, 500, 500}, {-500, 800, 500, 500}), // touches 1 only at a corner
    };
    EXPECT_FALSE(displayFor({}, 0, 0));
    // In display 1's menu-bar strip, but nearer display 2's visible part.
    EXPECT_EQ(displayFor(list, 990, 10)->id, 2u);
    EXPECT_EQ(displayFor(list, 500, 400)->id, 1u);
    const auto c = clampToDisplays(list, 500, 10);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->display.id, 1u);
    EXPECT_EQ(c->y, 100);

    // The third argument is the direction, 1 for right and -1 for left. Neighbours must share a
    // stretch of edge: display 4 meets display 1 only at the corner (0, 800) and does not count.
    EXPECT_EQ(beside(list, list[0], 1)->id, 2u);
    EXPECT_EQ(beside(list, list[1], -1)->id, 1u);
    EXPECT_FALSE(beside(list, list[1], 1));
    EXPECT_FALSE(beside(list, list[0], -1));
}

TEST(PlacementPace, StrideAndGaitLandOnWholeDevicePixels) {
    EXPECT_DOUBLE_EQ(walkSpeed(140, false), 70);
    EXPECT_DOUBLE_EQ(walkSpeed(140, true), 98);

    // 70 points a second over 59.988 frames is about 1.17 a frame; at scale 2 the nearest half
    // point is 1, so the real speed drops to 59.988.
    const auto gait60 = walkGait(70, 16.67, 1, 2);
    ASSERT_TRUE(gait60);
    EXPECT_EQ(gait60->every, 1);
    EXPECT_NEAR(gait60->fps, 59.988, 0.001);
    EXPECT_EQ(gait60->distance, 1);
    EXPECT_NEAR(gait60->speed, 59.988, 0.001);
    EXPECT_EQ(gait60->stride().distance, 1);

    // On 120 Hz a slow walk skips refreshes until one point a frame matches its speed: 40 fps.
    const auto gait120 = walkGait(35, 1000.0 / 120, 1, 1);
    ASSERT_TRUE(gait120);
    EXPECT_EQ(gait120->every, 3);
    EXPECT_NEAR(gait120->speed, 40, 1e-9);

    // Nothing within the tolerance down to 30 fps: the nearest candidate wins.
    const auto rough = walkGait(10, 1000.0 / 60, 1, 1);
    ASSERT_TRUE(rough);
    EXPECT_EQ(rough->every, 2);
    EXPECT_EQ(rough->distance, 1);
    EXPECT_NEAR(rough->speed, 30, 1e-9);

    EXPECT_FALSE(walkGait(0, 16, 1, 1));
    EXPECT_FALSE(walkGait(70, 0, 1, 1));
    EXPECT_FALSE(walkGait(70, 16, 0.5, 1));

    const auto slow = walkStride(1, 60, 2);
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->distance, 0.5); // one device pixel per frame, however slow
    EXPECT_EQ(slow->interval, 1.0 / 60);
    EXPECT_FALSE(walkStride(70, 0, 1));
    EXPECT_EQ(walkStride(70, 60, 0)->scale, 1);
}

// A refresh of 1e-320 is above zero, yet dividing by it overflows to infinity, so a check for zero
// alone would let it through. An endless scale does not refuse the stride; it counts as 1.
TEST(PlacementPace, EndlessOrUnknownSpeedsGiveNoStride) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(walkStride(inf, 60, 1));
    EXPECT_FALSE(walkStride(70, inf, 1));
    EXPECT_FALSE(walkStride(nan, 60, 1));
    EXPECT_EQ(walkStride(70, 60, inf)->scale, 1);
    EXPECT_FALSE(walkGait(inf, 16, 1, 1));
    EXPECT_FALSE(walkGait(70, 1e-320, 1, 1));
}

// NaN must win from either position, which std::max(1, nan) would not do, as it returns 1. Halves
// round towards positive infinity, so -2.5 gives -2 where std::round gives -3.
TEST(PlacementArithmetic, ScriptMinimumAndMaximumLetNaNThrough) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(jsMin(nan, 1)));
    EXPECT_TRUE(std::isnan(jsMax(1, nan)));
    EXPECT_EQ(whole(-2.5), -2);
    EXPECT_EQ(whole(2.5), 3);
}
