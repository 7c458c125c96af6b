/*
 * Pins the three helpers that act on need levels over time. NeedsTicker turns clock readings into
 * seconds to pass and limits how often levels are written, NeedsAutonomy picks an activity for an
 * urgent need without repeating itself too soon, and NeedsAlerts reports needs that become low or
 * recover. Each keeps its own memory between calls, so the order of the calls in a test matters.
 */
#include "petlife/NeedsUpkeep.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace pelorix;

// The first reading only sets the starting point. The one at 105 comes too early and must not move
// that point, so 112 yields the full 12 seconds since 100 and not 7.
TEST(NeedsTicker, CountsOnlyStepsTenSecondsApart) {
    NeedsTicker ticker;
    EXPECT_EQ(ticker.step(100, true), std::nullopt);
    EXPECT_EQ(ticker.step(105, true), std::nullopt);
    EXPECT_EQ(ticker.step(112, true), 12.0);
}

// A result of 0.0 differs from an empty one: the step was taken and last moved on, but no time
// passes for the needs. Hidden time is therefore not made up later, and the step from 120 to 135
// counts just its own 15 seconds.
TEST(NeedsTicker, PassesTimeOnlyWhenShownAtBothEnds) {
    NeedsTicker ticker;
    ticker.last = NeedsTicker::Step{100, false};
    EXPECT_EQ(ticker.step(120, true), 0.0);
    EXPECT_EQ(ticker.last, (NeedsTicker::Step{120, true}));
    EXPECT_EQ(ticker.step(135, true), 15.0);
    EXPECT_EQ(ticker.step(150, false), 0.0);
}

// A gap of 1000 seconds is cut to 300, so the needs don't collapse after a long stall.
TEST(NeedsTicker, AStalledTimerPassesFiveMinutesAtMost) {
    NeedsTicker ticker;
    ticker.last = NeedsTicker::Step{0, true};
    EXPECT_EQ(ticker.step(1000, true), 300.0);
}

// Comparing the whole ticker shows that a bad reading is not taken as the new starting point,
// which would distort the next step.
TEST(NeedsTicker, ABackwardOrBrokenClockChangesNothing) {
    NeedsTicker ticker;
    ticker.last = NeedsTicker::Step{100, true};
    const NeedsTicker before = ticker;
    EXPECT_EQ(ticker.step(50, true), std::nullopt);
    EXPECT_EQ(ticker.step(std::nan(""), true), std::nullopt);
    EXPECT_EQ(ticker, before);
}

// A true answer also records the time as the last write, so asking is not free of effects. From 5,
// 64 is 59 seconds later and too early, and 65 is exactly the minute.
TEST(NeedsTicker, WritesAtMostOnceAMinute) {
    NeedsTicker ticker;
    EXPECT_TRUE(ticker.due(5));
    EXPECT_FALSE(ticker.due(64));
    EXPECT_TRUE(ticker.due(65));
    EXPECT_EQ(ticker.writtenAt, 65);
}

// Hunger at 0.1 is urgent. The wait of 120 seconds runs from the last request granted, so 1100 is
// refused and 1120 passes. Forgetting the need ends the wait at once, which is why 1121 passes
// too.
TEST(NeedsAutonomy, AsksAgainAfterTwoMinutesOrOnceDone) {
    NeedsAutonomy autonomy;
    const Needs hungry({{Need::hunger, 0.1}});
    EXPECT_EQ(autonomy.next(hungry, 1000), NeedActivity::fridge);
    EXPECT_EQ(autonomy.next(hungry, 1100), std::nullopt);
    EXPECT_EQ(autonomy.next(hungry, 1120), NeedActivity::fridge);
    autonomy.forget(Need::hunger);
    EXPECT_EQ(autonomy.next(hungry, 1121), NeedActivity::fridge);
}

// Fun at 0.2 is low but not below the urgent limit of 0.15, so no request is recorded.
TEST(NeedsAutonomy, NothingUrgentLeavesItAlone) {
    NeedsAutonomy autonomy;
    EXPECT_EQ(autonomy.next(Needs({{Need::fun, 0.2}}), 10), std::nullopt);
    EXPECT_TRUE(autonomy.askedAt.empty());
    autonomy.forget(Need::fun); // nothing to forget
    EXPECT_TRUE(autonomy.askedAt.empty());
}

// Needs already low at the seed count as told, so only hunger is news in the first check. Fun at
// 0.3 is reported as fine and leaves the memory, and its next fall is therefore told again.
TEST(NeedsAlerts, TellsEachLowSpellOnce) {
    auto alerts = NeedsAlerts::seed(Needs({{Need::fun, 0.2}}));
    EXPECT_EQ(alerts.check(Needs({{Need::fun, 0.2}, {Need::hunger, 0.2}})),
              (NeedsAlerts::Change{{Need::hunger}, {}}));
    EXPECT_EQ(alerts.check(Needs({{Need::fun, 0.3}, {Need::hunger, 0.2}})),
              (NeedsAlerts::Change{{}, {Need::fun}}));
    EXPECT_EQ(alerts.check(Needs({{Need::fun, 0.2}, {Need::hunger, 0.2}})),
              (NeedsAlerts::Change{{Need::fun}, {}}));
}

// Both lists follow the display order, whatever order the needs were given in. After the recovery
// nothing stays marked as told.
TEST(NeedsAlerts, ListsFollowTheShownOrder) {
    NeedsAlerts alerts = NeedsAlerts::seed(Needs());
    const auto change = alerts.check(Needs({{Need::rest, 0.1}, {Need::hunger, 0.1}, {Need::fun, 0.1}}));
    EXPECT_EQ(change.low, (std::vector<Need>{Need::hunger, Need::fun, Need::rest}));
    const auto back = alerts.check(Needs());
    EXPECT_EQ(back.fine, (std::vector<Need>{Need::hunger, Need::fun, Need::rest}));
    EXPECT_TRUE(alerts.told.empty());
}
