/*
 * Drives pools of particles through bursts, updates, fades and moves, and reads the pools' arrays
 * directly. A burst fills slots of the pool named after its kind, and update then ages and moves
 * what is live. Random numbers come from a source the test picks: a constant makes positions
 * predictable, a counting one shows whether any number was drawn. For orbiting kinds the arrays vx
 * and vy hold the centre of the circle instead of a speed.
 */
#include "effects/ParticleKind.h"
#include "effects/Particles.h"

#include "Sources.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace pelorix;
using namespace pelorix::Brain;
using pelorix::testing::constant;
using pelorix::testing::Counted;

namespace {

std::vector<ParticleKind::PoolSize> catalogue() {
    const auto pools = ParticleKind::catalogPools();
    return {pools.begin(), pools.end()};
}

} // namespace

TEST(ParticleKinds, CatalogueAndPools) {
    EXPECT_EQ(ParticleKind::all().size(), 22u);
    // Two kinds fewer than the catalogue holds: a kind can be named and still have no pool, as
    // embers shows further down.
    EXPECT_EQ(ParticleKind::catalogPools().size(), 20u);
    const auto hearts = ParticleKind::named("hearts");
    ASSERT_TRUE(hearts);
    EXPECT_EQ(hearts->with, "pop");
    EXPECT_EQ(hearts->color, 0xFF6F8Fu);
    EXPECT_EQ(ParticleKind::named("embers")->gravity, -0.1);
    EXPECT_EQ(ParticleKind::named("dizzy")->orbit, (ParticleKind::Orbit{0.2, 5.5, 0.32}));
    EXPECT_EQ(ParticleKind::named("sparks")->bloom, 3);
    EXPECT_FALSE(ParticleKind::named("rain"));
    // Every pooled kind is in the catalogue.
    for (const auto& [name, count] : ParticleKind::catalogPools()) EXPECT_TRUE(ParticleKind::named(name)) << name;
}

TEST(Particles, HeartsBringAPopFromThreeOn) {
    Particles p(catalogue(), 224, constant(0.5));
    p.burst("hearts", 2, {100, 100});
    EXPECT_EQ(p.pool("pop")->live, 0);
    p.burst("hearts", 3, {100, 100});
    // The burst of two is still live, so 2 + 3 = 5.
    EXPECT_EQ(p.pool("hearts")->live, 5);
    EXPECT_EQ(p.pool("pop")->live, 1);
    EXPECT_EQ(p.bursts, 3); // two heart bursts and the pop
}

TEST(Particles, SlotsAfterBursts) {
    Particles p(catalogue(), 224, Brain::seeded(3));
    Particles::Pool& hearts = *p.pool("hearts");
    p.burst("hearts", 30, {0, 0});
    // The pool for hearts has 24 slots; the other six of the thirty find no slot of their own.
    EXPECT_EQ(hearts.live, 24);

    // 20 live, then 10 more: particles 0 … 3 take slots 20 … 23, particles 4 … 9 overwrite slots 4 … 9.
    Particles q(catalogue(), 224, Brain::replay({}));
    Particles::Pool& pool = *q.pool("hearts");
    q.burst("hearts", 20, {0, 0});
    const std::vector<float> before(pool.x.begin(), pool.x.end());
    // A different draw and a start at x = 50 make a rewritten slot recognisable by its changed x.
    q.random = constant(0.9);
    q.burst("hearts", 10, {50, 0});
    EXPECT_EQ(pool.live, 24);
    for (int s = 0; s < 24; ++s) {
        const bool overwritten = (s >= 4 && s <= 9) || s >= 20;
        EXPECT_EQ(pool.x[std::size_t(s)] != before[std::size_t(s)], overwritten) << s;
    }

    // A full pool is overwritten from its start.
    q.random = constant(0.1);
    const std::vector<float> full(pool.x.begin(), pool.x.end());
    q.burst("hearts", 2, {-50, 0});
    EXPECT_NE(pool.x[0], full[0]);
    EXPECT_NE(pool.x[1], full[1]);
    EXPECT_EQ(pool.x[2], full[2]);
}

TEST(Particles, MiddleDrawsGiveStillParticlesAtTheLift) {
    Particles p(catalogue(), 200, constant(0.5));
    p.burst("sleep", 1, {10, 20});
    const auto& sleep = *p.pool("sleep");
    EXPECT_EQ(sleep.vx[0], 0.0f);
    // The lift is 0.12 of the pet's height of 200, so 20 becomes 44.
    EXPECT_FLOAT_EQ(sleep.y[0], float(20 + 0.12 * 200));
    EXPECT_EQ(sleep.age[0], 0.0f);
}

TEST(Particles, UnknownAndUnpooledKindsAreIgnoredUncounted) {
    Counted counter;
    Particles p(catalogue(), 224, counter.source());
    // Embers are a known kind without a pool, the next name is no kind at all; both must leave the
    // burst count alone.
    p.burst("embers", 5, {0, 0});
    p.burst("nothing", 5, {0, 0});
    p.fade("nothing", 0);
    EXPECT_EQ(p.bursts, 0);
    // An ignored burst must not use up random numbers, or it would shift the sequence for the
    // bursts after it.
    EXPECT_EQ(*counter.draws, 0);
    EXPECT_EQ(p.live(), 0);
    // A count of 0 or less counts the burst but emits nothing.
    p.burst("stars", 0, {0, 0});
    p.burst("stars", -3, {0, 0});
    EXPECT_EQ(p.bursts, 2);
    EXPECT_FALSE(p.active());
}

TEST(Particles, OrbitsCircleTheirCentreAndFollowIt) {
    Particles p(catalogue(), 100, constant(0.5));
    p.burst("dizzy", 4, {50, 50});
    const auto& dizzy = *p.pool("dizzy");
    EXPECT_FLOAT_EQ(dizzy.vy[0], 52.0f); // centre lifted 0.02 pet heights
    p.update(0.5);
    for (int i = 0; i < 4; ++i) {
        const double dx = dizzy.x[std::size_t(i)] - dizzy.vx[std::size_t(i)];
        // Dividing by the tilt of 0.32 stretches the flattened ellipse back into a circle, so that
        // one radius fits both axes.
        const double dy = (dizzy.y[std::size_t(i)] - dizzy.vy[std::size_t(i)]) / 0.32;
        EXPECT_NEAR(std::hypot(dx, dy), 20, 1e-3); // radius 0.2 pet heights, squashed by the tilt
    }
    EXPECT_TRUE(p.follow({80, 10}));
    EXPECT_FLOAT_EQ(dizzy.vx[2], 80.0f);
    // Following adds the lift again: 10 + 0.02 × 100 = 12. A shift moves the centre by the bare
    // offset, hence 7 afterwards.
    EXPECT_FLOAT_EQ(dizzy.vy[2], 12.0f);
    p.shift(5, -5);
    EXPECT_FLOAT_EQ(dizzy.vx[2], 85.0f);
    EXPECT_FLOAT_EQ(dizzy.vy[2], 7.0f);
    // Only orbit kinds follow.
    Particles q(catalogue(), 100, constant(0.5));
    q.burst("stars", 2, {0, 0});
    EXPECT_FALSE(q.follow({1, 1}));
}

TEST(Particles, SparksMakeThreeFireworksAfterOneAnother) {
    Particles p(catalogue(), 100, Brain::seeded(7));
    p.sky = [] { return std::optional<Particles::Sky>(Particles::Sky{0, 400, 300, 0}); };
    p.burst("sparks", 9, {0, 0});
    const auto& sparks = *p.pool("sparks");
    ASSERT_EQ(sparks.live, 9);
    // A negative age is a wait before birth. Particles 0, 3 and 6 start at once, 1, 4 and 7 after
    // 0.45 s, and 2, 5 and 8 after 0.9 s.
    for (int v = 0; v < 9; ++v) EXPECT_FLOAT_EQ(sparks.age[std::size_t(v)], float(-0.45 * (v % 3))) << v;
}

TEST(Particles, RainKindsFallFromAboveTheSky) {
    Particles p(catalogue(), 100, constant(0.5));
    p.sky = [] { return std::optional<Particles::Sky>(Particles::Sky{0, 400, 300, 0}); };
    p.burst("shower", 1, {0, 0});
    const auto& shower = *p.pool("shower");
    // A draw of 0.5 lands halfway between the sky's sides at 0 and 400. The height starts above
    // the top at 300, and y grows upward, so falling means a negative vy.
    EXPECT_FLOAT_EQ(shower.x[0], 200.0f);
    EXPECT_FLOAT_EQ(shower.y[0], float(300 + 4 + 5));
    EXPECT_LT(shower.vy[0], 0.0f);
}

TEST(Particles, FadeWithZeroSecondsEndsTheKindAtTheNextUpdate) {
    Particles p(catalogue(), 224, Brain::seeded(1));
    p.burst("hearts", 5, {0, 0});
    p.burst("notes", 2, {0, 0});
    p.fade("hearts", 0);
    // Fading only marks the kind; the update removes it. The step is so short that the notes
    // cannot have died of age.
    p.update(0.001);
    EXPECT_EQ(p.pool("hearts")->live, 0);
    EXPECT_EQ(p.pool("notes")->live, 2);
}

TEST(Particles, ParticlesDieAndTheLastSlotTakesTheirPlace) {
    Particles p(catalogue(), 224, constant(0));
    p.burst("pop", 1, {0, 0}); // life 0.5, born at once
    p.burst("notes", 2, {0, 0});
    p.update(0.3);
    EXPECT_GT(p.pool("pop")->alpha[0], 0.0f);
    // 0.6 s in total, past the pop's life of 0.5.
    p.update(0.3);
    EXPECT_EQ(p.pool("pop")->live, 0);
    EXPECT_EQ(p.pool("notes")->live, 2);
    const auto box = p.reach();
    ASSERT_TRUE(box);
    EXPECT_LT(box->left, box->right);
    p.clear();
    // With nothing live there is no box to report.
    EXPECT_FALSE(p.reach());
}
