/*
 * Checks how long a bubble text stays up and how the holder chooses between plain texts, lines and
 * shouts. Texts go in through say with the time they were said; step takes the current time and
 * whether bubbles are allowed, and returns the text to show or nothing. Times are plain numbers
 * passed in, so the tests can jump ahead without a clock.
 */
#include "life/BubbleHolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace pelorix::Brain::Bubble;

TEST(Bubble, HoldTimes) {
    // A plain text holds longer as it grows, 6 s at 10 characters and 14 s at 200, while a shout
    // gets 2.5 s even at 500.
    EXPECT_EQ(holdSeconds(std::string(10, 'a'), "plain"), 6);
    EXPECT_EQ(holdSeconds(std::string(200, 'a'), "plain"), 14);
    EXPECT_NEAR(holdSeconds(std::string(10, 'a'), "line"), 3.6, 1e-12);
    EXPECT_EQ(holdSeconds(std::string(500, 'a'), "shout"), 2.5);
    // A voiced value of 5 raises the line's hold from 3.6 to 5.4 s; 0 leaves it unchanged.
    EXPECT_NEAR(holdVoiced(std::string(10, 'a'), "line", 5), 5.4, 1e-12);
    EXPECT_NEAR(holdVoiced(std::string(10, 'a'), "line", 0), 3.6, 1e-12);
    EXPECT_TRUE(bubbleAllowed(pelorix::RunMode::show, pelorix::PetState::idle));
    EXPECT_TRUE(bubbleAllowed(pelorix::RunMode::show, pelorix::PetState::active));
    EXPECT_FALSE(bubbleAllowed(pelorix::RunMode::show, pelorix::PetState::asleepIdle));
    EXPECT_FALSE(bubbleAllowed(pelorix::RunMode::hidden, pelorix::PetState::idle));
}

TEST(Bubble, ALineInterruptsAPlainTextThatThenComesBack) {
    Holder holder;
    holder.say("  hello there ", 0, "plain", 0);
    auto shown = holder.step(0, true);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "hello there");
    holder.say("Oh!", 1, "line", 0);
    shown = holder.step(1, true);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tone, "line");
    EXPECT_NEAR(shown->until, 1 + 3.5, 1e-12);
    // The line ended at 4.5 s, so this step finds it over.
    shown = holder.step(4.6, true);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "hello there");
    EXPECT_NEAR(shown->until, 4.6 + 6, 1e-12); // a fresh, full hold
    EXPECT_FALSE(holder.waiting());
}

TEST(Bubble, AShoutDropsLinesAndYieldsToPlainText) {
    Holder holder;
    holder.say("HEY", 0, "shout", 0);
    holder.step(0, true);
    holder.say("a line", 0.5, "line", 0);
    EXPECT_EQ(holder.step(0.5, true)->text, "HEY");
    // The shout would last until 2.5 s, yet a plain text replaces it at once.
    holder.say("calm", 1, "plain", 0);
    EXPECT_EQ(holder.step(1, true)->text, "calm");
    // Text made only of whitespace is ignored, so the bubble on show stays.
    holder.say(" \t\n", 2, "plain", 0);
    EXPECT_EQ(holder.step(2, true)->text, "calm");
}

TEST(Bubble, TextsAgeWhileBubblesAreNotAllowed) {
    Holder holder;
    holder.say("a line", 0, "line", 0);
    EXPECT_EQ(holder.step(1, false), std::nullopt);
    EXPECT_EQ(holder.step(2.5, true), std::nullopt); // waited more than 2 s
    holder.say("plain", 10, "plain", 2);
    EXPECT_EQ(holder.step(11, false), std::nullopt);
    // The plain text is 1790 s old here, within the 1800 s limit; "late" below is 1801 s old and
    // is dropped.
    auto shown = holder.step(1800, true);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->voiced, 2);
    EXPECT_EQ(holder.step(1801, false), std::nullopt); // hidden as soon as bubbles stop
    holder.say("late", 0, "plain", 0);
    EXPECT_EQ(holder.step(1801, true), std::nullopt);
    // A voiced value that is not a number counts as no voice, giving the normal 6 s.
    holder.say("x", 0, "plain", std::nan(""));
    EXPECT_EQ(holder.step(0, true)->until, 6);
    holder.clear();
    EXPECT_EQ(holder.step(0, true), std::nullopt);
}

TEST(Bubble, APlainTextBehindAStaleLineShowsAtTheFirstAllowedStep) {
    struct Case {
        const char* tone;
        double at;
        std::optional<std::string> shows;
    };
    // A line goes stale after 2 s; a shout after 1800 s, and the plain text said before it with it.
    for (const Case& c : {Case{"line", 10, "see you"}, Case{"shout", 1801.5, std::nullopt}}) {
        Holder holder;
        holder.say("see you", 0, "plain", 0);
        holder.say("interrupting", 1, c.tone, 0);
        // Nothing may show yet, so both texts are still waiting when time jumps to the case's
        // step.
        EXPECT_EQ(holder.step(1, false), std::nullopt);
        const auto shown = holder.step(c.at, true);
        EXPECT_EQ(shown ? std::optional<std::string>(shown->text) : std::nullopt, c.shows) << c.tone;
        EXPECT_FALSE(holder.waiting()) << c.tone;
    }
}
