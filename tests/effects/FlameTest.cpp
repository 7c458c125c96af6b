/*
 * Checks the flame's particle pool through its public arrays. A slot with age 1 is empty, and the
 * slot at glowAt is reserved for the glow, which is why the loops over particles stop before it.
 * Each update ages the particles, emits new ones while breathing is set and fades the glow
 * afterwards. Kind tells flame (0), landed flame (0.25), sparks (1) and glow (2) apart. Seeds are
 * fixed, so each run sees the same particles.
 */
#include "effects/Flame.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace pelorix;
using namespace pelorix::Brain;

namespace {
constexpr Vec3d mouth{100, 100, 0};
constexpr Vec3d ahead{1, 0, 0};
} // namespace

TEST(FlameBreath, LowPowerHasNoSparksAndDeepCoughs) {
    const Flame::Breath b = Flame::breathAt(0.3);
    EXPECT_EQ(b.sparks, 0);
    EXPECT_DOUBLE_EQ(b.sputter, 1);
    EXPECT_DOUBLE_EQ(b.smoke, 0);
    EXPECT_NEAR(b.glow, 0.24, 1e-12);
    // Power is clamped to 0.1 to 1.5, and NaN lands on the low end, so a bad value cannot spread
    // into the particles.
    EXPECT_EQ(Flame::breathAt(2), Flame::breathAt(1.5));
    EXPECT_EQ(Flame::breathAt(0.05), Flame::breathAt(0.1));
    EXPECT_EQ(Flame::breathAt(NAN), Flame::breathAt(0.1));
    EXPECT_NEAR(Flame::breathAt(1).sparks, 0.045, 1e-12);
}

TEST(FlameBreath, CoughStaysWithinItsFloor) {
    for (double t = 0; t < 3; t += 0.013) {
        // With depth 0 there is no cough at all, so the factor must be exactly 1 and not just
        // close to it.
        EXPECT_EQ(Flame::cough(t, 0), 1);
        const double c = Flame::cough(t, 1);
        EXPECT_GE(c, Flame::coughFloor - 1e-12);
        EXPECT_LE(c, 1);
    }
}

TEST(Flame, BreathingFillsTheJetAndTheGlow) {
    Flame f(100, 1, Brain::seeded(9));
    f.breathing = true;
    for (int i = 0; i < 10; ++i) f.update(1.0 / 60, mouth, ahead, 0);
    EXPECT_TRUE(f.visible);
    EXPECT_GT(f.liveCount, 30);
    EXPECT_GT(f.glow, 0.9);
    EXPECT_EQ(f.age[Flame::glowAt], 0.5f);
    EXPECT_EQ(f.kind[Flame::glowAt], 2.0f);
    // The jet goes along the snout.
    double along = 0;
    for (int i = 0; i < Flame::glowAt; ++i)
        if (f.age[std::size_t(i)] < 1 && f.kind[std::size_t(i)] == 0) along += f.x[std::size_t(i)] - mouth.x;
    EXPECT_GT(along, 0);
}

TEST(Flame, StoppingFadesTheGlowAndEmitsNothing) {
    Flame f(100, 1, Brain::seeded(9));
    f.breathing = true;
    for (int i = 0; i < 20; ++i) f.update(1.0 / 60, mouth, ahead, 0);
    f.breathing = false;
    const int before = f.liveCount;
    f.update(0.1, mouth, ahead, 0);
    // The unpaid fraction of a particle is dropped, so the next breath does not start with a
    // leftover.
    EXPECT_EQ(f.owed, 0);
    EXPECT_LE(f.liveCount, before);
    // The glow had reached 1 and fades in a straight line over 0.3 s, so 0.1 s leaves two thirds.
    EXPECT_NEAR(f.glow, 1 - 0.1 / 0.3, 1e-9);
    for (int i = 0; i < 200 && f.live(); ++i) f.update(0.05, mouth, ahead, 0);
    EXPECT_FALSE(f.live());
    EXPECT_TRUE(f.visible); // the update that found nothing left still drew
    // One further update hides the flame and resets clock and drift, so the next breath starts
    // from a clean state.
    f.update(0.05, mouth, ahead, 0);
    EXPECT_FALSE(f.visible);
    EXPECT_EQ(f.clock, 0);
    EXPECT_EQ(f.drift, (Vec3d{}));
}

TEST(Flame, AnAimedJetLandsSplashesAndBillows) {
    Flame f(100, 1, Brain::seeded(4));
    f.breathing = true;
    const double reach = 300; // far beyond the natural speed's range
    int landedCount = 0;
    double landedSize = 0;
    for (int frame = 0; frame < 60; ++frame) f.update(1.0 / 60, mouth, ahead, reach);
    for (int i = 0; i < Flame::glowAt; ++i) {
        const auto s = std::size_t(i);
        // landed holds the age at which the particle hit, and is negative while it is still
        // flying.
        if (f.age[s] < 1 && f.landed[s] >= 0) {
            ++landedCount;
            EXPECT_EQ(f.kind[s], 0.25f);
            landedSize = std::max(landedSize, double(f.size[s]));
        }
    }
    EXPECT_GT(landedCount, 0);
    EXPECT_GT(landedSize, f.breath.size[1]); // billowed beyond the end size
}

TEST(Flame, AnAimedJetCoolsSlowerUntilItLandsThenFromHalfOfItToTheEnd) {
    // Unaimed, every particle's cool is its age. Aimed, flame cools at 0.55 of its age in flight (sparks
    // still at their age); a landed particle cools from half of what it had when it landed to 1 at the
    // end of its life, along the 1.6th power of the share of its life left after landing.
    for (const double reach : {0.0, 300.0}) {
        Flame f(100, 1, Brain::seeded(4));
        f.breathing = true;
        for (int frame = 0; frame < 60; ++frame) f.update(1.0 / 60, mouth, ahead, reach);
        int flying = 0, sparks = 0, landed = 0;
        for (int i = 0; i < Flame::glowAt; ++i) {
            const auto s = std::size_t(i);
            const double age = f.age[s];
            // Empty slots have age 1 and would spoil the counts; particles of age 0 are left out
            // as well.
            if (!(age > 0 && age < 1)) continue;
            const double cool = f.cool[s];
            if (f.landed[s] >= 0) {
                ++landed;
                const double at = f.landed[s], from = f.cooledAt[s];
                EXPECT_LE(from, 0.5 * 0.55 * at + 1e-6) << i;
                // For example, flame landing at age 0.4 has cooled to 0.22 and goes on from 0.11.
                // At age 0.7 half of its remaining life is over, 0.5 to the power 1.6 is about
                // 0.33, and cool is 0.11 + 0.89 × 0.33, about 0.40.
                EXPECT_NEAR(cool, from + (1 - from) * std::pow((age - at) / (1 - at), 1.6), 1e-5) << i;
            } else if (f.kind[s] == 1) {
                ++sparks;
                EXPECT_NEAR(cool, age, 1e-6) << i;
            } else {
                ++flying;
                EXPECT_NEAR(cool, reach > 0 ? 0.55 * age : age, 1e-6) << reach << " " << i;
            }
        }
        EXPECT_GT(flying, 0) << reach;
        EXPECT_GT(sparks, 0) << reach;
        EXPECT_EQ(landed > 0, reach > 0) << reach;
    }
}

TEST(Flame, ClearPutsEverythingOut) {
    Flame f(100, 1.2, Brain::seeded(2));
    f.breathing = true;
    f.update(0.1, mouth, ahead, 0);
    f.clear();
    EXPECT_EQ(f.liveCount, 0);
    EXPECT_EQ(f.glow, 0);
    EXPECT_FALSE(f.visible);
    // The loop includes the glow's slot, which has to be emptied too.
    for (float a : f.age) EXPECT_EQ(a, 1.0f);
}

TEST(Flame, AFullPoolOverwritesRatherThanRefuses) {
    Flame f(100, 1.5, Brain::seeded(5));
    f.breathing = true;
    f.update(3, mouth, ahead, 0); // far more owed than there are slots
    EXPECT_LE(f.liveCount, Flame::glowAt);
    // Only a fraction may carry over; a larger debt would burst out in the next frame.
    EXPECT_LT(f.owed, 1);
}
