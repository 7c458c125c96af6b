/*
 * Checks smoke puffs kept in a fixed ring of slots. Each update adds the frame's share to the owed
 * puffs, sends out the whole ones and ages the rest; opacity and size follow from age alone, which
 * runs from 0 to 1 over a life.
 */
#include "effects/EffectsAlphaCap.h"
#include "effects/Smoke.h"

#include "Sources.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace pelorix;
using namespace pelorix::Brain;

namespace {
Brain::Random half() { return pelorix::testing::constant(0.5); }
int alive(const Smoke& s) {
    int n = 0;
    // An age of 1 or more marks a free or finished slot.
    for (float a : s.age) n += a < 1 ? 1 : 0;
    return n;
}
} // namespace

TEST(Smoke, PuffsPerFrame) {
    Smoke s(100, Smoke::Look(), half());
    s.update(0.05, true, {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(alive(s), 0);
    // Ten puffs a second for 0.05 s owe half a puff, and the next frame completes it.
    EXPECT_DOUBLE_EQ(s.owed, 0.5);
    s.update(0.05, true, {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(alive(s), 1);

    Smoke t(100, Smoke::Look(), half());
    t.update(1, true, {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(t.live, 5); // the owed puffs are capped at half a second's worth

    Smoke u(100, Smoke::Look(), half());
    u.update(0.07, true, {0, 0, 0}, {0, 1, 0});
    u.update(0.01, false, {0, 0, 0}, {0, 1, 0});
    // Stopping drops the fraction, so a later start begins from nothing.
    EXPECT_EQ(u.owed, 0);
}

TEST(Smoke, OpacityAndSizeOverTheLife) {
    Smoke s(100, Smoke::Look(), half());
    s.age[0] = 0.05f;
    // Halfway through the fade-in, which lasts a tenth of the life.
    EXPECT_NEAR(s.alpha(0), 0.95 * 0.5 * effectsAlphaCap, 1e-7);
    s.age[0] = 0.1f;
    EXPECT_NEAR(s.alpha(0), 0.9 * effectsAlphaCap, 1e-7);
    s.age[0] = 1;
    EXPECT_EQ(s.alpha(0), 0);
    s.age[0] = 0.25f;
    // Growth follows the square root of the age: 0.25 gives 0.5.
    EXPECT_NEAR(s.side(0), 100 * (0.03 + 0.12 * 0.5), 1e-9);
    Smoke burnt(100, Smoke::Look::burn, half());
    burnt.age[0] = 0.5f;
    EXPECT_NEAR(burnt.alpha(0), 0.5 * 1.5 * effectsAlphaCap, 1e-7);
}

TEST(Smoke, TheRingOverwritesTheOldestPuff) {
    Smoke::Look look;
    look.pool = 3;
    // So long a life that no puff dies here and only overwriting can free a slot.
    look.life = 100;
    Smoke s(100, look, half());
    for (int i = 0; i < 8; ++i) s.update(0.05, true, {double(i), 0, 0}, {0, 1, 0});
    // Four puffs went out (at frames 2, 4, 6, 8) into a ring of three: the first was overwritten.
    EXPECT_EQ(s.next, 1);
    EXPECT_EQ(s.live, 3);
}

TEST(Smoke, AStillSnoutDriftsUpAndAlongDepth) {
    Smoke::Look look;
    look.spread = 0;
    Smoke s(100, look, half());
    // Without a direction the puff must still get a velocity.
    s.update(0.1, true, {0, 0, 0}, {0, 0, 0});
    s.update(0.1, true, {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(s.vx[0], 0);
    EXPECT_GT(s.vy[0], 0);
    EXPECT_GT(s.vz[0], 0);
    for (int i = 0; i < 200; ++i) s.update(0.05, false, {}, {});
    EXPECT_EQ(s.live, 0);
    s.clear();
    EXPECT_EQ(alive(s), 0);
}
