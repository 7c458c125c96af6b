#include "protocol/World.h"

#include <gtest/gtest.h>
#include <vector>

using namespace pelorix;

namespace {

WorldDisplay screen(std::uint32_t id, WorldRect frame, WorldRect visible, double scale = 2) {
    return WorldDisplay{id, frame, visible, scale, DisplayClock::none};
}

// Two 1000 × 800 displays side by side; the first with a 25-point menu bar and a 60-point dock.
std::vector<WorldDisplay> pair() {
    return {screen(1, {0, 0, 1000, 800}, {0, 25, 1000, 715}, 2),
            screen(2, {1000, 0, 1000, 800}, {1000, 0, 1000, 800}, 1)};
}

StageWant want(double x, double y, double ax, double ay, double w, double h, int facing = 1) {
    return StageWant{x, y, ax, ay, w, h, facing};
}

} // namespace

TEST(WorldRect, ClampsAndMeasuresWithEdgesIncluded) {
    const WorldRect r{10, 20, 100, 50};
    EXPECT_EQ(r.maxX(), 110);
    EXPECT_EQ(r.maxY(), 70);
    EXPECT_EQ(r.clamp(0, 100), (WorldPoint{10, 70}));
    EXPECT_EQ(r.clamp(50, 30), (WorldPoint{50, 30}));
    EXPECT_EQ(r.distance2(110, 70), 0);
    EXPECT_EQ(r.distance2(113, 74), 25);
    EXPECT_EQ(r.distance2(50, 30), 0);
}

TEST(DisplayClock, HasItsRawNames) {
    EXPECT_EQ(rawValue(DisplayClock::right), "right");
    EXPECT_EQ(fromRaw<DisplayClock>("left"), DisplayClock::left);
    EXPECT_FALSE(fromRaw<DisplayClock>("Left"));
}

TEST(World, ConvertsBottomLeftScreenRectangles) {
    // The primary display's own frame lands at the world origin.
    EXPECT_EQ(World::rect(ScreenRect{0, 0, 1920, 1080}, 1080), (WorldRect{0, 0, 1920, 1080}));
    EXPECT_EQ(World::rect(ScreenRect{100, 80, 200, 300}, 1080), (WorldRect{100, 700, 200, 300}));
    // A negative size is taken in its standard form.
    EXPECT_EQ(World::rect(ScreenRect{300, 380, -200, -300}, 1080), (WorldRect{100, 700, 200, 300}));
    EXPECT_EQ(World::screenRect(WorldRect{100, 700, 200, 300}, 1080), (ScreenRect{100, 80, 200, 300}));
    const ScreenRect r{0, 0, 10, 10};
    EXPECT_TRUE(r.contains({0, 0}));
    EXPECT_FALSE(r.contains({10, 5}));
    EXPECT_TRUE((ScreenRect{10, 10, -10, -10}).contains({0, 0}));
}

TEST(World, RoundsHalvesUp) {
    EXPECT_EQ(World::whole(10.5), 11);
    EXPECT_EQ(World::whole(-10.5), -10);
    EXPECT_EQ(World::whole(-10.6), -11);
}

TEST(World, EmptyDisplayListGivesNothing) {
    const std::vector<WorldDisplay> none;
    EXPECT_FALSE(World::display(0, 0, none));
    EXPECT_FALSE(World::home(none, 50, 24));
    EXPECT_FALSE(World::keep(0, 0, none, 50));
    EXPECT_FALSE(World::place(want(0, 0, 0, 0, 100, 100), none));
}

TEST(World, NearestDisplayPrefersTheEarliestOnTies) {
    const auto displays = pair();
    EXPECT_EQ(World::display(500, 400, displays)->id, 1u);
    EXPECT_EQ(World::display(1500, 400, displays)->id, 2u);
    // The shared edge belongs to both frames: the earlier wins.
    EXPECT_EQ(World::display(1000, 400, displays)->id, 1u);
    EXPECT_EQ(World::display(2100, 900, displays)->id, 2u);
    EXPECT_EQ(World::display(-50, -50, displays)->id, 1u);
}

TEST(World, HomeIsTheFirstDisplaysBottomRight) {
    const auto spot = World::home(pair(), 60, 24);
    ASSERT_TRUE(spot);
    EXPECT_EQ(*spot, (World::Spot{1000 - 24 - 60, 740, -1}));
}

TEST(World, KeepLeavesPointsOnAFrameAlone) {
    const auto displays = pair();
    // Over the menu bar: inside the frame though outside the visible part.
    EXPECT_EQ(World::keep(500, 10, displays, 50), (WorldPoint{500, 10}));
    // Below the first display: onto its visible bottom, at least half the width from its sides.
    EXPECT_EQ(World::keep(20, 900, displays, 50), (WorldPoint{50, 740}));
    EXPECT_EQ(World::keep(-300, 400, displays, 50), (WorldPoint{50, 740}));
    // The margin is never more than half the visible width.
    const std::vector<WorldDisplay> narrow{screen(1, {0, 0, 60, 100}, {0, 0, 60, 100})};
    EXPECT_EQ(World::keep(-10, 50, narrow, 50), (WorldPoint{30, 100}));
}

TEST(World, PlaceBoundsTheSizeAnchorAndFacing) {
    const std::vector<WorldDisplay> one{screen(7, {0, 0, 4000, 4000}, {0, 0, 4000, 4000}, 3)};
    auto p = World::place(want(2000, 2000, 5, 5, 10, 5000, 5), one);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->rect.w, 64);
    EXPECT_EQ(p->rect.h, 3000);
    EXPECT_EQ(p->facing, 1);
    EXPECT_EQ(p->scale, 3);
    EXPECT_EQ(World::place(want(2000, 2000, 0, 0, 5000, 100), one)->rect.w, 1600);
    EXPECT_EQ(World::place(want(2000, 2000, 0, 0, 100, 100, -3), one)->facing, -1);
    EXPECT_EQ(World::place(want(2000, 2000, 0, 0, 100, 100, 0), one)->facing, 0);

    // An anchor below zero counts as 0; one beyond the window as the window's size.
    p = World::place(want(2000, 2000, -5, 50, 300, 200), one);
    EXPECT_EQ(p->rect.x, 2000);
    EXPECT_EQ(p->rect.y, 1950);
    p = World::place(want(2000, 2000, 900, 900, 300, 200), one);
    EXPECT_EQ(p->rect.x, 1700);
    EXPECT_EQ(p->rect.y, 1800);
}

TEST(World, PlaceKeepsTheWindowOnItsDisplay) {
    const auto displays = pair();
    // Near the first display's left edge the window is pushed onto the frame; the feet stay.
    auto p = World::place(want(20, 700, 100, 180, 200, 200), displays);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->rect, (WorldRect{0, 520, 200, 200}));
    EXPECT_EQ(p->feetX, 20);
    EXPECT_EQ(p->feetY, 700);
    EXPECT_EQ(p->scale, 2);
    // Near the bottom the window is pulled up to fit.
    p = World::place(want(500, 790, 100, 20, 200, 200), displays);
    EXPECT_EQ(p->rect.y, 600);
    // Outside every display: the nearest frame, feet moved onto it.
    p = World::place(want(2500, 900, 100, 200, 200, 200), displays);
    EXPECT_EQ(p->scale, 1);
    EXPECT_EQ(p->feetX, 2000);
    EXPECT_EQ(p->feetY, 800);
    EXPECT_EQ(p->rect, (WorldRect{1800, 600, 200, 200}));
}

TEST(World, PlaceOnASharedEdgeFollowsTheWindowCentre) {
    const auto displays = pair();
    // Feet on the shared edge, window mostly to the right: the second display.
    auto p = World::place(want(1000, 400, 20, 100, 200, 200), displays);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->scale, 1);
    EXPECT_EQ(p->rect.x, 1000);
    // Mostly to the left: the first display.
    p = World::place(want(1000, 400, 180, 100, 200, 200), displays);
    EXPECT_EQ(p->scale, 2);
    EXPECT_EQ(p->rect.x, 800);
    // Centred on the edge: both are as near, the earlier wins.
    p = World::place(want(1000, 400, 100, 100, 200, 200), displays);
    EXPECT_EQ(p->scale, 2);
    EXPECT_EQ(p->rect.x, 800);
}

TEST(World, PlaceCentresAWindowWiderThanItsDisplay) {
    const std::vector<WorldDisplay> small{screen(1, {0, 0, 500, 400}, {0, 0, 500, 400})};
    const auto p = World::place(want(100, 300, 0, 500, 1000, 600), small);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->rect, (WorldRect{-250, -100, 1000, 600}));
}

TEST(World, PlaceRoundsTheOriginHalvesUp) {
    const std::vector<WorldDisplay> one{screen(1, {0, 0, 4000, 4000}, {0, 0, 4000, 4000})};
    EXPECT_EQ(World::place(want(110.5, 2000, 100, 0, 200, 200), one)->rect.x, 11);
    EXPECT_EQ(World::place(want(110.5, 2000, 100, 0, 200, 200), one)->feetX, 110.5);
    const std::vector<WorldDisplay> left{screen(1, {-4000, 0, 4000, 4000}, {-4000, 0, 4000, 4000})};
    EXPECT_EQ(World::place(want(89.5, 2000, 100, 0, 200, 200), left)->rect.x, -200);
    EXPECT_EQ(World::place(want(-110.5, 2000, 100, 0, 200, 200), left)->rect.x, -210);
}
