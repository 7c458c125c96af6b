/*
 * Checks the rules of the games with times fed in by hand. Fetch, copycat and hide are driven by
 * event calls and by step, each with a time the test chooses; events change the phase and queue
 * cues, and step moves on a phase whose time is up and hands the queued cues out once, in the
 * frame it returns. Beside them stand functions for the answer to an invitation, the ball's
 * motion, the measuring of a throw, the pace of ball messages and the hiding spot. Random draws
 * are passed in, so rows and spots can be worked out on paper.
 */
#include "games/Copycat.h"
#include "games/Fetch.h"
#include "games/Games.h"
#include "games/Hide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace pelorix::Brain::Games {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(GameAnswer, FollowsTheRuleInOrder) {
    struct Case {
        const char* mode;
        const char* state;
        bool standing, busy, scene, sulking;
        Answer answer;
    };
    // Rows with several flags set fix the precedence: a scene beats sulking, and sulking beats
    // busy. Modes are matched by exact spelling, so "Show" is answered with no.
    const Case cases[] = {
        {"hidden", "idle", true, false, false, false, Answer::go},
        {"hidden", "idle", true, true, false, false, Answer::no},
        {"show", "asleepPresent", true, false, false, false, Answer::no},
        {"show", "active", true, true, false, true, Answer::sulk},
        {"show", "active", true, true, true, true, Answer::scene},
        {"show", "idle", false, false, false, false, Answer::wait},
        {"measure", "active", true, false, false, false, Answer::go},
        {"Show", "idle", true, false, false, false, Answer::no},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gameAnswer(c.mode, c.state, c.standing, c.busy, c.scene, c.sulking), c.answer)
            << c.mode << " " << c.state;
}

TEST(GameVocabulary, OutcomesAndRawNames) {
    EXPECT_EQ(outcome(0), ActivityPhase::declined);
    EXPECT_EQ(outcome(-3), ActivityPhase::declined);
    EXPECT_EQ(outcome(1), ActivityPhase::done);
    EXPECT_EQ(fromRaw<Cue>("yourTurn"), Cue::yourTurn);
    EXPECT_FALSE(fromRaw<Cue>("yourturn"));
    EXPECT_EQ(rawValue(games[3]), "bug");
}

TEST(Fetch, PlaysAWholeGameAndTires) {
    Fetch game(0, 2);
    EXPECT_EQ(game.step(0).cues, std::vector<Cue>{Cue::start});
    EXPECT_TRUE(game.step(0).cues.empty()); // handed out once
    // A throw goes through a fixed chain of calls: pick, release, settled, caught, home. The order
    // matters: as the next test shows, the last three do nothing while the ball is still waiting.
    ASSERT_TRUE(game.pick(1));
    game.release(1.5);
    game.settled(3, true);
    game.caught(5);
    game.home(7);
    auto frame = game.step(7);
    // Cues pile up until the next step: chase came at 3 and fetched at 7, and both are handed out
    // here in that order.
    EXPECT_EQ(frame.cues, (std::vector<Cue>{Cue::chase, Cue::fetched}));
    EXPECT_EQ(frame.score, 1);
    EXPECT_EQ(game.step(7.9).phase, Fetch::Phase::wait); // drop over, one more to go

    ASSERT_TRUE(game.pick(8));
    game.release(8.2);
    game.settled(9, true);
    game.caught(10);
    game.home(11);
    game.step(11);
    // The second of two fetches is home, so no pick is taken even in the drop phase, where one
    // could otherwise interrupt.
    EXPECT_FALSE(game.pick(11.2)); // the last fetch closes the ball
    frame = game.step(11.9);
    EXPECT_EQ(frame.phase, Fetch::Phase::tired);
    EXPECT_EQ(frame.cues, std::vector<Cue>{Cue::tired});
    EXPECT_FALSE(game.step(14).done);
    frame = game.step(14.2);
    EXPECT_TRUE(frame.done);
    EXPECT_TRUE(frame.cues.empty());
    EXPECT_EQ(game.step(100), frame); // an ended game stays ended
}

TEST(Fetch, TimersAreStrictAndOnlyTheirPhaseMoves) {
    Fetch game(0, 3);
    game.step(0);
    EXPECT_EQ(game.step(12).phase, Fetch::Phase::wait);
    auto frame = game.step(12.01);
    EXPECT_TRUE(frame.done);
    EXPECT_EQ(frame.cues, std::vector<Cue>{Cue::bored});

    Fetch other(0, 3);
    other.settled(1, true); // not flying: nothing
    other.caught(1);
    other.home(1);
    EXPECT_EQ(other.phase, Fetch::Phase::wait);
    EXPECT_EQ(other.score, 0);
    other.pick(1);
    other.release(2);
    other.settled(3, true);
    // The chase began when the ball settled at 3 and may last 12 s, so 15.01 is just past it.
    // Start is still in the list because no earlier step had handed it out.
    EXPECT_EQ(other.step(15.01).cues, (std::vector<Cue>{Cue::start, Cue::chase, Cue::lost}));
}

TEST(Fetch, AHeldBallStillTiresAfterTheLongestGameAndDelayShiftsIt) {
    Fetch game(0, 3);
    game.pick(1);
    game.delay(5);
    // The delay moves the game's start by 5 s: at 44 the game counts as 39 s old and goes on, at
    // 45.5 it counts as 40.5 and tires, although the ball is still held.
    EXPECT_EQ(game.step(44).phase, Fetch::Phase::held);
    auto frame = game.step(45.5);
    EXPECT_EQ(frame.phase, Fetch::Phase::tired);
    EXPECT_EQ(frame.cues, std::vector<Cue>{Cue::tired});
}

TEST(Fetch, PickDuringDropInterruptsOnlyBelowMost) {
    Fetch game(0, 1);
    game.pick(0);
    game.release(0);
    game.settled(1, false);
    EXPECT_EQ(game.phase, Fetch::Phase::wait);
    game.pick(1);
    game.release(1);
    game.settled(2, true);
    game.caught(2);
    game.home(3);
    EXPECT_FALSE(game.pick(3.1));

    Fetch two(0, 2);
    two.pick(0);
    two.release(0);
    two.settled(1, true);
    two.caught(1);
    two.home(2);
    EXPECT_TRUE(two.pick(2.1));
    EXPECT_EQ(two.phase, Fetch::Phase::held);
}

// The third number is the height h by which speeds scale: friction in the calm case takes 1.2 ×
// 100 a second off vx. With 0 in its place the ball does not slow down.
const Area room{0, 1000, 100, false, 500};

TEST(BallPhysics, AStillBallStaysAndACalmBallStaysDown) {
    auto rest = rollBall({50, 0, 0, 0}, 1.0 / 60, room);
    EXPECT_EQ(rest.ball, (Ball{50, 0, 0, 0}));
    EXPECT_FALSE(rest.landed);
    EXPECT_TRUE(rest.still);

    Area calm = room;
    calm.calm = true;
    auto rolled = rollBall({50, 0, 300, 400}, 0.1, calm);
    EXPECT_EQ(rolled.ball.y, 0);
    EXPECT_EQ(rolled.ball.vy, 0);
    EXPECT_DOUBLE_EQ(rolled.ball.vx, 300 - 1.2 * 100 * 0.1);
}

TEST(BallPhysics, BouncesOffTheFloorAndTheWalls) {
    // Here y is the height above the floor, so a negative vy falls. In 0.1 s the ball would reach
    // x = −50; it is set on the wall at 0 instead and its speed is turned round.
    auto fall = rollBall({50, 1, -1000, -200}, 0.1, room);
    EXPECT_TRUE(fall.landed);
    EXPECT_EQ(fall.ball.y, 0);
    EXPECT_GT(fall.ball.vy, 0); // bounced up
    EXPECT_EQ(fall.ball.x, 0);  // hit the left wall
    EXPECT_GT(fall.ball.vx, 0);

    auto soft = rollBall({50, 0.1, 0, -10}, 0.01, room);
    EXPECT_TRUE(soft.landed);
    EXPECT_EQ(soft.ball.vy, 0); // no faster than 0.6 h/s: no bounce
}

TEST(BallPhysics, LandingSearchIsBoundedAndFinite) {
    auto landing = landingOf({500, 50, 600, 300}, room);
    EXPECT_GT(landing.seconds, 0);
    EXPECT_LE(landing.seconds, 15);
    EXPECT_GE(landing.rest, 0);
    EXPECT_LE(landing.rest, 1000);
    EXPECT_NE(landing.land, landing.rest);

    // A weightless ball in a room with no height never stops: the search ends at 15 s.
    auto endless = landingOf({10, 0, 5, 0}, {0, 1000, 0, false, 0});
    EXPECT_NEAR(endless.seconds, 15, 1e-9);

    const Ball odd[] = {{nan, 0, 5, 5}, {10, inf, 0, 0}, {10, 5, nan, inf}, {10, 5, -inf, 1e308}};
    for (const auto& ball : odd) {
        auto result = landingOf(ball, room);
        EXPECT_TRUE(std::isfinite(result.rest) && std::isfinite(result.land) && std::isfinite(result.seconds));
        auto step = rollBall(ball, nan, room);
        EXPECT_TRUE(std::isfinite(step.ball.x) && std::isfinite(step.ball.y) && std::isfinite(step.ball.vx) &&
                    std::isfinite(step.ball.vy));
    }
    auto narrow = landingOf({5, 20, 50, 0}, {7, 7, 100, false, 50});
    EXPECT_EQ(narrow.rest, 7);
}

TEST(Throw, MeasuresTheLastSamples) {
    struct Case {
        std::vector<Sample> samples;
        double height;
        Throw expected;
    };
    // Results are in heights a second. A way of 100 in 0.05 s is 2000 a second, which at a height
    // of 100 makes 20 and is cut to 9. Samples measure y downward, so going from 100 to 80 gives
    // 400 a second upward, or 4. A pace of 3 is too slow to count.
    const Case cases[] = {
        {{}, 100, {}},
        {{{0, 0, 0}, {0.1, 500, 0}}, 100, {}},             // no sample within 0.08 s but the last
        {{{0, 0, 0}, {0.05, 100, 0}}, 100, {9, 0}},         // 20 h/s is capped
        {{{0, 0, 0}, {0.05, 15, 0}}, 100, {}},              // 3 h/s is no throw
        {{{0, 0, 100}, {0.05, 0, 80}}, 100, {0, 4}},        // y turned upward
        {{{0, 0, 0}, {0.05, 100, 0}}, 0, {}},
        {{{0, 0, 0}, {0.05, nan, 0}}, 100, {}},
        {{{0, 0, 0}, {0.05, inf, 0}}, 100, {}},
        {{{nan, 0, 0}, {nan, 50, 0}}, 100, {}},
    };
    for (const auto& c : cases) {
        auto v = throwOf(c.samples, c.height);
        EXPECT_NEAR(v.vx, c.expected.vx, 1e-9);
        EXPECT_NEAR(v.vy, c.expected.vy, 1e-9);
    }
}

TEST(BallDue, SendsChangesAtTheirPace) {
    const BallMessage off{false, 1, 2, 3, 1, false};
    // A hidden ball that does not change is not repeated, even after 1000 s; a shown one is sent
    // again once 0.5 s have passed.
    EXPECT_FALSE(ballDue(off, off, 1000, 0));
    BallMessage taken = off;
    taken.take = true;
    EXPECT_TRUE(ballDue(taken, off, 0, 0));
    const BallMessage on{true, 10, 10, 6, 1, false};
    EXPECT_TRUE(ballDue(on, off, 0, 0));
    BallMessage moved = on;
    moved.x += 0.25;
    EXPECT_FALSE(ballDue(moved, on, 0.019, 0));
    EXPECT_TRUE(ballDue(moved, on, 0.02, 0));
    EXPECT_FALSE(ballDue(on, on, 0.49, 0));
    EXPECT_TRUE(ballDue(on, on, 0.5, 0));
    BallMessage faded = on;
    faded.alpha = 0.5;
    EXPECT_TRUE(ballDue(faded, on, 0.02, 0));
}

TEST(Copycat, RowsNeverRepeatAMoveAndDrawOncePerMove) {
    int draws = 0;
    Random zero = [&] {
        ++draws;
        return 0.0;
    };
    // A draw of 0 picks the first move that is allowed. After pet, pet itself is left out, so
    // tickle comes first; after tickle, pet is open again.
    EXPECT_EQ(rowOf(3, zero, {}), (std::vector<Move>{Move::pet, Move::tickle, Move::pet}));
    EXPECT_EQ(draws, 3);
    const std::vector<Move> five{Move::pet, Move::poke, Move::pet, Move::poke, Move::pet};
    EXPECT_EQ(rowOf(5, zero, five), five);
    EXPECT_EQ(draws, 3);
    Random one = [] { return 1.0; };
    // A draw of 1 would point past the end of the choices, so it takes the last one: treat, and
    // then, with treat left out, poke.
    EXPECT_EQ(rowOf(2, one, {}), (std::vector<Move>{Move::treat, Move::poke}));
    Random odd = [] { return nan; };
    EXPECT_EQ(rowOf(1, odd, {}), std::vector<Move>{Move::treat});
}

Copycat answering(const Random& random) {
    Copycat game(0, random, 3);
    game.step(1.9); // intro over
    // Three moves at 1.1 s and a pause of 0.6 s take 3.9 s; the extra 0.01 gets past the limit.
    game.step(1.9 + 3 * 1.1 + 0.61);
    return game;
}

TEST(Copycat, AnswerPhaseHearsMovesInOrder) {
    Copycat game = answering(replay({0, 0, 0}));
    ASSERT_EQ(game.phase, Copycat::Phase::answer);
    ASSERT_EQ(game.row, (std::vector<Move>{Move::pet, Move::tickle, Move::pet}));
    const double t = game.heardAt;
    EXPECT_EQ(game.heard("scratch", t + 1), Copycat::Heard::step);
    EXPECT_FALSE(game.heard("pet", t + 1.5)); // a repeat of the last right move is ignored
    EXPECT_FALSE(game.heard("kick", t + 1.6));
    EXPECT_EQ(game.heard("tickle", t + 2), Copycat::Heard::step);
    EXPECT_EQ(game.heard("pet", t + 3), Copycat::Heard::right);
    auto frame = game.step(t + 3);
    EXPECT_EQ(frame.phase, Copycat::Phase::right);
    EXPECT_EQ(frame.cues, std::vector<Cue>{Cue::right});
    EXPECT_EQ(frame.score, 1);
}

TEST(Copycat, MissesCountOverTheWholeGame) {
    Copycat game = answering(replay({0, 0, 0, 0.5}));
    const double t = game.heardAt;
    game.heard("pet", t);
    // A known but wrong move is a miss at once, unlike the repeat and the unknown word in the test
    // above, which are passed over.
    EXPECT_EQ(game.heard("poke", t + 1), Copycat::Heard::wrong);
    EXPECT_EQ(game.phase, Copycat::Phase::wrong);
    game.step(t + 1 + 1.81);
    EXPECT_EQ(game.phase, Copycat::Phase::show);
    EXPECT_EQ(game.row.size(), 3u); // the same row again
    game.step(t + 1 + 1.81 + 3 * 1.1 + 0.61);
    ASSERT_EQ(game.phase, Copycat::Phase::answer);
    // 8 s without a right move is a miss, and the second ends the game.
    const double heard = game.heardAt;
    game.step(heard + 7.99);
    EXPECT_EQ(game.phase, Copycat::Phase::answer);
    auto frame = game.step(heard + 8.01);
    EXPECT_TRUE(frame.done);
    EXPECT_EQ(frame.cues.back(), Cue::bored);
    // One miss came from the poke and one from the 8 s of waiting: showing the row again does not
    // reset the count.
    EXPECT_EQ(game.misses, 2);
}

TEST(Copycat, AWonGameGrowsItsRowsThreeFourFive) {
    // Three draws make the first row, and each longer row needs one more, because a row keeps its
    // moves and grows by one.
    Copycat game(0, replay({0, 0, 0, 0.9, 0.9}), 3);
    double t = 0;
    std::vector<std::size_t> lengths;
    for (int round = 0; round < 3; ++round) {
        while (game.phase != Copycat::Phase::answer) {
            t += 0.05;
            game.step(t);
        }
        lengths.push_back(game.row.size());
        for (Move move : game.row)
            game.heard(rawValue(move), t);
        game.step(t);
    }
    EXPECT_EQ(lengths, (std::vector<std::size_t>{3, 4, 5}));
    EXPECT_EQ(game.phase, Copycat::Phase::end);
    EXPECT_EQ(game.score, 3);
}

TEST(Copycat, ShownCountsMovesOnView) {
    Copycat game(0, replay({0, 0, 0}), 3);
    game.step(1.81);
    ASSERT_EQ(game.phase, Copycat::Phase::show);
    game.step(1.81);
    EXPECT_EQ(game.shown(), 1);
    game.step(1.81 + 2.3);
    // After 2.3 s two moves of 1.1 s are over and the third is on view. Past 3.3 s the count stays
    // at 3, the length of the row.
    EXPECT_EQ(game.shown(), 3);
    game.step(1.81 + 3.5);
    EXPECT_EQ(game.shown(), 3);
}

TEST(Hide, RoundsFoundPeekAndOut) {
    Hide game(0, 3);
    EXPECT_FALSE(game.found(0.5)); // not hidden yet
    auto frame = game.step(1.61);
    EXPECT_EQ(frame.cues, (std::vector<Cue>{Cue::start, Cue::vanish}));
    EXPECT_FALSE(game.found(2));
    game.arrived(3);
    EXPECT_EQ(game.phase, Hide::Phase::rise);
    EXPECT_NEAR(game.risen(3.3), 0.5, 1e-9);
    EXPECT_TRUE(game.found(3.3)); // while the rock still rises
    EXPECT_EQ(game.score, 1);
    frame = game.step(5.11);
    EXPECT_EQ(frame.phase, Hide::Phase::close);
    EXPECT_EQ(frame.cues, (std::vector<Cue>{Cue::found, Cue::again}));

    // The next round: nobody finds the pet.
    game.step(6.75); // go
    // The times of this round are multiples of an eighth, which a double holds exactly, so 14.75
    // and 19.75 can test the limits of 7 s and 12 s right on the edge.
    game.arrived(7);
    game.step(7.75); // hidden from 7.75
    EXPECT_EQ(game.step(14.75).phase, Hide::Phase::hidden);
    frame = game.step(14.875);
    EXPECT_EQ(frame.phase, Hide::Phase::peek);
    // The shaking comes in bursts: full a quarter of a second into the peek, nothing at half a
    // second, and moving again by 2.625.
    EXPECT_DOUBLE_EQ(game.shake(14.875 + 0.25), 1);
    EXPECT_EQ(game.shake(14.875 + 0.5), 0);
    EXPECT_GT(game.shake(14.875 + 2.625), 0);
    EXPECT_EQ(game.step(19.75).phase, Hide::Phase::peek);
    frame = game.step(19.875); // 12 s after hiding began, not after peeking
    EXPECT_EQ(frame.phase, Hide::Phase::shown);
    EXPECT_EQ(frame.cues, std::vector<Cue>{Cue::out});
    frame = game.step(21.375);
    EXPECT_TRUE(frame.done);
    EXPECT_EQ(frame.cues, std::vector<Cue>{Cue::cheer});
}

TEST(Hide, ARoundWithoutTimeLeftEndsTheGameAndSlowGoingStops) {
    Hide game(0, 3);
    game.delay(-25); // began 25 s before now
    game.step(0.01);
    game.step(1.7);
    // The way to the spot began at 1.7, and after 8 s without arriving the pet stops; 9.71 is just
    // past 9.7.
    EXPECT_EQ(game.step(9.71).cues, std::vector<Cue>{Cue::stop});
    // The pet can be found where it stopped. With its start moved back by 25 s the game is 36.9 s
    // old at 11.9, so it ends with a cheer instead of another round.
    game.found(10);
    auto frame = game.step(11.9);
    EXPECT_TRUE(frame.done);
    EXPECT_EQ(frame.cues, (std::vector<Cue>{Cue::found, Cue::cheer}));
}

TEST(Hide, SpotsKeepTheirDistance) {
    int draws = 0;
    Random half = [&] {
        ++draws;
        return 0.5;
    };
    // At the left end only the right interval counts.
    EXPECT_DOUBLE_EQ(hideSpot(0, {0, 1000}, 100, half, 600), 200 + 0.5 * 400);
    // No room on either side: the farther end, without a draw.
    EXPECT_EQ(hideSpot(100, {0, 250}, 100, half, 1000), 250);
    // From 150 both ends are nearer than 200, twice the height, so there is no room; 0 is 150 away
    // and 250 only 100.
    EXPECT_EQ(hideSpot(150, {0, 250}, 100, half, 1000), 0);
    EXPECT_EQ(draws, 1);
    // Both sides: uniform over them together.
    Random low = [] { return 0.1; };
    // Spots keep 200 away from 500, which leaves 0 to 300 and 700 to 1000, 600 in all. The draw of
    // 0.1 gives 60, still in the left part; a draw above 0.5 would fall into the right one.
    EXPECT_DOUBLE_EQ(hideSpot(500, {0, 1000}, 100, low, inf), 0 + 0.1 * 600);
    EXPECT_EQ(hideFarthest(0), inf);
    EXPECT_DOUBLE_EQ(hideFarthest(100), 480);
}

} // namespace
} // namespace pelorix::Brain::Games
