// The chased bug and the ball left lying after a game, as values.
#include "games/Bug.h"
#include "games/Toss.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix::Brain {
namespace {

using Bug::Fly;
using Bug::Phase;

Random fixedDraw(double v) {
    return [v] { return v; };
}

const Bug::Room bugRoom{0, 1000, 100, 900};
const Fly::Point feet{500, 900};

TEST(Bug, AHeightThatIsNotAboveZeroMovesAsOne) {
    // A check for h <= 0 would let NaN through, since such comparisons with it are false; the rule
    // has to ask whether h is above zero.
    for (const double h : {0.0, -5.0, std::nan("")}) {
        Fly fly(0, 500, 800, h, true, fixedDraw(0.5));
        EXPECT_EQ(fly.h, 1);
    }
}

TEST(Bug, ALongPauseAdvancesTheBugByAtMostATenthOfASecond) {
    Fly fly(0, 500, 780, 140, true, fixedDraw(0.5));
    fly.vx = 100;
    const double x = fly.x;
    // A plain step of 50 s at 100 a second would carry the bug 5000 away; the bound below works
    // out as 20 + 36.9, about 57.
    fly.move(50, feet, {900, 100}, bugRoom);
    // At most 0.1 s of flight: no more than the cruise speed's share plus the wobble.
    EXPECT_LT(std::fabs(fly.x - x), 0.1 * 200 + 0.06 * 140 * 7 * 2 * M_PI * 0.1 + 1e-9);
    // The clock still jumps to 50, so the time that was cut off is not made up by later moves.
    EXPECT_EQ(fly.last, 50);
}

TEST(Bug, ATiredBugNearTheMouthIsCaughtAtOnceButAChasedOneNever) {
    Fly tired(0, 500, 780, 140, true, fixedDraw(0.5));
    tired.phase = Phase::tire;
    tired.since = 0;
    tired.step();
    tired.move(0.5, feet, {505, 780}, bugRoom);
    const auto f = tired.step();
    EXPECT_EQ(f.phase, Phase::after);
    EXPECT_EQ(f.score, 1);
    EXPECT_EQ(f.cues, (std::vector<Bug::Cue>{Bug::Cue::caught}));

    Fly chased(0, 500, 780, 140, true, fixedDraw(0.5));
    chased.phase = Phase::chase;
    chased.step();
    // The mouth lies right on the bug, closer than the 5 that was enough for the tired one.
    chased.move(0.5, feet, {500, 780}, bugRoom);
    EXPECT_EQ(chased.phase, Phase::chase);
    EXPECT_EQ(chased.score, 0);
}

TEST(Bug, TwoDartsWithinTheGapGiveOneNearCue) {
    Fly fly(0, 500, 780, 140, false, fixedDraw(0.5));
    fly.phase = Phase::chase;
    fly.step();
    int nears = 0;
    for (double t = 0.1; t < 1.5; t += 0.05) {
        // The mouth follows the bug, so it keeps darting.
        fly.move(t, feet, {fly.x + 5, fly.y + 5}, bugRoom);
        for (const auto c : fly.step().cues) nears += c == Bug::Cue::near;
    }
    // For about 1.4 s the mouth stays some 7 away from the bug, and all the darts in that time
    // share a single cue.
    EXPECT_EQ(nears, 1);
}

TEST(Bug, AnEscapeFliesOffAtOnceAndTheBugIsNotShownAfterwards) {
    Fly fly(0, 500, 780, 140, false, fixedDraw(0.5));
    fly.phase = Phase::chase;
    fly.since = 0;
    fly.step();
    const double x = fly.x;
    // The chase began at 0 and by 9 s its time is up, so this one move turns it into an escape.
    fly.move(9, feet, {400, 780}, bugRoom);
    const auto f = fly.step();
    EXPECT_EQ(f.phase, Phase::away);
    EXPECT_EQ(f.cues, (std::vector<Bug::Cue>{Bug::Cue::escaped}));
    EXPECT_GT(fly.vx, 0); // away from the mouth on its left
    EXPECT_LT(fly.vy, 0); // and up
    fly.move(9.05, feet, {400, 780}, bugRoom);
    EXPECT_GT(fly.x, x);
    // The flight off is over within 0.9 s of the escape, and by 11 s the game counts as done.
    fly.move(9.9, feet, {400, 780}, bugRoom);
    EXPECT_EQ(fly.phase, Phase::after);
    EXPECT_FALSE(fly.shown());
    fly.move(11, feet, {400, 780}, bugRoom);
    EXPECT_TRUE(fly.done());
}

TEST(Bug, TheBugStaysInItsBoxAndNeverLeavesTheNumbers) {
    Fly fly(0, 500, 780, 140, true, Brain::seeded(3));
    for (double t = 0; t < 20; t += 1.0 / 60) {
        fly.move(t, feet, {560, 800}, bugRoom);
        ASSERT_TRUE(std::isfinite(fly.x) && std::isfinite(fly.y));
        // A bug that is leaving or gone may go outside the box. With h = 140 the box reaches 161
        // to each side of the feet, 210 above them and 7 below.
        if (fly.phase == Phase::away || fly.phase == Phase::after) continue;
        EXPECT_LE(std::fabs(fly.x - feet.x), 1.15 * 140 + 1e-9);
        EXPECT_GE(fly.y, feet.y - 1.5 * 140 - 1e-9);
        EXPECT_LE(fly.y, feet.y + 0.05 * 140 + 1e-9);
    }
    Fly lost(0, 500, 780, 140, true, fixedDraw(0.5));
    lost.move(0.05, {std::nan(""), std::nan("")}, {std::nan(""), 0}, Bug::Room{});
    EXPECT_TRUE(std::isfinite(lost.x) && std::isfinite(lost.y));
}

TEST(LooseBall, ABallAtRestFadesAfterTwoAndAHalfSeconds) {
    const Games::Area area{0, 1000, 140, false, 500};
    Toss::LooseBall loose(Games::Ball{500, 0, 0, 0}, 10);
    auto s = loose.step(10, 1.0 / 60, area);
    EXPECT_TRUE(loose.still);
    EXPECT_EQ(s.opacity, 1);
    // The ball rests from 10 on, so 12.5 is the last moment at full opacity. The fade takes 0.6 s:
    // 12.8 is halfway, and 13.11 is just past its end at 13.1.
    s = loose.step(12.5, 1.0 / 60, area);
    EXPECT_EQ(s.opacity, 1);
    s = loose.step(12.8, 1.0 / 60, area);
    EXPECT_NEAR(s.opacity, 0.5, 1e-9);
    s = loose.step(13.11, 1.0 / 60, area);
    EXPECT_TRUE(s.gone);
}

TEST(LooseBall, ARollingBallFadesEightSecondsAfterItsDropAndARidingOneAfterFifteen) {
    // A ball bouncing between walls with no friction never rests.
    const Games::Area walls{0, 1000, 0, false, 500};
    Toss::LooseBall rolling(Games::Ball{500, 0, 3000, 0}, 0);
    for (double t = 0; t < 8; t += 0.5) EXPECT_EQ(rolling.step(t, 0.5, walls).opacity, 1);
    // The fade starts 8 s after the drop even though the ball still moves; 8.3 is halfway through
    // its 0.6 s.
    EXPECT_NEAR(rolling.step(8.3, 0.1, walls).opacity, 0.5, 1e-9);

    // Without a ball of its own the toy rides along, and that clock runs for 15 s; with the same
    // 0.6 s of fading it is gone after 15.6.
    Toss::LooseBall riding(std::nullopt, 0);
    EXPECT_TRUE(riding.riding());
    EXPECT_EQ(riding.step(15, 0.1, walls).opacity, 1);
    EXPECT_TRUE(riding.step(15.61, 0.1, walls).gone);
    // Dropped out of the mouth: its own clock starts.
    Toss::LooseBall dropped(std::nullopt, 0);
    dropped.drop(Games::Ball{500, 0, 0, 0}, 3);
    EXPECT_FALSE(dropped.riding());
    EXPECT_EQ(dropped.dropped, 3);
}

} // namespace
} // namespace pelorix::Brain
