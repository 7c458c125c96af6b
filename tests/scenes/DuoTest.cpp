// The tossed ball: its modes for each event, its place along the arc and on the floor, its spin, and
// who cheers for which outcome.
#include "scenes/Duo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix::Brain::Duo {
namespace {

TEST(Duo, AThrowFliesAlongItsArcAndWaitsAtTheCatcher) {
    Ball ball;
    ball.apply({"throw", 1200, "high", "none"});
    EXPECT_TRUE(ball.moving());
    ball.step(0.6);
    const auto placed = ball.at({100, 0}, {240, 0}, 140, 1);
    ASSERT_TRUE(placed);
    EXPECT_NEAR(placed->at.x, 170, 1e-9);
    EXPECT_NEAR(placed->at.y, 63 + 4 * 0.7 * 140 * 0.25, 1e-9);
    EXPECT_EQ(placed->turn, 0);
    ball.step(5);
    const auto caught = ball.at({100, 0}, {240, 0}, 140, 1);
    EXPECT_NEAR(caught->at.x, 240 - 0.35 * 140, 1e-9);
    // Moving right turns it the negative way.
    EXPECT_LT(caught->turn, 0);
    EXPECT_EQ(ball.mode, Mode::out);
}

TEST(Duo, FlightTimesAreCappedAndANegativeOneLandsAtOnce) {
    struct Case {
        double ms;
        double seconds;
    };
    for (const Case& c : {Case{5000, 3}, Case{-10, 0}, Case{NAN, 0}, Case{800, 0.8}}) {
        Ball ball;
        ball.apply({"ballIn", c.ms, "nowhere", ""});
        EXPECT_EQ(ball.seconds, c.seconds) << c.ms;
        EXPECT_EQ(ball.rise, 0.45);
    }
}

TEST(Duo, AMissRollsAwayFromTheOtherPetAndAnEndLetsItFinish) {
    Ball ball;
    ball.apply({"throw", 1000, "mid", ""});
    ball.apply({"missed", 0, "", ""});
    EXPECT_EQ(ball.from, Mode::theirs);
    ball.apply({"end", 0, "", ""});
    EXPECT_TRUE(ball.hideAfterRoll);
    ball.step(0.8 - 1e-9);
    const auto rolled = ball.at({100, 0}, {240, 0}, 140, 1);
    ASSERT_TRUE(rolled);
    EXPECT_NEAR(rolled->at.x, 240 + 168, 1e-3);
    EXPECT_NEAR(rolled->at.y, 11.2, 1e-9);
    ball.step(0.01);
    EXPECT_FALSE(ball.at({100, 0}, {240, 0}, 140, 1));
    EXPECT_FALSE(ball.last);

    Ball held;
    held.apply({"hold", 0, "", ""});
    held.apply({"missed", 0, "", ""});
    EXPECT_EQ(held.from, Mode::mine);
    held.step(0.8);
    EXPECT_EQ(held.mode, Mode::off);
    held.apply({"hold", 0, "", ""});
    held.apply({"end", 0, "", ""});
    EXPECT_EQ(held.mode, Mode::off);
}

TEST(Duo, UnknownEventsCountNothing) {
    Ball ball;
    ball.apply({"juggle", 100, "high", "win"});
    EXPECT_EQ(ball, Ball{});
    ball.apply({"round", 0, "", "win"});
    EXPECT_EQ(ball.inspect().rounds, 1);
    EXPECT_EQ(ball.inspect().ball, Mode::off);
}

TEST(Duo, CheersFollowTheOutcome) {
    struct Case {
        const char* what;
        const char* outcome;
        std::optional<Cheer> cheer;
    };
    for (const Case& c : {Case{"round", "win", Cheer{"celebrate", "tumble"}}, Case{"round", "loss", Cheer{"tumble", "celebrate"}},
                          Case{"round", "tie", Cheer{"clap", "clap"}}, Case{"end", "tie", Cheer{"clap", "clap"}},
                          Case{"end", "win", std::nullopt}, Case{"round", "none", std::nullopt},
                          Case{"throw", "win", std::nullopt}})
        EXPECT_EQ(cheer({c.what, 0, "", c.outcome}), c.cheer) << c.what << " " << c.outcome;
}

TEST(Duo, TheScriptLengthOfAPair) {
    EXPECT_EQ(jsHypot(INFINITY, NAN), INFINITY);
    EXPECT_TRUE(std::isnan(jsHypot(NAN, 1)));
    EXPECT_EQ(jsHypot(0, 0), 0);
    EXPECT_DOUBLE_EQ(jsHypot(3e300, 4e300), 5e300);
}

} // namespace
} // namespace pelorix::Brain::Duo
