/*
 * Checks the pet's health and experience bars and the plan of the show played for a new stage. The
 * expected figures are worked out by hand from fixed inputs, so they pin down the tables and
 * formulas behind them. Growth is the only record passed in; the StageShow functions are called
 * with plain values and give the same answer each time.
 */
#include "petlife/Vitals.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace pelorix;

namespace {
// Care is stored under dragon, yet the tests read it through dragon_young and dragon_adult too, so
// the stages share one progress entry.
Growth withUndatedCare(std::int64_t care) {
    Growth growth;
    growth.progress["dragon"] = Growth::Progress{care, "", 0, {}};
    return growth;
}
} // namespace

TEST(Vitals, Health) {
    EXPECT_EQ(Vitals::hp("dragon_young", 30), (Vitals::Bar{50, 80}));
    // Damage is held within the bar: 200 stops at 0, and -5 does not lift health above the
    // maximum.
    EXPECT_EQ(Vitals::hp("dragon_young", 200), (Vitals::Bar{0, 80}));
    EXPECT_EQ(Vitals::hp("dragon_young", -5), (Vitals::Bar{80, 80}));
    EXPECT_EQ(Vitals::hp("fox"), (Vitals::Bar{100, 100}));
    EXPECT_EQ(Vitals::maxHP("dragon_elder"), 120);
    EXPECT_EQ(Vitals::maxHP("dragon_hatchling"), 60);
    EXPECT_DOUBLE_EQ(Vitals::hp("dragon_young", 20).fraction(), 0.75);
    // A bar with a maximum of 0 gives 0, where a plain division would give infinity.
    EXPECT_EQ((Vitals::Bar{5, 0}).fraction(), 0);
}

TEST(Vitals, ExperienceLevels) {
    // Levels begin at 0, 45, 255 and 555 care. With 120 the pet is 120 - 45 = 75 into level 2,
    // which spans 255 - 45 = 210. The top level has no span, and its fraction is 1.
    const struct {
        std::int64_t care;
        Vitals::Exp exp;
    } cases[] = {
        {0, {1, 4, 0, 45}},
        {44, {1, 4, 44, 45}},
        {45, {2, 4, 0, 210}},
        {120, {2, 4, 75, 210}},
        {255, {3, 4, 0, 300}},
        {555, {4, 4, 0, std::nullopt}},
        {100000, {4, 4, 0, std::nullopt}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vitals::exp("dragon_adult", withUndatedCare(c.care)), c.exp) << c.care;
    EXPECT_EQ(Vitals::exp("dragon", withUndatedCare(555))->fraction(), 1);
    EXPECT_NEAR(Vitals::exp("dragon_young", withUndatedCare(120))->fraction(), 75.0 / 210, 1e-12);
    EXPECT_EQ(Vitals::exp("dragon_young", Growth{}), (Vitals::Exp{1, 4, 0, 45}));
    EXPECT_EQ(Vitals::exp("fox", withUndatedCare(300)), std::nullopt);
}

TEST(StageShow, WhenItPlays) {
    using StageShow::Moment;
    for (const auto moment : {Moment::reached, Moment::chosen, Moment::launch}) {
        EXPECT_FALSE(StageShow::plays(moment, false, false));
        EXPECT_TRUE(StageShow::plays(moment, false, true));
    }
    // With the second argument true, the first still silences all moments but launch.
    EXPECT_FALSE(StageShow::plays(Moment::reached, true, true));
    EXPECT_FALSE(StageShow::plays(Moment::chosen, true, true));
    EXPECT_TRUE(StageShow::plays(Moment::launch, true, true));
}

TEST(StageShow, Timelines) {
    const auto swap = StageShow::timeline(true, false);
    EXPECT_EQ(swap.glow, 1.8);
    EXPECT_EQ(swap.fade, 5.6);
    EXPECT_EQ(swap.fireworks.size(), 9u);
    EXPECT_EQ(swap.fireworks.back(), 4.8);
    const auto plain = StageShow::timeline(false, false);
    EXPECT_EQ(plain.glow, 0);
    EXPECT_EQ(plain.fade, 7.0);
    EXPECT_DOUBLE_EQ(plain.arriveSeconds(), 8.2);
    // The plain timeline ignores the extra seconds, while the swap below adds them to 8.6, up to
    // 1.2 of them: 0.5 gives 9.1 and 5 gives 9.8. Negative and NaN extras count as 0.
    EXPECT_DOUBLE_EQ(plain.total(5), 8.2);
    const auto reduced = StageShow::timeline(true, true);
    EXPECT_TRUE(reduced.fireworks.empty());
    EXPECT_EQ(reduced.confetti, swap.confetti);
    EXPECT_EQ(reduced.applause, swap.applause);
    EXPECT_EQ(reduced.fade, swap.fade);
    EXPECT_DOUBLE_EQ(swap.total(-1), 8.6);
    EXPECT_DOUBLE_EQ(swap.total(0.5), 9.1);
    EXPECT_DOUBLE_EQ(swap.total(5), 9.8);
    EXPECT_DOUBLE_EQ(swap.total(std::nan("")), 8.6);
    EXPECT_EQ(swap.longest, StageShow::longest);
}

TEST(StageShow, FireworkSlotsSpread) {
    std::vector<int> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(StageShow::fireworkSlot(i, 9));
    // Neighbouring rockets land apart because the slot moves by 4 modulo 9: 0, 4, 8, then 12 - 9 =
    // 3.
    EXPECT_EQ(nine, (std::vector<int>{0, 4, 8, 3, 7, 2, 6, 1, 5}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(StageShow::fireworkSlot(i, 1), 0);
    EXPECT_EQ(StageShow::fireworkSlot(0, 2), 0);
    EXPECT_EQ(StageShow::fireworkSlot(1, 2), 1);
    EXPECT_EQ(StageShow::fireworkSlot(3, 0), 0);
    EXPECT_EQ(StageShow::fireworkSlot(-1, 9), 5); // rocket 8 of 9
}

TEST(StageShow, FireworkPaths) {
    // n = 9 in 1000 x 500: margin 80, slot width 93.33...
    const auto rocket = StageShow::firework(1, 9, 1000, 500, {0.5, 1});
    const double s = (1000 - 160) / 9.0;
    EXPECT_NEAR(rocket.to.x, (4 + 0.2 + 0.3) * s + 80, 1e-9);
    EXPECT_NEAR(rocket.to.y, 500 * 0.88, 1e-9);
    EXPECT_NEAR(rocket.from.x, rocket.to.x + 0.5 * s * 0.15, 1e-9);
    EXPECT_EQ(rocket.from.y, 0);
    // Both values are held to 0 to 1, so this acts like {0, 0}: the height is 0.56 * 500 = 280.
    // The 7 below acts like 1 and gives 440.
    const auto low = StageShow::firework(0, 9, 1000, 500, {-3, -2});
    EXPECT_NEAR(low.to.x, 0.2 * s + 80, 1e-9);
    EXPECT_NEAR(low.to.y, 280, 1e-9);
    const auto odd = StageShow::firework(0, 9, 1000, 500, {std::nan(""), 7});
    EXPECT_TRUE(std::isfinite(odd.to.x));
    EXPECT_NEAR(odd.to.y, 440, 1e-9);
}

TEST(StageShow, Cannons) {
    // The cannons mirror each other: each is 3 percent of the width from its edge, and the angles
    // add up to pi.
    const auto both = StageShow::cannons(1000, 300);
    EXPECT_EQ(both[0].at, (StageShow::Spot{30, 0}));
    EXPECT_EQ(both[1].at, (StageShow::Spot{970, 0}));
    EXPECT_DOUBLE_EQ(both[0].angle, 0.36 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(both[1].angle, 0.64 * std::numbers::pi);
}
