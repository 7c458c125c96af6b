// The token bucket and the touch limiter: continuous refill, refusals that take nothing, a clock that
// goes back, and touches merged into one counted touch per second.
#include "together/Budget.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace pelorix::budget_test {
namespace {

TEST(Budget, RefillsContinuouslyAndRefusesWhatIsNotThere) {
    // Three tokens per 600000 ms make one every 200000 ms. The refused call at 199999 must keep
    // the fraction gained so far, or the one at 200000 would fail.
    Budget budget(3, 600000);
    EXPECT_TRUE(budget.take(1, 0));
    EXPECT_TRUE(budget.take(1, 0));
    EXPECT_TRUE(budget.take(1, 0));
    EXPECT_FALSE(budget.take(1, 199999));
    EXPECT_TRUE(budget.take(1, 200000));
    EXPECT_FALSE(budget.take(1, 200000));
    // Long idle refills to the capacity, never beyond.
    EXPECT_FALSE(budget.take(4, 100000000));
    // Asking for 4 can never succeed with a capacity of 3, and that refusal leaves the full bucket
    // for this call.
    EXPECT_TRUE(budget.take(3, 100000000));
}

TEST(Budget, ZeroNegativeAndOversizedCountsTakeNothingButStillRefill) {
    Budget budget(12, 10000);
    ASSERT_TRUE(budget.take(12, 0));
    // Half of the 10000 ms brings back 6 of the 12 tokens. The refill happens before the count is
    // judged, so even a refused 0 moves the time on.
    EXPECT_FALSE(budget.take(0, 5000));
    EXPECT_EQ(budget.last, 5000);
    EXPECT_DOUBLE_EQ(budget.tokens, 6.0);
    EXPECT_FALSE(budget.take(-1, 5000));
    EXPECT_FALSE(budget.take(7, 5000)); // more than is left takes none, not a part
    EXPECT_DOUBLE_EQ(budget.tokens, 6.0);
    EXPECT_TRUE(budget.take(6, 5000));
}

TEST(Budget, AClockThatGoesBackGivesNothingAndKeepsTheLatestTime) {
    Budget budget(1, 1000);
    ASSERT_TRUE(budget.take(1, 5000));
    // If this call set the time back to 1000, the next one at 5999 would see 4999 ms gone by and
    // refill too early. The token is due at 6000, counted from 5000.
    EXPECT_FALSE(budget.take(1, 1000));
    EXPECT_EQ(budget.last, 5000);
    EXPECT_FALSE(budget.take(1, 5999));
    EXPECT_TRUE(budget.take(1, 6000));
}

TEST(Budget, ExtremeTimesStayFinite) {
    Budget budget(6, 10000);
    // The span between these two times does not fit in a signed 64-bit integer, so a plain
    // subtraction would overflow. The bucket must simply come out full.
    ASSERT_TRUE(budget.take(6, std::numeric_limits<std::int64_t>::min()));
    EXPECT_TRUE(budget.take(6, std::numeric_limits<std::int64_t>::max()));
    EXPECT_DOUBLE_EQ(budget.tokens, 0.0);
}

TEST(TouchLimiter, OnlySharedGesturesAndPartnerZonesGoOut) {
    struct Row {
        const char* own;
        std::optional<std::string> partner;
    };
    // Some gestures reach the partner as a shared one: scratch as pet, slap as kick. A drag has no
    // counterpart and is not sent.
    for (const Row& row : {Row{"pet", "pet"}, Row{"scratch", "pet"}, Row{"poke", "poke"}, Row{"tickle", "tickle"},
                           Row{"kick", "kick"}, Row{"slap", "kick"}, Row{"treat", "treat"}, Row{"drag", std::nullopt},
                           Row{"", std::nullopt}})
        EXPECT_EQ(TouchLimiter::partnerGesture(row.own), row.partner) << row.own;

    TouchLimiter limiter;
    EXPECT_EQ(limiter.add("drag", "head", 0), std::nullopt);
    EXPECT_EQ(limiter.add("poke", "elbow", 0), std::nullopt);
    // A refused touch must leave no trace; an opened window would hold back the real touch that
    // follows.
    EXPECT_EQ(limiter, TouchLimiter{}); // no window opened
    EXPECT_EQ(limiter.add("scratch", "belly", 0), (TouchLimiter::Touch{"pet", "belly", 1}));
}

TEST(TouchLimiter, ABurstOnOneSpotBecomesOneTouchCountedUpToFive) {
    TouchLimiter limiter;
    EXPECT_EQ(limiter.add("poke", "head", 100), (TouchLimiter::Touch{"poke", "head", 1}));
    // The first touch went out at once. These six, at 200 to 700, merge into one pending touch
    // whose count stops at 5, and it is due 1000 ms after the first, at 1100.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(limiter.add("poke", "head", 100 + i * 100), std::nullopt);
    EXPECT_EQ(limiter.pending()->count, 5);
    EXPECT_EQ(limiter.nextWake(), 1100);
    EXPECT_EQ(limiter.tick(1099), std::nullopt);
    EXPECT_EQ(limiter.tick(1100), (TouchLimiter::Touch{"poke", "head", 5}));
    EXPECT_EQ(limiter.lastSent(), 1100);
    EXPECT_EQ(limiter.nextWake(), std::nullopt);
}

TEST(TouchLimiter, AnotherSpotReplacesThePendingTouchAndALateAddDropsIt) {
    TouchLimiter limiter;
    ASSERT_TRUE(limiter.add("poke", "head", 0));
    EXPECT_FALSE(limiter.add("poke", "head", 300));
    // Only one touch can wait, so the poke on the head is lost and counting starts again at 1.
    EXPECT_FALSE(limiter.add("tickle", "belly", 600));
    EXPECT_EQ(limiter.pending(), (TouchLimiter::Touch{"tickle", "belly", 1}));
    // The timer has not fired yet: the new touch goes out and the pending one is dropped.
    EXPECT_EQ(limiter.add("pet", "back", 1500), (TouchLimiter::Touch{"pet", "back", 1}));
    EXPECT_EQ(limiter.pending(), std::nullopt);
    // This touch falls in the window opened at 1500 and waits; reset drops it, so the later tick
    // has nothing to send.
    limiter.add("pet", "back", 1600);
    limiter.reset();
    EXPECT_EQ(limiter.tick(5000), std::nullopt);
}

} // namespace
} // namespace pelorix::budget_test
