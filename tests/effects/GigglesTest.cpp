/*
 * Checks the words that pop up when the pet giggles. A burst records its place, its count and its
 * words, which alternate across bursts through the shared turn. Update then advances the time and
 * rebuilds live from the words showing at that moment. The timing used throughout is a new word
 * every 0.25 s, each lasting 1.3 s.
 */
#include "effects/Giggles.h"

#include <gtest/gtest.h>
#include <string_view>
#include <vector>

using namespace pelorix;
using namespace pelorix::Brain;
using Texts = std::vector<std::string_view>;

TEST(Giggles, WordsTakeTurns) {
    Giggles g(100);
    g.burst(3, {0, 0});
    EXPECT_EQ(g.bursts.back().words.texts(), (Texts{"hee hee", "ha ha", "hee hee"}));
    EXPECT_EQ(g.turn, 1);
    g.burst(2, {0, 0});
    EXPECT_EQ(g.bursts.back().words.texts(), (Texts{"ha ha", "hee hee"}));
    // Two words from turn 1 come round to 1 again, so the next burst would also start with "ha
    // ha".
    EXPECT_EQ(g.turn, 1);
}

TEST(Giggles, WordsByLanguage) {
    EXPECT_EQ(Giggles::wordTexts("de", 2, 0), (Texts{"hihi", "haha"}));
    EXPECT_EQ(Giggles::wordTexts("ja", 1, 1), (Texts{"\xE3\x81\x82\xE3\x81\xAF\xE3\x81\xAF"}));
    // An unknown language falls back to English, and turn -1 wraps to the second word instead of
    // indexing before the list.
    EXPECT_EQ(Giggles::wordTexts("xx", 2, -1), (Texts{"ha ha", "hee hee"}));
    EXPECT_EQ(Giggles::wordTexts("en", 2.9, 0).size(), 2u);
    EXPECT_TRUE(Giggles::wordTexts("en", 0.9, 0).empty());
}

TEST(Giggles, AnEmptyBurstIsRecordedButShowsNothing) {
    Giggles g(100);
    g.burst(0, {0, 0});
    ASSERT_EQ(g.lastBursts().size(), 1u);
    // The record and the display are separate: an empty burst enters the history, which keeps the
    // latest four, but never becomes active.
    EXPECT_EQ(g.lastBursts()[0].count, 0);
    EXPECT_FALSE(g.active());
    EXPECT_TRUE(g.live.empty());
    for (int i = 0; i < 6; ++i) g.burst(1, {0, 0});
    EXPECT_EQ(g.lastBursts().size(), 4u);
}

TEST(Giggles, AThirdBurstDropsTheOldestAndAtMostSixWordsShow) {
    Giggles g(100);
    g.burst(3, {1, 0});
    g.burst(3, {2, 0});
    g.burst(3, {3, 0});
    ASSERT_EQ(g.bursts.size(), 2u);
    EXPECT_EQ(g.bursts[0].x, 2);
    // Half a second on, all three words of both bursts show: six words.
    g.update(0.5);
    EXPECT_EQ(g.live.size(), 6u);
    Giggles many(100);
    many.burst(40, {0, 0});
    // By 1.25 s words have started at 0, 0.25 and so on up to 1.25, six in all, and the first has
    // not yet ended.
    many.update(1.25);
    EXPECT_LE(many.live.size(), 6u);
}

TEST(Giggles, PlacementRisesGrowsAndFades) {
    const auto start = Giggles::at(0, 0, false);
    ASSERT_TRUE(start);
    EXPECT_DOUBLE_EQ(start->opacity, 0);
    EXPECT_DOUBLE_EQ(start->scale, 0.85);
    EXPECT_DOUBLE_EQ(start->dy, 0.02);
    // Word 1 starts at 0.25 s, so it is half a second old here.
    const auto mid = Giggles::at(1, 0.25 + 0.5, false);
    ASSERT_TRUE(mid);
    EXPECT_DOUBLE_EQ(mid->dx, -0.34);
    EXPECT_DOUBLE_EQ(mid->opacity, 0.92);
    EXPECT_DOUBLE_EQ(mid->scale, 1);
    EXPECT_GT(mid->dy, 0.02);
    EXPECT_FALSE(Giggles::at(0, 1.3, false));
    EXPECT_FALSE(Giggles::at(1, 0.2, false));
    // Reduced motion: no rise, no growth, the same fades.
    const auto still = Giggles::at(0, 0.6, true);
    ASSERT_TRUE(still);
    EXPECT_DOUBLE_EQ(still->dy, 0.02);
    EXPECT_DOUBLE_EQ(still->scale, 1);
    // The fade-in is linear: 0.06 s is halfway, giving half of 0.92.
    EXPECT_DOUBLE_EQ(Giggles::at(0, 0.06, true)->opacity, 0.46);
}

TEST(Giggles, ABurstOfThreeEndsAfterOnePointEightSeconds) {
    // The third word starts at 0.5 s and lasts 1.3 s.
    EXPECT_DOUBLE_EQ(Giggles::seconds(3), 1.8);
    Giggles g(100);
    g.burst(3, {10, 20});
    g.update(1.79);
    EXPECT_TRUE(g.active());
    g.shift(5, 5);
    // A step of zero rebuilds the positions after the shift without using up the last 0.01 s.
    g.update(0.0);
    ASSERT_FALSE(g.live.empty());
    // Just the third word is left, 0.34 of the height 100 to the right of the shifted x, 10 + 5.
    EXPECT_DOUBLE_EQ(g.live[0].x, 15 + 34);
    g.update(0.02);
    EXPECT_FALSE(g.active());
}
