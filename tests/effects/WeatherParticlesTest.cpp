/*
 * Tests the particle pools behind snow, rain and sun motes, driven by update with a scene, the
 * seconds passed, the area and an optional mouth point. An effect's pool is seeded when the effect
 * appears, and later updates move it. Level sets how many particles count, and strength sets the
 * opacity. Here x runs from the middle of the area and y up from its bottom.
 */
#include "effects/WeatherParticles.h"

#include "Sources.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace pelorix;
using namespace pelorix::Brain;
using Effect = WeatherParticles::Effect;
using Scene = WeatherParticles::Scene;
using pelorix::testing::Counted;

namespace {
// Leaves catchSeconds unset, so no flake is being caught unless a test sets it.
Scene scene(Effect effect, int level, double strength = 1) {
    Scene s;
    s.effect = effect;
    s.level = level;
    s.strength = strength;
    return s;
}
} // namespace

TEST(WeatherParticles, CountsPerLevel) {
    const struct {
        Effect effect;
        int counts[4];
    } table[] = {{Effect::snow, {1, 42, 78, 120}}, {Effect::rain, {1, 31, 59, 90}}, {Effect::sun, {1, 10, 18, 28}}};
    for (const auto& row : table)
        for (int level = 0; level < 4; ++level)
            EXPECT_EQ(WeatherParticles::liveCount(row.effect, level), row.counts[level])
                << rawValue(row.effect) << level;
    // Level 0 and levels outside the table give 1, not 0; it is the opacity of 0 that hides that
    // one particle.
    EXPECT_EQ(WeatherParticles::liveCount(Effect::snow, 7), 1);
}

TEST(WeatherParticles, TheFirstSceneSeedsTheWholePool) {
    Counted counter;
    WeatherParticles w(counter.source());
    w.update(scene(Effect::snow, 1, 0.35), 0, 400, 300, std::nullopt);
    // 480 is four times the 120 flakes of level 3, though level 1 shows 42. The whole pool is
    // seeded at once, so a higher level later finds its flakes ready.
    EXPECT_EQ(*counter.draws, 480);
    EXPECT_EQ(w.scenes, 1);
    EXPECT_EQ(w.count, 42);
    EXPECT_NEAR(w.opacity, 0.45, 1e-12);
    ASSERT_TRUE(w.pool());
    EXPECT_EQ(w.pool()->look, WeatherParticles::snowLook);
    // The same effect again moves on without reseeding; no scene clears the effect shown.
    w.update(scene(Effect::snow, 1), 0.1, 400, 300, std::nullopt);
    EXPECT_EQ(w.scenes, 1);
    w.update(std::nullopt, 0.1, 400, 300, std::nullopt);
    EXPECT_FALSE(w.pool());
    EXPECT_EQ(w.count, 0);
    // The gap without a scene ended the first one, so the same effect counts as a new scene now.
    w.update(scene(Effect::snow, 1), 0.1, 400, 300, std::nullopt);
    EXPECT_EQ(w.scenes, 2);
}

TEST(WeatherParticles, LevelZeroOrOutsideGivesNoOpacity) {
    WeatherParticles w(Brain::seeded(1));
    w.update(scene(Effect::rain, 0), 0.1, 400, 300, std::nullopt);
    EXPECT_EQ(w.opacity, 0);
    EXPECT_EQ(w.count, 1);
    w.update(scene(Effect::rain, 9), 0.1, 400, 300, std::nullopt);
    EXPECT_EQ(w.opacity, 0);
    EXPECT_EQ(w.count, 1);
}

TEST(WeatherParticles, RainSlantsLeftAtAFixedSpeed) {
    WeatherParticles w(Brain::seeded(2));
    // The area is made very tall so that a drop has room to fall for the next tenth of a second
    // without wrapping. The zero step only seeds.
    w.update(scene(Effect::rain, 3), 0, 4000, 100000, std::nullopt);
    const float x0 = w.rain.x[5];
    w.update(scene(Effect::rain, 3), 0.1, 4000, 100000, std::nullopt);
    // 4.8 points in 0.1 s is 48 points a second to the left.
    EXPECT_NEAR(w.rain.x[5], x0 - 4.8f, 1e-3);
}

TEST(WeatherParticles, FallenFlakesReturnAboveTheTop) {
    WeatherParticles w([] { return 0.5; });
    w.update(scene(Effect::snow, 3), 0, 400, 300, std::nullopt);
    // Just above the point of return, so the next step takes it over.
    w.snow.y[3] = -3.9f;
    w.update(scene(Effect::snow, 3), 0.1, 400, 300, std::nullopt);
    EXPECT_FLOAT_EQ(w.snow.y[3], 300 + 4 + 6);
    // The flake also gets a new x. A draw of 0.5 is the middle of the area, which is 0.
    EXPECT_FLOAT_EQ(w.snow.x[3], 0);
    // Past the right edge by more than 8 points: back at the left.
    w.snow.x[4] = 210;
    w.snow.y[4] = 100;
    // With no phase and no time passing, the wrap is all that moves the flake.
    w.snow.phase[4] = 0;
    w.update(scene(Effect::snow, 3), 0, 400, 300, std::nullopt);
    EXPECT_NEAR(w.snow.x[4], 210 - 416, 1e-3);
}

TEST(WeatherParticles, TheCaughtFlakeSinksIntoTheMouth) {
    WeatherParticles w(Brain::seeded(3));
    Scene s = scene(Effect::snow, 2);
    s.catchLength = 1.8;
    // 0.99 / 1.8 is 0.55 of the catch, where flake 0 sits exactly on the mouth point.
    s.catchSeconds = 0.99;
    w.update(s, 0.01, 400, 300, Vec2d{20, 150});
    EXPECT_FLOAT_EQ(w.snow.x[0], 20);
    EXPECT_FLOAT_EQ(w.snow.y[0], 150);
    s.catchSeconds = 1.08;
    w.update(s, 0.01, 400, 300, Vec2d{20, 150});
    // At 1.08 / 1.8 = 0.6 the flake is swallowed and put at -100, below the visible area.
    EXPECT_EQ(w.snow.y[0], -100);
    // Without a mouth point the flake keeps its ordinary motion.
    s.catchSeconds = 0.2;
    w.update(s, 0.01, 400, 300, std::nullopt);
    EXPECT_NE(w.snow.y[0], -100);
}

TEST(WeatherParticles, SunWarmsAndLiftsTheKeyLight) {
    WeatherParticles w(Brain::seeded(4));
    w.update(scene(Effect::sun, 3, 0.5), 0.1, 400, 300, std::nullopt);
    EXPECT_DOUBLE_EQ(w.keyWarm, 0.3);
    EXPECT_DOUBLE_EQ(w.keyLift, 1.25);
    const Vec3d key = w.keyColor();
    EXPECT_DOUBLE_EQ(key.x, 1);
    // The key colour goes from white towards a warm tone by the share in keyWarm, 0.3; red stays
    // at 1 while green and blue drop.
    EXPECT_NEAR(key.y, 1 - 0.3061282387143103 * 0.3, 1e-10);
    EXPECT_NEAR(key.z, 1 - 0.6484674005101537 * 0.3, 1e-10);
    // Motes rise.
    const float y = w.motes.y[0];
    w.update(scene(Effect::sun, 3, 0.5), 0.1, 400, 300, std::nullopt);
    EXPECT_GT(w.motes.y[0], y);
    // Changing the effect must bring the light back to neutral, with no warmth and a lift of 1.
    w.update(scene(Effect::rain, 3, 0.5), 0.1, 400, 300, std::nullopt);
    EXPECT_EQ(w.keyWarm, 0);
    EXPECT_EQ(w.keyLift, 1);
}

TEST(WeatherScene, JsonBothWays) {
    Scene s = scene(Effect::snow, 2, 0.5);
    // An unset catchSeconds is left out of the text, not written as null.
    EXPECT_EQ(s.json(), R"({"effect":"snow","level":2,"strength":0.5,"catchLength":1})");
    s.catchSeconds = 0.25;
    const auto text = s.json();
    ASSERT_TRUE(text);
    const auto back = Scene::fromJson(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    EXPECT_FALSE(Scene::fromJson(R"({"effect":"hail","level":2,"strength":0.5,"catchLength":1})"));
    // Reading is strict: a level must be whole, and true does not pass for the number 1.
    EXPECT_FALSE(Scene::fromJson(R"({"effect":"rain","level":1.5,"strength":0.5,"catchLength":1})"));
    EXPECT_FALSE(Scene::fromJson(R"({"effect":"rain","level":1,"strength":true,"catchLength":1})"));
    EXPECT_FALSE(Scene::fromJson("[]"));
    // JSON cannot write NaN, so such a scene yields no text at all.
    s.strength = NAN;
    EXPECT_FALSE(s.json());
}
