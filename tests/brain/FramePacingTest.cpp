#include "brain/FrameClock.h"
#include "brain/FramePolicy.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using pelorix::Brain::FrameClock;
using pelorix::Brain::FramePolicy;

TEST(FramePolicy, TargetRatesByStateAndPressure) {
    const struct {
        const char* state;
        double plain, walking, stepped, steppedWalking;
    } cases[] = {
        {"active", 45, 60, 30, 30}, {"idle", 30, 30, 5, 5}, {"asleepPresent", 30, 30, 0, 0},
        {"asleepIdle", 0, 0, 0, 0}, {"hidden", 0, 0, 0, 0}, {"sleeping", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FramePolicy::targetFps(c.state, false, false), c.plain) << c.state;
        EXPECT_EQ(FramePolicy::walkTargetFps(c.state, false, false), c.walking) << c.state;
        EXPECT_EQ(FramePolicy::targetFps(c.state, true, false), c.stepped) << c.state;
        EXPECT_EQ(FramePolicy::targetFps(c.state, false, true), c.stepped) << c.state;
        EXPECT_EQ(FramePolicy::walkTargetFps(c.state, false, true), c.steppedWalking) << c.state;
    }
}

TEST(FramePolicy, CadencesOnTheRefreshGrid) {
    const double hz60 = FrameClock::defaultRefreshMs;
    const double hz120 = 1000.0 / 120;
    EXPECT_EQ(FramePolicy::steadyCadence(45, hz60).every, 2);
    EXPECT_NEAR(FramePolicy::steadyCadence(45, hz60).fps, 30, 1e-9);
    EXPECT_EQ(FramePolicy::evenCadence(45, hz60).every, 1);
    EXPECT_NEAR(FramePolicy::evenCadence(45, hz60).fps, 60, 1e-9);
    EXPECT_EQ(FramePolicy::steadyCadence(45, hz120).every, 3);
    EXPECT_NEAR(FramePolicy::steadyCadence(45, hz120).fps, 40, 1e-9);
    EXPECT_EQ(FramePolicy::evenCadence(45, hz120).every, 2);
    EXPECT_EQ(FramePolicy::steadyCadence(30, hz120).every, 4);
    EXPECT_EQ(FramePolicy::evenCadence(30, hz120).every, 4);
    EXPECT_EQ(FramePolicy::steadyCadence(0, hz60), FramePolicy::Cadence{});
    EXPECT_EQ(FramePolicy::evenCadence(30, 0), FramePolicy::Cadence{});
}

TEST(FramePolicy, PixelRatioAndStillness) {
    EXPECT_EQ(FramePolicy::pixelRatio(3), 2);
    EXPECT_EQ(FramePolicy::pixelRatio(1.5), 1.5);
    EXPECT_EQ(FramePolicy::pixelRatio(0), 1);
    EXPECT_EQ(FramePolicy::pixelRatio(-1), 1);
    EXPECT_EQ(FramePolicy::pixelRatio(std::numeric_limits<double>::infinity()), 1);
    EXPECT_EQ(FramePolicy::stillPoints(2), 0.25);
    EXPECT_EQ(FramePolicy::stillPoints(4), 0.25);
    EXPECT_EQ(FramePolicy::stillPoints(0), 0.5);
}

namespace {

// Drives a clock as a display link would: a refresh every `refreshMs`, the caller sleeping as long as
// the clock allows. Answers which of the refreshes drew.
std::vector<bool> drive(FrameClock& clock, double start, double refreshMs, int refreshes) {
    std::vector<bool> drew;
    double sleepUntil = 0;
    for (int i = 0; i < refreshes; ++i) {
        const double now = start + i * refreshMs;
        if (now < sleepUntil) {
            drew.push_back(false);
            continue;
        }
        drew.push_back(clock.refresh(now));
        const double w = clock.wait(now);
        sleepUntil = w > 0 ? now + w : 0;
    }
    return drew;
}

} // namespace

TEST(FrameClock, ThirtyOnSixtyDrawsEverySecondRefresh) {
    const double r = 1000.0 / 60;
    FrameClock clock(r);
    clock.setRate(30, 1000);
    // Before it is steady: due times step by 33.3 ms, a refresh draws within half a refresh of them.
    EXPECT_TRUE(clock.refresh(1000));
    EXPECT_NEAR(clock.due, 1000 + 1000.0 / 30, 1e-9);
    clock.wait(1000);
    EXPECT_FALSE(clock.refresh(1000 + r));
    clock.wait(1000 + r);
    EXPECT_TRUE(clock.refresh(1000 + 2 * r));
    EXPECT_NEAR(clock.due, 1000 + 2000.0 / 30, 1e-9);
    EXPECT_FALSE(clock.steady());

    FrameClock steady(r);
    steady.setRate(30, 1000);
    const auto drew = drive(steady, 1000, r, 120);
    EXPECT_TRUE(steady.steady());
    EXPECT_NEAR(steady.measured, r, 1e-9);
    // Once steady, exactly every second refresh draws.
    for (std::size_t i = 40; i + 1 < drew.size(); ++i)
        EXPECT_NE(drew[i], drew[i + 1]) << i;
    EXPECT_NEAR(steady.fps(), 30, 1e-9);
}

TEST(FrameClock, MeasuresOnlyPlausibleBackToBackGaps) {
    FrameClock clock;
    clock.setRate(60, 100);
    clock.refresh(100);
    clock.wait(100);
    clock.refresh(150); // a skipped refresh
    clock.wait(150);
    clock.refresh(152); // a stray call
    clock.wait(152);
    EXPECT_TRUE(clock.gaps.empty());
    clock.refresh(162);
    EXPECT_EQ(clock.gaps, std::vector<double>{10});
    EXPECT_EQ(clock.measured, 10);
    clock.wait(162);
    clock.refresh(182);
    clock.wait(182);
    clock.refresh(212);
    // Gaps 10, 20, 30: the smallest and largest are dropped from the mean.
    EXPECT_EQ(clock.measured, 20);

    // Not back to back (the caller slept): no measure.
    FrameClock slept;
    slept.setRate(60, 0);
    slept.refresh(100);
    slept.refresh(116);
    EXPECT_TRUE(slept.gaps.empty());
}

TEST(FrameClock, GapWindowHoldsTheLatestTwentyFive) {
    FrameClock clock;
    clock.setRate(60, 0);
    double now = 100;
    for (int i = 0; i < 40; ++i) {
        clock.refresh(now);
        clock.wait(now);
        now += 16;
    }
    EXPECT_EQ(clock.gaps.size(), FrameClock::maxGaps);
    EXPECT_EQ(clock.measured, 16);
    EXPECT_TRUE(clock.steady());
}

TEST(FrameClock, PausedAndFixedDivisor) {
    FrameClock clock;
    EXPECT_EQ(clock.wait(0), std::numeric_limits<double>::infinity());
    EXPECT_FALSE(clock.refresh(10));
    EXPECT_EQ(clock.fps(), 0);
    clock.setRate(30, 10);
    EXPECT_NEAR(clock.fps(), 30, 1e-9);
    clock.setRate(0, 20);
    EXPECT_EQ(clock.interval, 0);
    EXPECT_EQ(clock.wait(20), std::numeric_limits<double>::infinity());

    FrameClock fixed;
    fixed.setRate(60, 1000);
    fixed.setEvery(2.7);
    EXPECT_EQ(fixed.every, 2);
    const auto drew = drive(fixed, 1000, FrameClock::defaultRefreshMs, 12);
    EXPECT_EQ(drew, (std::vector<bool>{true, false, true, false, true, false, true, false, true, false, true,
                                       false}));
    EXPECT_NEAR(fixed.fps(), 30, 1e-6);
    fixed.setEvery(0.5);
    EXPECT_EQ(fixed.every, 0);
}

TEST(FrameClock, HoldPutsTheNextFrameOffByAPeriod) {
    FrameClock clock(10);
    clock.setRate(50, 0); // 20 ms
    clock.refresh(0);
    clock.hold(5);
    EXPECT_EQ(clock.due, 20 + 20);
    // Held long after: the next frame is a period from now.
    clock.hold(500);
    EXPECT_EQ(clock.due, 520);
}

namespace {

// A clock whose refresh has been measured steady at 16 ms.
pelorix::Brain::FrameClock steadyClock() {
    pelorix::Brain::FrameClock clock(16);
    clock.gaps.assign(13, 16.0);
    return clock;
}

// Back-to-back refreshes with these gaps between them, on a paused clock (only measuring).
void feed(pelorix::Brain::FrameClock& clock, const std::vector<double>& gaps) {
    double t = 1000;
    clock.backToBack = true;
    clock.refresh(t);
    for (const double gap : gaps) {
        t += gap;
        clock.backToBack = true;
        clock.refresh(t);
    }
}

} // namespace

TEST(FrameClock, MeasuresTheMeanWithoutTheSixShortestAndSixLongestGaps) {
    pelorix::Brain::FrameClock full;
    std::vector<double> gaps(6, 4.0);
    gaps.insert(gaps.end(), 6, 39.0);
    gaps.push_back(10);
    gaps.insert(gaps.end(), 11, 16.0);
    gaps.push_back(30);
    feed(full, gaps);
    ASSERT_EQ(full.gaps.size(), 25u);
    EXPECT_DOUBLE_EQ(full.measured, (10 + 11 * 16 + 30) / 13.0);

    // Fewer gaps trim (count - 1) / 2 from each end: of four, the middle two remain.
    pelorix::Brain::FrameClock few;
    feed(few, {4, 16, 20, 39});
    EXPECT_DOUBLE_EQ(few.measured, 18);
}

TEST(FrameClock, ArmsOnlyWhenTheSleepIsLongerThanARefresh) {
    auto clock = steadyClock();
    clock.setRate(20, 0);
    ASSERT_TRUE(clock.refresh(0));
    ASSERT_EQ(clock.due, 48); // three refreshes of 16 ms for a 50 ms frame
    // The sleep ends half a refresh and a millisecond before the due refresh.
    EXPECT_DOUBLE_EQ(clock.wait(22.5), 16.5);
    EXPECT_TRUE(clock.armed);
    EXPECT_EQ(clock.wokeAt, 39);
    EXPECT_EQ(clock.wait(23), 0); // 16 ms exactly: no sleep, the next refresh comes back to back
    EXPECT_FALSE(clock.armed);
    EXPECT_TRUE(clock.backToBack);
}

TEST(FrameClock, AnEarlyWakeKeepsTheNextFrameOnTheRefreshGrid) {
    auto early = steadyClock();
    early.setRate(20, 0);
    ASSERT_TRUE(early.refresh(0));
    ASSERT_EQ(early.wait(0), 39);
    ASSERT_TRUE(early.refresh(38)); // before the planned wake: the next frame snaps to the grid
    EXPECT_EQ(early.due, 38 + 4 * 16);

    auto onTime = steadyClock();
    onTime.setRate(20, 0);
    ASSERT_TRUE(onTime.refresh(0));
    ASSERT_EQ(onTime.wait(0), 39);
    ASSERT_TRUE(onTime.refresh(39)); // at the planned wake: one period from now
    EXPECT_EQ(onTime.due, 39 + 48);
}
