/*
 * Checks the lease that decides for how long clicks are taken after a confirmed hit. confirm
 * starts or ends the lease from a numbered answer, and press can extend the taking beyond the
 * lease while the button is held. drop raises the lowest sequence number still accepted and may
 * end the press as well. Times are plain seconds given by the caller.
 */
#include "protocol/ClickLease.h"

#include <cmath>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(ClickLease, DurationThatIsNotPositiveFallsBackToTheDefault) {
    // Not-a-number is included because it fails every ordered comparison, so a plain "d <= 0" test
    // would let it through.
    for (double d : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(ClickLease(d).duration, 0.25);
    EXPECT_EQ(ClickLease(0.5).duration, 0.5);
    const ClickLease fresh;
    EXPECT_FALSE(fresh.expiresAt);
    EXPECT_FALSE(fresh.pressed);
    EXPECT_EQ(fresh.minSeq, 0u);
}

TEST(ClickLease, ConfirmedHitRunsFromTheSampleTime) {
    ClickLease lease;
    EXPECT_TRUE(lease.confirm(true, 7, 10.0));
    EXPECT_TRUE(lease.isTaking(10.249));
    // The end is exclusive: 10 + 0.25 is already outside.
    EXPECT_FALSE(lease.isTaking(10.25));
    // A newer answer without a hit ends the lease at once, well before 10.25.
    EXPECT_TRUE(lease.confirm(false, 8, 10.1));
    EXPECT_FALSE(lease.isTaking(10.1));
}

TEST(ClickLease, OlderAnswersAreStaleAndTheSameNumberIsNot) {
    ClickLease lease;
    ASSERT_TRUE(lease.confirm(true, 9, 1));
    const ClickLease before = lease;
    EXPECT_FALSE(lease.confirm(false, 8, 2));
    EXPECT_EQ(lease, before);
    // Repeating number 9 is accepted and moves the end to 3 + 0.25.
    EXPECT_TRUE(lease.confirm(true, 9, 3));
    EXPECT_EQ(*lease.expiresAt, 3.25);
}

TEST(ClickLease, DropNeverLowersTheFloor) {
    ClickLease lease;
    lease.minSeq = 20;
    // 12 is below the floor of 20, so the floor stays.
    lease.drop(12, false);
    EXPECT_EQ(lease.minSeq, 20u);
    lease.drop(30, false);
    EXPECT_EQ(lease.minSeq, 30u);
}

TEST(ClickLease, PressOnlyInsideALiveLease) {
    ClickLease lease;
    lease.press(0);
    EXPECT_FALSE(lease.pressed);
    ASSERT_TRUE(lease.confirm(true, 1, 10));
    lease.press(10.25); // the lease has just run out
    EXPECT_FALSE(lease.pressed);
    ASSERT_TRUE(lease.confirm(true, 2, 20));
    lease.press(20.1);
    EXPECT_TRUE(lease.pressed);
    // The lease ran out at 20.25, so it is the held press that still answers here.
    EXPECT_TRUE(lease.isTaking(50.09));
    EXPECT_FALSE(lease.isTaking(50.1)); // 30 s after the press
    lease.press(21);                    // a second press does not move the start
    EXPECT_EQ(lease.pressedAt, 20.1);
}

TEST(ClickLease, ReleaseKeepsTheLeaseAndDropCanEndThePress) {
    ClickLease lease;
    ASSERT_TRUE(lease.confirm(true, 1, 0));
    lease.press(0.1);
    lease.release();
    // The press is gone, but the lease from 0 to 0.25 still covers 0.2.
    EXPECT_TRUE(lease.isTaking(0.2));
    EXPECT_FALSE(lease.isTaking(0.3));

    lease.press(0.1); // lease present, 0.1 < 0.25
    lease.drop(5, false);
    EXPECT_TRUE(lease.isTaking(10)); // the held press survives a drop without it
    // At 10 the press from 0.1 would still be within its 30 seconds, so it is the true flag that
    // ends it.
    lease.drop(6, true);
    EXPECT_FALSE(lease.isTaking(10));
    EXPECT_EQ(lease.minSeq, 6u);
}

} // namespace
} // namespace pelorix
