/*
 * Checks how one finger's touch turns into cursor and button output. After began, moved and tick
 * carry it from touching into either sliding, once its path passes 8 points, or holding, once it
 * has stayed a touch until 0.3; ended or cancelled returns it to idle. The caller passes the times
 * in, so each test plays its own clock, and each call returns the output it caused.
 */
#include "protocol/TouchFeed.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Out = TouchFeed::Out;
using Outs = std::vector<Out>;
Out cursor(double x, double y) {
    return TouchFeed::Cursor{x, y};
}
Out down(double x, double y) {
    return TouchFeed::Button{true, x, y};
}
Out up(double x, double y) {
    return TouchFeed::Button{false, x, y};
}

TEST(TouchFeed, ShortStillTouchClicksWhereItBegan) {
    TouchFeed feed;
    EXPECT_EQ(feed.began(10, 10, 0), (Outs{cursor(10, 10)}));
    EXPECT_EQ(feed.mode(), TouchFeed::Mode::touching);
    // The lift is about 2.2 points from the start, well under 8, so it counts as a click; the
    // cursor follows the finger to (12, 11) but the press and release go back to (10, 10).
    EXPECT_EQ(feed.ended(12, 11, 0.1), (Outs{cursor(12, 11), down(10, 10), up(10, 10)}));
    EXPECT_FALSE(feed.active());
}

TEST(TouchFeed, TravelBeyondEightPointsIsASlideThatNeverPresses) {
    TouchFeed feed;
    (void)feed.began(0, 0, 0);
    EXPECT_EQ(feed.moved(3, 4, 0.01), (Outs{cursor(3, 4)})); // 5 points
    EXPECT_EQ(feed.moved(6, 4, 0.02), (Outs{cursor(6, 4)})); // 8 in all: still a touch
    EXPECT_EQ(feed.mode(), TouchFeed::Mode::touching);
    EXPECT_EQ(feed.moved(6, 5, 0.03), (Outs{cursor(6, 5)})); // 9: a slide
    EXPECT_EQ(feed.mode(), TouchFeed::Mode::sliding);
    // A slide later resting does not turn into a hold.
    EXPECT_EQ(feed.tick(1.0), (Outs{cursor(6, 5)}));
    EXPECT_EQ(feed.mode(), TouchFeed::Mode::sliding);
    EXPECT_EQ(feed.ended(7, 5, 1.05), (Outs{cursor(7, 5)}));
    EXPECT_EQ(feed.mode(), TouchFeed::Mode::idle);
}

TEST(TouchFeed, PathCountsBackAndForthTravel) {
    // The path adds up every move, so wiggling in place still becomes a slide.
    TouchFeed feed;
    (void)feed.began(0, 0, 0);
    (void)feed.moved(5, 0, 0.01);
    (void)feed.moved(0, 0, 0.02);
    EXPECT_EQ(feed.mode(), TouchFeed::Mode::sliding);
}

TEST(TouchFeed, StillTouchBecomesAHoldThatDrags) {
    TouchFeed feed;
    (void)feed.began(5, 5, 0);
    EXPECT_EQ(feed.tick(0.1), (Outs{cursor(5, 5)}));
    EXPECT_EQ(feed.tick(0.2), (Outs{cursor(5, 5)}));
    // The hold begins here, and its press takes the place of the cursor repeat that the ticks at
    // 0.1 and 0.2 gave.
    EXPECT_EQ(feed.tick(0.3), (Outs{down(5, 5)}));
    EXPECT_EQ(feed.mode(), TouchFeed::Mode::holding);
    EXPECT_EQ(feed.moved(40, 50, 0.35), (Outs{cursor(40, 50)}));
    EXPECT_EQ(feed.ended(41, 52, 0.5), (Outs{cursor(41, 52), up(41, 52)}));
    EXPECT_FALSE(feed.active());
}

TEST(TouchFeed, HoldPressesAtTheLatestPosition) {
    TouchFeed feed;
    (void)feed.began(0, 0, 0);
    (void)feed.moved(2, 2, 0.1);
    // Unlike a click, which returns to its start, a hold presses where the finger is now.
    EXPECT_EQ(feed.tick(0.31), (Outs{down(2, 2)}));
}

TEST(TouchFeed, HeartbeatAllowsAMillionthEarlyButNoMore) {
    TouchFeed feed;
    (void)feed.began(0, 0, 0);
    (void)feed.moved(1, 0, 0.1);
    // The last cursor went out at 0.1; this tick is 1.5 millionths short of the 0.1 interval and
    // stays silent.
    EXPECT_EQ(feed.tick(0.1 + 0.0999985), Outs{});
    EXPECT_EQ(feed.tick(0.2), (Outs{cursor(1, 0)}));
}

TEST(TouchFeed, CancelReleasesOnlyAHeldPress) {
    struct Case {
        const char* name;
        double tickAt;
        double moveTo;
        // Only a hold has sent a press by then, so only it owes a release; a touch or slide is
        // cancelled without output.
        Outs expected;
    };
    const Case cases[] = {
        {"touching", 0.1, 0, {}},
        {"sliding", 0.1, 20, {}},
        {"holding", 0.3, 0, {up(0, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TouchFeed feed;
        (void)feed.began(0, 0, 0);
        if (c.moveTo != 0) (void)feed.moved(c.moveTo, 0, 0.05);
        (void)feed.tick(c.tickAt);
        EXPECT_EQ(feed.cancelled(), c.expected);
        EXPECT_EQ(feed.mode(), TouchFeed::Mode::idle);
    }
}

TEST(TouchFeed, HeldPressCancelledAfterADragReleasesWhereItIs) {
    TouchFeed feed;
    (void)feed.began(0, 0, 0);
    (void)feed.tick(0.3);
    (void)feed.moved(30, 40, 0.4);
    EXPECT_EQ(feed.cancelled(), (Outs{up(30, 40)}));
}

TEST(TouchFeed, EventsOutOfPlaceAreIgnored) {
    TouchFeed feed;
    EXPECT_EQ(feed.moved(1, 1, 0), Outs{});
    EXPECT_EQ(feed.tick(1), Outs{});
    EXPECT_EQ(feed.ended(1, 1, 2), Outs{});
    EXPECT_EQ(feed.cancelled(), Outs{});
    EXPECT_EQ(feed, TouchFeed{});
    (void)feed.began(1, 1, 0);
    // A second began during a touch must not move its start or restart its timing.
    const TouchFeed touching = feed;
    EXPECT_EQ(feed.began(50, 50, 0.01), Outs{});
    EXPECT_EQ(feed, touching);
}

} // namespace
} // namespace pelorix
