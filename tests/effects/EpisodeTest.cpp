/*
 * Checks how a 32-bit seed becomes an episode, how the next seed is picked and how doubles are
 * reduced to 32 bits. Seed 0 ties the cases together: the first one shows that it gives the show
 * "fish", and the seed-picking one relies on that to force repeats. The expected values are fixed
 * numbers, so a change in the random sequence shows up here.
 */
#include "effects/EffectsRandom.h"
#include "effects/Episode.h"

#include "Sources.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace pelorix;
using namespace pelorix::Brain;

TEST(Episodes, BySeed) {
    const Episode e42 = Brain::Episodes::episode(42);
    EXPECT_EQ(e42.show, "dance");
    EXPECT_EQ(e42.hue, 161);
    EXPECT_EQ(e42.mood, 2);
    EXPECT_EQ(e42.count, 5);
    EXPECT_DOUBLE_EQ(e42.pace, 0.8223697291221469);
    EXPECT_FALSE(e42.flip);
    EXPECT_EQ(e42.seed, 42u);

    const Episode e0(0);
    EXPECT_EQ(e0.show, "fish");
    EXPECT_EQ(e0.hue, 0);
    EXPECT_EQ(e0.mood, 0);
    EXPECT_EQ(e0.count, 2);
    EXPECT_DOUBLE_EQ(e0.pace, 1.0271294760517775);
    EXPECT_FALSE(e0.flip);
    EXPECT_EQ(Episode(0), Brain::Episodes::episode(0));
}

TEST(Episodes, FieldsStayInTheirRanges) {
    for (std::uint32_t seed = 0; seed < 4000; seed += 7) {
        // The unsigned product wraps modulo 2^32, which spreads the small seeds over the whole
        // range.
        const Episode e(seed * 2654435761u);
        EXPECT_GE(e.hue, 0);
        EXPECT_LE(e.hue, 359);
        EXPECT_GE(e.count, Episode::Count::min);
        EXPECT_LE(e.count, Episode::Count::max);
        EXPECT_GE(e.pace, Episode::Pace::min);
        EXPECT_LT(e.pace, Episode::Pace::max);
    }
}

TEST(Episodes, NextSeedAvoidsTheLastShow) {
    const pelorix::testing::Counted counter;
    const Brain::Random zero = counter.source(0);
    const auto& draws = counter.draws;
    EXPECT_EQ(Brain::Episodes::nextSeed(zero, std::nullopt), 0u);
    EXPECT_EQ(*draws, 1);
    *draws = 0;
    EXPECT_EQ(Brain::Episodes::nextSeed(zero, "fish"), 0u);
    // Seed 0 gives "fish" at every draw, so after one draw and eight retries the repeat is
    // accepted instead of looping forever.
    EXPECT_EQ(*draws, 9);
    const auto random = Brain::seeded(11);
    for (int i = 0; i < 50; ++i) EXPECT_NE(Episode(Episode::nextSeed(random, "dance")).show, "dance");
}

TEST(Episodes, ToUint32) {
    using Brain::Episodes::toUint32;
    EXPECT_EQ(toUint32(4294967296.0), 0u);
    EXPECT_EQ(toUint32(-1.0), 4294967295u);
    EXPECT_EQ(toUint32(NAN), 0u);
    EXPECT_EQ(toUint32(std::numeric_limits<double>::infinity()), 0u);
    EXPECT_EQ(toUint32(7.9), 7u);
    // The fraction is cut towards zero before the wrap: -7.9 becomes -7, and 4294967296 - 7 is
    // 4294967289.
    EXPECT_EQ(toUint32(-7.9), 4294967289u);
    EXPECT_EQ(toUint32(1e20), std::uint32_t(std::fmod(1e20, 4294967296.0)));
}

TEST(EffectsRandom, PublishedSequence) {
    EffectsRandom r(0);
    EXPECT_DOUBLE_EQ(r.next(), 0.26642920868471265);
    EffectsRandom a(42);
    const auto b = Brain::Episodes::random(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.next(), b());
}
