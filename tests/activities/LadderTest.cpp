/*
 * Checks the ladder game from its measurements up to a whole run. Free functions work out where
 * the ladder stands, how fast the pet climbs and how long a fall lasts; Clock decides when a game
 * is due; Climb plays it, with step() moving the state on and returning cues, hit() answering
 * pushes, and frame() reading the pose at a time without changing the game. Most Climb cases use a
 * rise of 5.4, for which the climb begins 3 s after the start and takes 14 s, so the top is
 * reached at 17 s.
 */
#include "activities/LadderClimb.h"
#include "activities/LadderClock.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace pelorix::Brain::Ladder {

namespace {

using Strings = std::vector<std::string>;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

Display screen(const char* clock) {
    return {0, 0, 1440, 900, 0, 25, 1440, 875, clock};
}

long count(const Strings& list, const std::string& name) {
    return std::count(list.begin(), list.end(), name);
}

} // namespace

TEST(LadderSpot, RiseSpeedAndClock) {
    const auto right = spot(screen("right"), 140, 60);
    ASSERT_TRUE(right);
    // The expected rise equals 875 / 140 − 0.85, where 875 is the height below the menu bar.
    EXPECT_NEAR(right->rise, 5.4, 1e-12);
    EXPECT_NEAR(climbSpeed(right->rise), 5.4 / 14, 1e-12);
    EXPECT_EQ(right->clock, 1376);
    EXPECT_EQ(right->x, 1376);
    EXPECT_EQ(right->toward, 1);
    EXPECT_EQ(right->top, 12.5);
    EXPECT_EQ(right->ground, 900);
    // The clock is at 230.4, but the ladder needs 300 on either side, so x moves in to 300. With
    // 60, the right-hand clock at 1376 already fits, since 1440 − 60 is 1380. With 800 no place is
    // left, as 1600 exceeds the width.
    const auto left = spot(screen("left"), 140, 300);
    ASSERT_TRUE(left);
    EXPECT_NEAR(left->clock, 230.4, 1e-9);
    EXPECT_EQ(left->x, 300); // the window must fit
    EXPECT_EQ(left->toward, -1);

    EXPECT_FALSE(spot(screen("none"), 140, 60));
    EXPECT_FALSE(spot({0, 0, 1440, 900, 0, 0, 1440, 900, "right"}, 140, 60)); // no menu bar
    EXPECT_FALSE(spot(screen("right"), 140, 800));                            // too narrow
    EXPECT_FALSE(spot(screen("right"), 400, 60));                             // too low to climb
    EXPECT_FALSE(spot(screen("right"), 0, 60));
    EXPECT_FALSE(spot(screen("right"), notANumber, 60));
}

TEST(LadderMeasures, SpeedShareFallDanceSwipe) {
    // The speed is rise / 14 held between 0.25 and 0.5, so rises from 3.5 to 7 take 14 s, lower
    // ones less and higher ones more. A rise that is not a number gets the slowest speed.
    EXPECT_EQ(climbSpeed(14), 0.5);
    EXPECT_EQ(climbSpeed(30), 0.5);
    EXPECT_EQ(climbSpeed(3.5), 0.25);
    EXPECT_EQ(climbSpeed(1), 0.25);
    EXPECT_EQ(climbSpeed(notANumber), 0.25);

    const Share s = climbShare(0.5, 0.2);
    EXPECT_NEAR(s.share, 0.5, 1e-12);
    EXPECT_NEAR(s.ramp, 0.1, 1e-12);
    EXPECT_EQ(climbShare(0.5, 0), Share{});
    EXPECT_EQ(climbShare(-1, 0.2), Share{});
    EXPECT_EQ(climbShare(INFINITY, 0.2), Share{});

    // A fall lasts until lift + pop × t − gravity × t² / 2 is back at 0. From the ground that is 2
    // × pop / gravity; with no pop it is the square root of 2 × lift / gravity.
    EXPECT_NEAR(fallSeconds(0, 1.6), 3.2 / gravity, 1e-12);
    EXPECT_NEAR(fallSeconds(0, 1.6), 0.1867, 1e-4);
    EXPECT_NEAR(fallSeconds(2, 0), std::sqrt(4 / gravity), 1e-12);
    EXPECT_EQ(fallSeconds(notANumber, 0), 0);

    // Clips of 1.9 s or less are passed over here, and the last one danced is skipped unless no
    // other is left. The draw then picks by share: 0.6 of two clips is index 1, and a draw of 1
    // stays on the last clip instead of running past it.
    EXPECT_EQ(danceClip({1.5, 3, 4}, 1, 0), 2u);
    EXPECT_EQ(danceClip({1.5, 3, 4}, 1, 0.99), 2u);
    EXPECT_EQ(danceClip({3}, 0, 0.7), 0u);
    EXPECT_EQ(danceClip({3, 5}, std::nullopt, 0.6), 1u);
    EXPECT_EQ(danceClip({1, 1.9}, std::nullopt, 0.5), std::nullopt);
    EXPECT_EQ(danceClip({3, 5}, std::nullopt, 1.0), 1u);

    // Where a ladder is possible, the two kinds of fun take turns whatever the draw; with no
    // previous one, a draw of 0.4 chooses the ladder and 0.6 does not.
    EXPECT_TRUE(funByLadder("tv", 0.9, true, "tv"));
    EXPECT_FALSE(funByLadder("tv", 0.1, true, "ladder"));
    EXPECT_TRUE(funByLadder("tv", 0.4, true, std::nullopt));
    EXPECT_FALSE(funByLadder("tv", 0.6, true, std::nullopt));
    EXPECT_FALSE(funByLadder("tv", 0.1, false, std::nullopt));
    EXPECT_FALSE(funByLadder("bed", 0.1, true, "tv"));

    // A swipe needs the flag to turn from false to true between two readings close in time, and
    // enough speed: 100 points in 0.1 s count, 10 do not. The answer is the side the pointer came
    // from.
    const Reading off{100, 10, false};
    EXPECT_EQ(swipeSide(off, {200, 10.1, true}, 140), -1); // moving right, 1000 pt/s
    EXPECT_EQ(swipeSide(off, {0, 10.1, true}, 140), 1);
    EXPECT_EQ(swipeSide(off, {200, 10.25, true}, 140), 0); // too far apart
    EXPECT_EQ(swipeSide(off, {110, 10.1, true}, 140), 0);  // too slow
    EXPECT_EQ(swipeSide(Reading{100, 10, true}, {200, 10.1, true}, 140), 0);
    EXPECT_EQ(swipeSide(std::nullopt, {200, 10.1, true}, 140), 0);
}

TEST(LadderClock, DrawsItsDueTimes) {
    // The wait is 3600 s plus the draw times 7200: 0.5 gives 7200 and 0.25 gives 5400, while 1.7
    // is held at 1 and gives 10800.
    Clock clock(100, Brain::replay({0.5, 0.25, 1.7}));
    EXPECT_EQ(clock.dueAt(), 100 + 3600 + 3600);
    EXPECT_FALSE(clock.due(7000, true));
    // Past its time but not allowed, the clock keeps its due time and takes no new draw; the
    // granted call at 7300 takes the next one.
    EXPECT_FALSE(clock.due(8000, false));
    EXPECT_TRUE(clock.due(7300, true));
    EXPECT_EQ(clock.dueAt(), 7300 + 3600 + 1800);
    EXPECT_EQ(clock.left(7300), 5400);
    clock.reset(0); // a stray number still lands within the interval
    EXPECT_EQ(clock.dueAt(), 10800);
    EXPECT_FALSE(clock.due(notANumber, true));
    EXPECT_EQ(clock.left(20000), 0);
}

TEST(LadderClimb, WholeGameFrameByFrame) {
    Climb game(0, 5.4, 1, std::nullopt, false, walk);
    EXPECT_EQ(game.topAt(), 3 + 5.4 / (5.4 / 14));
    Strings moments, sounds, phases;
    Frame last;
    for (int i = 0; i <= 120 * 60 && !last.done; ++i) {
        const auto s = game.step(i / 60.0);
        moments.insert(moments.end(), s.moments.begin(), s.moments.end());
        sounds.insert(sounds.end(), s.sounds.begin(), s.sounds.end());
        if (phases.empty() || phases.back() != s.frame.phase) phases.push_back(s.frame.phase);
        last = s.frame;
        for (double v : {s.frame.ladder, s.frame.lift, s.frame.aside, s.frame.tip, s.frame.back, s.frame.lean,
                         s.frame.into, s.frame.clock})
            ASSERT_TRUE(std::isfinite(v)) << i;
    }
    ASSERT_TRUE(last.done);
    // Two attempts fail and the third wins, so slips and landings count two where mounts count
    // three.
    EXPECT_EQ(game.attempt(), 3);
    EXPECT_EQ(count(moments, "mount"), 3);
    EXPECT_EQ(count(moments, "top"), 3);
    EXPECT_EQ(count(moments, "slip"), 2);
    EXPECT_EQ(count(moments, "land"), 2);
    EXPECT_EQ(count(moments, "again"), 1);
    EXPECT_EQ(count(moments, "last"), 1);
    EXPECT_EQ(count(moments, "won"), 1);
    EXPECT_EQ(count(moments, "done"), 1);
    EXPECT_EQ(count(moments, "strain1"), 0);
    EXPECT_EQ(count(sounds, "strain"), 6);
    EXPECT_EQ(count(sounds, "hurt"), 2);
    EXPECT_EQ(count(sounds, "surprise"), 2);
    const Strings expected{"unroll", "mount", "climb", "reach", "slip", "fall",  "dizzy", "rise", "back",
                           "mount",  "climb", "reach", "slip",  "fall", "dizzy", "rise",  "back", "mount",
                           "climb",  "reach", "take",  "down",  "turn", "dance", "roll",  "done"};
    EXPECT_EQ(phases, expected);
}

TEST(LadderClimb, Frames) {
    const Climb game(0, 5.4, 1, std::nullopt, false, walk);
    const Frame unrolling = game.frame(1.2);
    EXPECT_EQ(unrolling.phase, "unroll");
    EXPECT_NEAR(unrolling.ladder, 0.5, 1e-12);
    const Frame mounting = game.frame(2.7);
    EXPECT_EQ(mounting.phase, "mount");
    EXPECT_NEAR(mounting.into, 0.5, 1e-12);
    EXPECT_NEAR(mounting.back, 0.5, 1e-12);
    const Frame climbing = game.frame(10);
    // Climbing began at 3 s, so 7 s of it have passed: a lift of 2.7, half the rise.
    EXPECT_NEAR(climbing.lift, 7 * 5.4 / 14, 1e-12);
    EXPECT_TRUE(climbing.climbing);
    const Frame top = game.frame(game.topAt() + 1);
    EXPECT_EQ(top.phase, "reach");
    EXPECT_NEAR(top.aside, 0.12, 1e-12);
    EXPECT_EQ(game.frame(game.slipAt() - 0.1).phase, "slip");
    EXPECT_TRUE(game.climbing(10));
    EXPECT_FALSE(game.climbing(1));
}

TEST(LadderClimb, AJumpPastTheFallTellsEveryMissingMoment) {
    Climb game(0, 5.4, 1, std::nullopt, false, walk);
    game.step(17.5);
    // One step carries the game no further than the end of the current attempt. The missed moments
    // come in order, and a second call at the same time opens the next attempt.
    const auto jump = game.step(100);
    EXPECT_EQ(jump.moments, (Strings{"slip", "missed", "land", "dizzy", "up", "back"}));
    const auto next = game.step(100);
    EXPECT_EQ(next.moments.front(), "again");
    EXPECT_EQ(game.attempt(), 2);
}

TEST(LadderClimb, PushesKnockStrainAndHold) {
    Climb game(0, 5.4, 1, std::nullopt, false, walk);
    EXPECT_EQ(game.hit(2, 1), ""); // not climbing yet
    EXPECT_EQ(game.hit(3.4, -1), "strain");
    EXPECT_EQ(game.hit(3.8, -1), "");
    EXPECT_EQ(game.hit(4.0, -1), "strain"); // at least 0.6 s after the last answer
    EXPECT_EQ(game.hit(4.2, notANumber), "");
    game.step(5);
    // A push of 1 knocks the pet off where −1 made it strain. hit() changes the state at once, but
    // the "knocked" moment waits for the next step().
    EXPECT_EQ(game.hit(5, 1), "knocked");
    EXPECT_TRUE(game.fallen());
    EXPECT_TRUE(game.kicked());
    EXPECT_NEAR(game.fallLength(), fallSeconds(2 * 5.4 / 14, pop), 1e-12);
    EXPECT_EQ(game.hit(5.1, 1), "");
    const auto s = game.step(5.05);
    EXPECT_EQ(s.moments, Strings{"knocked"});
    EXPECT_EQ(count(s.sounds, "surprise"), 0);
    const Frame flying = game.frame(5.05);
    EXPECT_EQ(flying.phase, "fall");
    EXPECT_LT(flying.aside, 0); // a knock always sends the pet to the left
    EXPECT_GT(flying.tip, 0);

    // The third attempt holds on.
    for (double t = 5.1; game.attempt() < 3; t += 0.5)
        game.step(t);
    EXPECT_TRUE(game.winning());
    const double at = game.climbAt() + 1;
    EXPECT_EQ(game.hit(at, 1), "held");
    EXPECT_FALSE(game.fallen());
}

TEST(LadderClimb, APushExactlyAGruntAfterTheLastAnswerIsAnswered) {
    // Times under 1 s, so that the gap is exactly the grunt: 0.6 − 0 is 0.6, where 4.0 − 3.4 is more.
    const struct {
        double second;
        const char* answer;
    } cases[] = {{0.5, ""}, {0.6, "strain"}};
    for (const auto& c : cases) {
        // Started at −4 s, the pet climbs from −1 s, so a push at 0 already finds it on the
        // ladder.
        Climb game(-4, 5.4, 1, std::nullopt, false, walk);
        ASSERT_TRUE(game.climbing(0));
        ASSERT_EQ(game.hit(0, -1), "strain");
        EXPECT_EQ(game.hit(c.second, -1), c.answer) << c.second;
    }
}

TEST(LadderClimb, AKnockFallsFromWhereThePetIsWhenThePushIsAnswered) {
    // After a step at 6 s the push is answered at the later of its own time and the step's: the fall
    // starts there, from the height climbed by then, and its frames count from that start.
    for (const double pushed : {5.5, 6.0, 6.5}) {
        Climb game(0, 5.4, 1, std::nullopt, false, walk);
        game.step(6);
        ASSERT_EQ(game.hit(pushed, 1), "knocked") << pushed;
        const double start = std::max(pushed, 6.0);
        // Pushed at 5.5 the pet falls from (6 − 3) × 5.4 / 14 = 1.157, the same as at 6; pushed at
        // 6.5 it falls from 1.35.
        const double lift = (start - game.climbAt()) * game.speed();
        const double flight = fallSeconds(lift, pop);
        EXPECT_DOUBLE_EQ(game.fallLength(), flight) << pushed;
        EXPECT_DOUBLE_EQ(game.landAt(), start + flight) << pushed;
        // Half way through the flight: up at the pop's speed under gravity, half the drift to the left,
        // the tip half way along its sine.
        const double e = flight / 2;
        const Frame half = game.frame(start + e);
        EXPECT_EQ(half.phase, "fall") << pushed;
        EXPECT_NEAR(half.lift, lift + pop * e - gravity * e * e / 2, 1e-12) << pushed;
        EXPECT_NEAR(half.aside, -drift.kick / 2, 1e-12) << pushed;
        EXPECT_NEAR(half.tip, tip.kick * std::sin(std::numbers::pi / 4), 1e-12) << pushed;
    }
}

TEST(LadderClimb, UnusableNumbers) {
    // With no usable number the rise becomes 0, and the frames stay finite, also across a clock
    // that is not a number.
    Climb game(notANumber, notANumber, notANumber, notANumber, true, notANumber);
    EXPECT_EQ(game.rise(), 0);
    for (double t : {0.0, 1.0, notANumber, 3.0, 10.0, 1000.0}) {
        const auto s = game.step(t);
        for (double v : {s.frame.ladder, s.frame.lift, s.frame.aside, s.frame.tip, s.frame.back})
            EXPECT_TRUE(std::isfinite(v)) << t;
    }
}

} // namespace pelorix::Brain::Ladder
