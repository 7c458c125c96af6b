#include "effects/EffectsBatch.h"
#include "effects/FlamePoints.h"
#include "effects/StageEffects.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace pelorix;
using namespace pelorix::Brain;

namespace {

std::unique_ptr<StageEffects> effects(std::span<const ParticleKind::PoolSize> pools = ParticleKind::catalogPools()) {
    auto e = std::make_unique<StageEffects>(200, pools, Brain::seeded(7));
    e->width = 400;
    e->height = 200;
    return e;
}

std::array<float, 8> instance(const EffectsBatch& b, int i) {
    std::array<float, 8> out{};
    for (std::size_t k = 0; k < 8; ++k) out[k] = b.instances[std::size_t(i) * 8 + k];
    return out;
}

} // namespace

TEST(EffectsBatch, NoEffectsDrawNothing) {
    EffectsBatch b;
    b.instances = {1, 2, 3};
    b.tested = 4;
    b.build(nullptr, false);
    EXPECT_EQ(b.count(), 0);
    EXPECT_EQ(b.groupCount(), 0);
    EXPECT_EQ(b.tested, 0);
}

// Weather particles fade out within 44 points of the stage's edges; x is kept from the middle.
TEST(EffectsBatch, WeatherFadesNearTheEdges) {
    auto e = effects();
    WeatherParticles& w = e->weather;
    w.shown = WeatherParticles::Effect::snow;
    w.count = 4;
    w.opacity = 0.8;
    const std::array<std::pair<float, float>, 4> at{{{-200, 100}, {178, 22}, {0, 100}, {0, 200}}};
    for (std::size_t i = 0; i < at.size(); ++i) {
        w.snow.x[i] = at[i].first;
        w.snow.y[i] = at[i].second;
    }
    EffectsBatch b;
    b.build(e.get(), false);
    ASSERT_EQ(b.groupCount(), 1);
    // Left edge and top edge: faded to nothing and left out.
    ASSERT_EQ(b.count(), 2);
    EXPECT_EQ(b.tested, 0);
    const auto inside = instance(b, 0);
    EXPECT_FLOAT_EQ(inside[0], 378);
    EXPECT_FLOAT_EQ(inside[1], 22);
    EXPECT_FLOAT_EQ(inside[3], float(WeatherParticles::snowLook.size));
    EXPECT_FLOAT_EQ(inside[4], 0.25f * 0.8f);
    // In the middle the fade is whole.
    EXPECT_FLOAT_EQ(instance(b, 1)[4], 0.8f);
    // The group: snow's colours, mode weather, sRGB values unless the target is linear.
    const std::vector<float> group(b.groups.begin(), b.groups.begin() + 16);
    EXPECT_FLOAT_EQ(group[0], 1);
    EXPECT_FLOAT_EQ(group[4], float(0x96) / 255);
    EXPECT_FLOAT_EQ(group[8], 0);  // snowflake
    EXPECT_FLOAT_EQ(group[9], 1);  // weather
    EXPECT_FLOAT_EQ(group[13], 0); // not linear
    b.build(e.get(), true);
    EXPECT_FLOAT_EQ(b.groups[13], 1);
}

// Rings and smoke come first and are the depth-tested ones; bursts come after weather.
TEST(EffectsBatch, OrderAndDepthTestedShare) {
    auto e = effects();
    FrameDescription f;
    f.dt = 0.2;
    f.place = FrameDescription::Place(200, 180, 1, 200, false);
    f.effects.push_back({"hearts", 100, 100, {{"count", 5}}});
    FrameDescription::Smoke smoke;
    smoke.out = true;
    smoke.noseX = 200;
    smoke.noseY = 100;
    smoke.snoutX = 1;
    f.smoke = smoke;
    for (int i = 0; i < 5; ++i) e->take(f, 400, 200);
    EffectsBatch b;
    b.build(e.get(), false);
    ASSERT_GT(e->smoke.live, 0);
    ASSERT_GT(b.tested, 0);
    ASSERT_GT(b.count(), b.tested);
    // The smoke group is mode 3, the hearts' mode 0 with the particles' clock.
    EXPECT_FLOAT_EQ(b.groups[9], 3);
    EXPECT_FLOAT_EQ(b.groups[16 + 9], 0);
    EXPECT_FLOAT_EQ(b.groups[16 + 12], float(e->particles.time));
    for (int i = 0; i < b.tested; ++i) EXPECT_EQ(instance(b, i)[6], 0);
    for (int i = b.tested; i < b.count(); ++i) {
        const auto h = instance(b, i);
        EXPECT_GE(h[6], 1);
        EXPECT_EQ(h[2], 1); // bursts lie at depth 1
        EXPECT_GT(h[4], 0);
        EXPECT_LE(h[4], 0.45f);
    }
}

TEST(EffectsBatch, KeepsTheFirstInstancesUpToTheCap) {
    const std::array<ParticleKind::PoolSize, 2> pools{{{"hearts", 1500}, {"sparkles", 1500}}};
    auto e = effects(pools);
    for (Particles::Pool& p : e->particles.pools) {
        p.live = p.size;
        for (int i = 0; i < p.size; ++i) {
            p.x[std::size_t(i)] = float(i);
            p.alpha[std::size_t(i)] = 1;
        }
    }
    EffectsBatch b;
    b.build(e.get(), false);
    EXPECT_EQ(b.count(), EffectsBatch::cap);
    EXPECT_LE(b.tested, EffectsBatch::cap);
    // All of the first pool, the start of the second.
    EXPECT_EQ(instance(b, 1499)[0], 1499);
    EXPECT_EQ(instance(b, 1499)[6], 0);
    EXPECT_EQ(instance(b, 2047)[0], 2047 - 1500);
    EXPECT_EQ(instance(b, 2047)[6], 1);
}

TEST(FlamePoints, OnlyLivePointsInPoolOrder) {
    Flame f(140, 1, Brain::seeded(3));
    f.age.fill(1);
    std::vector<float> out{9, 9};
    FlamePoints::fill(f, out);
    EXPECT_TRUE(out.empty());
    f.age[5] = 0.5f;
    f.x[5] = 10;
    f.kind[5] = 1;
    f.age[Flame::glowAt] = 0;
    f.kind[Flame::glowAt] = 2;
    FlamePoints::fill(f, out);
    ASSERT_EQ(out.size(), 24u);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[4], 0.5f);
    EXPECT_EQ(out[5], 1);
    EXPECT_EQ(out[12 + 5], 2);
}
