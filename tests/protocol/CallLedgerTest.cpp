/*
 * Checks the ledger that numbers open calls, refuses new ones past a limit, and reports itself
 * frozen once the oldest open call is too old. Times are passed in by the caller, so the tests
 * choose them freely. begin hands out the number that end later needs to close the call, and clear
 * closes all of them at once.
 */
#include "protocol/CallLedger.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(CallLedger, FreshLedgerHasNothingOpen) {
    const CallLedger ledger;
    EXPECT_EQ(ledger.count(), 0u);
    EXPECT_FALSE(ledger.frozen(0));
    // With no open call there is no age to measure, however late the time.
    EXPECT_FALSE(ledger.frozen(1e9));
    EXPECT_FALSE(ledger.oldestAge(10).has_value());
}

TEST(CallLedger, RefusesTheCallPastTheLimitWithoutNumberingIt) {
    CallLedger ledger;
    // Numbers start at 1, and the limit is 32, as the count below confirms.
    for (std::uint64_t i = 1; i <= CallLedger::limit; ++i)
        ASSERT_EQ(ledger.begin(0), i);
    EXPECT_FALSE(ledger.begin(0).has_value());
    EXPECT_EQ(ledger.refused(), 1);
    EXPECT_EQ(ledger.count(), 32u);
    ledger.end(5);
    // Ending call 5 frees a place, but its number is not reused. The refused attempt took none
    // either, so 33 comes next.
    EXPECT_EQ(ledger.begin(0), 33u);
    EXPECT_FALSE(ledger.begin(0).has_value());
    EXPECT_EQ(ledger.refused(), 2);
}

TEST(CallLedger, FrozenOnceTheOldestOpenCallIsFiveSecondsOld) {
    CallLedger ledger;
    const auto first = ledger.begin(100.0);
    ASSERT_TRUE(ledger.begin(103.0));
    EXPECT_FALSE(ledger.frozen(104.9));
    // The bound is inclusive: 105 - 100 is exactly 5.
    EXPECT_TRUE(ledger.frozen(105));
    ledger.end(*first);
    EXPECT_FALSE(ledger.frozen(105));
    EXPECT_DOUBLE_EQ(*ledger.oldestAge(105), 2.0);
}

TEST(CallLedger, EarliestStartCountsWhateverItsNumber) {
    // The owner's clock may step back between calls; the oldest start time still decides.
    CallLedger ledger;
    ASSERT_TRUE(ledger.begin(50));
    ASSERT_TRUE(ledger.begin(40));
    // Age is 45 - 40, taken from the second call; the first would give -5.
    EXPECT_DOUBLE_EQ(*ledger.oldestAge(45), 5.0);
    EXPECT_TRUE(ledger.frozen(45));
}

TEST(CallLedger, UnknownOrRepeatedEndsChangeNothing) {
    CallLedger ledger;
    const auto call = ledger.begin(1);
    // A full copy, so that the comparison below also covers the state that has no accessor here.
    const CallLedger before = ledger;
    ledger.end(99);
    EXPECT_EQ(ledger, before);
    ledger.end(*call);
    const CallLedger after = ledger;
    ledger.end(*call);
    EXPECT_EQ(ledger, after);
    EXPECT_EQ(ledger.count(), 0u);
}

TEST(CallLedger, ClearForgetsOpenCallsButKeepsNumbering) {
    CallLedger ledger;
    // 32 of the 40 calls are opened and 8 are refused; that tally survives the clear.
    for (int i = 0; i < 40; ++i)
        (void)ledger.begin(0);
    ledger.clear();
    EXPECT_EQ(ledger.count(), 0u);
    EXPECT_FALSE(ledger.frozen(100));
    EXPECT_EQ(ledger.refused(), 8);
    EXPECT_EQ(ledger.begin(100), 33u);
    // A completion of the old page's call finds nothing.
    ledger.end(3);
    EXPECT_EQ(ledger.count(), 1u);
}

} // namespace
} // namespace pelorix
