#include "protocol/ViewPlace.h"

#include <gtest/gtest.h>

#include <limits>

namespace pelorix {
namespace {

using ViewPlace::Asks;

TEST(ViewPlace, TheViewHoldsTheFrameOnWholePoints) {
    struct Case {
        WorldRect frame;
        WorldRect view;
    };
    const Case cases[] = {
        {{100, 800, 241, 201}, {100, 800, 241, 201}},
        // A frame laid on a half-pixel grid (a display at twice the points' pixels).
        {{100.5, 799.5, 241, 201.5}, {100, 799, 242, 202}},
        {{-20.25, 10.75, 30.5, 0.25}, {-21, 10, 32, 1}},
        // A frame a thousandth of a point across still gets a point of view.
        {{5.9995, 6, 0.001, 1}, {5, 6, 2, 1}},
    };
    for (const auto& c : cases) {
        const auto view = ViewPlace::around(c.frame);
        ASSERT_TRUE(view) << c.frame.x;
        EXPECT_EQ(*view, c.view) << c.frame.x << "," << c.frame.y;
        // Nothing of the frame falls outside its view, and the page draws it inside.
        const WorldPoint at = ViewPlace::offset(c.frame, {view->x, view->y});
        EXPECT_GE(at.x, 0);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.x + c.frame.w, view->w);
        EXPECT_LE(at.y + c.frame.h, view->h);
        EXPECT_TRUE(ViewPlace::acceptable(*view));
    }
}

TEST(ViewPlace, NoViewForAFrameWithoutAreaOrBeyondTheWindowSystem) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const WorldRect frames[] = {
        {0, 0, 0, 10}, {0, 0, 10, -1}, {nan, 0, 10, 10}, {0, inf, 10, 10}, {0, 0, inf, 10},
        {40000, 0, 10, 10}, {32760, 0, 10, 10}, {-32767, 0, 40000, 10},
    };
    for (const auto& f : frames) {
        EXPECT_FALSE(ViewPlace::around(f)) << f.x << "," << f.y << " " << f.w << "x" << f.h;
        EXPECT_FALSE(ViewPlace::acceptable(f));
    }
    // The host takes only the rule's own views: a view off whole points is refused, not rounded.
    EXPECT_FALSE(ViewPlace::acceptable({10.5, 0, 20, 20}));
    EXPECT_FALSE(ViewPlace::acceptable({10, 0, 20.5, 20}));
}

TEST(ViewPlaceAsks, ANewViewIsAskedOnlyWhenTheFrameLeavesTheLastOne) {
    Asks asks;
    EXPECT_FALSE(asks.origin());
    const auto first = asks.follow({100.25, 800, 240, 200});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->number, 1u);
    EXPECT_EQ(first->view, (WorldRect{100, 800, 241, 200}));
    // Until the host answers, the view is taken to stand where it was asked.
    EXPECT_EQ(asks.origin(), (WorldPoint{100, 800}));
    // A frame that rounds to the same view asks nothing again.
    EXPECT_FALSE(asks.follow({100.5, 800, 240, 200}));
    // The pet walks: each new view is asked under the next number.
    const auto second = asks.follow({102.25, 800, 240, 200});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->number, 2u);
    EXPECT_EQ(asks.origin(), (WorldPoint{102, 800}));
    // A frame of no size asks nothing and keeps the view.
    EXPECT_FALSE(asks.follow({102.25, 800, 0, 200}));
    EXPECT_EQ(asks.origin(), (WorldPoint{102, 800}));
}

TEST(ViewPlaceAsks, TheHostsWordCountsOnlyForTheLatestAsk) {
    Asks asks;
    ASSERT_TRUE(asks.follow({100, 800, 240, 200}));
    ASSERT_TRUE(asks.follow({104, 800, 240, 200}));
    // The answer to the first ask comes after the second was made: the pet is not drawn back there.
    asks.told(1, {100, 800});
    EXPECT_EQ(asks.origin(), (WorldPoint{104, 800}));
    // The host put the latest view elsewhere than asked (a window manager kept it on the screen):
    // the page draws where the view really is.
    asks.told(2, {90, 790});
    EXPECT_EQ(asks.origin(), (WorldPoint{90, 790}));
    // Nonsense from the host is not taken.
    asks.told(2, {std::numeric_limits<double>::quiet_NaN(), 0});
    EXPECT_EQ(asks.origin(), (WorldPoint{90, 790}));
    // A new ask makes the old word stale.
    ASSERT_TRUE(asks.follow({110, 800, 240, 200}));
    EXPECT_EQ(asks.origin(), (WorldPoint{110, 800}));
    asks.told(2.5, {0, 0});
    EXPECT_EQ(asks.origin(), (WorldPoint{110, 800}));
}

} // namespace
} // namespace pelorix
