/*
 * Checks how often the cursor is read and when a reading is sent on. rate picks a pace from the
 * pet's state and the cursor's distance, shouldSend filters out repeats of a resting cursor, and
 * NearPace thins the reads made on display frames. The last two keep state between calls, so the
 * order and times of the calls matter in these tests. Times are in seconds and supplied by the
 * caller.
 */
#include "protocol/CursorFeedPolicy.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Rate = CursorFeedPolicy::Rate;
// Spans x from 1000 to 1384 and y from 100 to 420. Grown by 200 on each side, it covers x from 800
// up to but not including 1584.
const ScreenRect pet{1000, 100, 384, 320};

TEST(CursorFeedPolicy, RateFollowsStateAndDistance) {
    struct Case {
        PetState state;
        ScreenPoint cursor;
        Rate expected;
    };
    const Case cases[] = {
        {PetState::asleepPresent, {850, 200}, Rate::display()},   // 150 left of the window
        {PetState::asleepPresent, {750, 200}, Rate::every(0.25)}, // 250 left
        {PetState::active, {1100, 200}, Rate::display()},
        {PetState::idle, {800, 200}, Rate::display()},    // the grown edge itself belongs
        {PetState::idle, {1584, 200}, Rate::every(0.25)}, // the far edge does not
        {PetState::hidden, {1100, 200}, Rate::stopped()},
        {PetState::asleepIdle, {1100, 200}, Rate::stopped()},
    };
    for (const auto& c : cases) {
        // Adds the state's name to a failure message, as the loop gives no other sign of the case.
        SCOPED_TRACE(rawValue(c.state));
        EXPECT_EQ(CursorFeedPolicy::rate(c.state, c.cursor, pet), c.expected);
    }
}

TEST(CursorFeedPolicy, SecondFrameAlsoCountsAsNear) {
    const ScreenRect ball{0, 0, 50, 50};
    // 50 beyond the ball's edges but 900 left of the pet, so it is the second frame that makes
    // this near.
    EXPECT_EQ(CursorFeedPolicy::rate(PetState::idle, {100, 100}, pet, ball), Rate::display());
    // 350 beyond the ball and 600 left of the pet, which is far from both.
    EXPECT_EQ(CursorFeedPolicy::rate(PetState::idle, {400, 400}, pet, ball), Rate::every(0.25));
    // A hidden pet stops the feed even with the cursor inside the second frame.
    EXPECT_EQ(CursorFeedPolicy::rate(PetState::hidden, {10, 10}, pet, ball), Rate::stopped());
}

TEST(CursorFeedPolicy, RestingCursorOverThePetIsRepeatedAtTheHeartbeat) {
    CursorFeedPolicy policy;
    const ScreenPoint p{1100, 200};
    EXPECT_TRUE(policy.shouldSend(p, pet, 0));
    EXPECT_FALSE(policy.shouldSend(p, pet, 0.05));
    EXPECT_TRUE(policy.shouldSend(p, pet, 0.1));
    EXPECT_TRUE(policy.shouldSend({1101, 200}, pet, 0.11)); // a move goes at once
    EXPECT_EQ(policy.lastSentAt(), 0.11);
}

TEST(CursorFeedPolicy, OutsideThePetOnlyMovesAreSent) {
    CursorFeedPolicy policy;
    const ScreenPoint p{10, 10};
    EXPECT_TRUE(policy.shouldSend(p, pet, 0));
    // Five seconds are far past the heartbeat, yet a resting cursor outside the pet is not
    // repeated.
    EXPECT_FALSE(policy.shouldSend(p, pet, 5));
    EXPECT_TRUE(policy.shouldSend({11, 10}, pet, 5));
    policy.reset();
    EXPECT_EQ(policy, CursorFeedPolicy{});
    // The point has not moved since the last send, so it goes out again because reset forgot it.
    EXPECT_TRUE(policy.shouldSend({11, 10}, pet, 6));
}

TEST(CursorFeedPolicy, NearPaceFirstReadAlwaysCounts) {
    CursorFeedPolicy::NearPace pace(224);
    EXPECT_TRUE(pace.reads(0, {0, 0}, 1.0 / 120, false));
}

TEST(CursorFeedPolicy, NearPaceHoldsFortyFiveReadsASecond) {
    CursorFeedPolicy::NearPace pace(224);
    int reads = 0;
    for (int frame = 0; frame < 1200; ++frame)
        if (pace.reads(frame / 120.0, {0, 0}, 1.0 / 120, false)) ++reads;
    // 1200 frames at 120 a second last 10 seconds, hence 450 reads. A period of 1/45 s is 2.67
    // frames, so counting anew from each read would take every third frame and reach just 400;
    // keeping a fixed grid holds the average.
    EXPECT_NEAR(reads, 450, 2);
    CursorFeedPolicy::NearPace slow(224);
    reads = 0;
    // Also 10 seconds, now at 60 frames a second, where three frames out of four have to be read.
    for (int frame = 0; frame < 600; ++frame)
        if (slow.reads(frame / 60.0, {0, 0}, 1.0 / 60, false)) ++reads;
    EXPECT_NEAR(reads, 450, 2);
}

TEST(CursorFeedPolicy, NearPaceReadsEveryFrameWhileAButtonIsHeldAndOnceAfter) {
    CursorFeedPolicy::NearPace pace(224);
    (void)pace.reads(0, {0, 0}, 1.0 / 120, false);
    for (int frame = 1; frame <= 10; ++frame)
        EXPECT_TRUE(pace.reads(frame / 120.0, {0, 0}, 1.0 / 120, true));
    // One more read follows the release, so that the change of the button is seen; the frame after
    // it is back to the normal pace.
    EXPECT_TRUE(pace.reads(11 / 120.0, {0, 0}, 1.0 / 120, false));
    EXPECT_FALSE(pace.reads(12 / 120.0, {0, 0}, 1.0 / 120, false));
}

TEST(CursorFeedPolicy, NearPaceFastThresholdScalesWithThePet) {
    // A pet of 112 points: 300 points a second is the threshold.
    CursorFeedPolicy::NearPace pace(112);
    ASSERT_TRUE(pace.reads(0, {0, 0}, 1.0 / 120, false));
    EXPECT_FALSE(pace.reads(0.001, {0.29, 0}, 1.0 / 120, false)); // 290 a second
    // The distance is 0.6 - 0.29 over one millisecond, measured from the previous call even though
    // that one returned false.
    EXPECT_TRUE(pace.reads(0.002, {0.6, 0}, 1.0 / 120, false));   // 310 a second
}

TEST(CursorFeedPolicy, NearPaceRestartsAfterALongGap) {
    CursorFeedPolicy::NearPace pace(224);
    (void)pace.reads(0, {0, 0}, 0, false);
    EXPECT_TRUE(pace.reads(5, {0, 0}, 0, false));
    // The next read is set from the current time. Keeping the old grid would leave it seconds
    // behind and make a run of frames count as due.
    EXPECT_DOUBLE_EQ(*pace.due, 5 + 1.0 / 45);
    // 5.01 is before the due time of about 5.022. The frame lengths of 0 and -1 in this test must
    // not upset the pace.
    EXPECT_FALSE(pace.reads(5.01, {0, 0}, -1, false));
}

TEST(CursorFeedPolicy, TheHeartbeatIsATenthOfASecondLessAMillionth) {
    const ScreenPoint p{1100, 200};
    const struct {
        double after;
        bool sent;
    } cases[] = {{0.09, false}, {0.0999985, false}, {0.0999995, true}, {0.1, true}, {0.5, true}};
    // Each case gets a fresh policy whose first send is at 3, so the gap under test is c.after.
    // The small allowance also absorbs the rounding in sums such as 3 + 0.1.
    for (const auto& c : cases) {
        CursorFeedPolicy policy;
        ASSERT_TRUE(policy.shouldSend(p, pet, 3));
        EXPECT_EQ(policy.shouldSend(p, pet, 3 + c.after), c.sent) << c.after;
    }
}

TEST(CursorFeedPolicy, NearPaceRestartsOnlyWhenLateByAWholePeriod) {
    const double period = 1.0 / CursorFeedPolicy::nearReadsPerSecond;
    CursorFeedPolicy::NearPace late(224);
    ASSERT_TRUE(late.reads(0, {0, 0}, 0, false));
    // The bound is inclusive: being late by exactly one period already restarts the grid.
    const double lateBy = *late.due + period; // exactly a whole period late
    EXPECT_TRUE(late.reads(lateBy, {0, 0}, 0, false));
    EXPECT_EQ(*late.due, lateBy + period); // started again from now

    CursorFeedPolicy::NearPace almost(224);
    ASSERT_TRUE(almost.reads(0, {0, 0}, 0, false));
    const double due = *almost.due;
    EXPECT_TRUE(almost.reads(due + period * 0.999, {0, 0}, 0, false));
    // Just under a period late, the next due time is counted from the old one, so the delay does
    // not shift later reads.
    EXPECT_EQ(*almost.due, due + period); // kept its grid
}

} // namespace
} // namespace pelorix
