/*
 * Checks the ring of lights shown when a pet changes size. Three random seeds per light are drawn
 * when the object is made; start sets the direction and height, update advances the progress, and
 * lights computes positions from seeds and progress without drawing again.
 */
#include "effects/SizeSparkle.h"

#include "Sources.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace pelorix;
using namespace pelorix::Brain;

TEST(SizeSparkle, SeedsAreDrawnOnceAtCreation) {
    const pelorix::testing::Counted counter;
    const Brain::Random counted = counter.source();
    const auto& draws = counter.draws;
    SizeSparkle growth(SizeSparkle::Ring(), counted);
    // 48 lights with three seeds each; the level-up ring has 72, hence 216 more.
    EXPECT_EQ(*draws, 144);
    SizeSparkle level(SizeSparkle::Ring::levelUp, counted);
    EXPECT_EQ(*draws, 144 + 216);
    // Index 3 is the first seed of the second light: its even share of the circle plus the random
    // draw.
    EXPECT_FLOAT_EQ(growth.seeds[3], float(0.2 + 2 * M_PI / 48));
    EXPECT_TRUE(SizeSparkle(SizeSparkle::Ring{0, 8, 0.32, 0.7, 2.4, 0.85}, counted).lights({}).empty());
}

TEST(SizeSparkle, StartUpdateStop) {
    SizeSparkle s(SizeSparkle::Ring(), Brain::seeded(1));
    s.update(0.5);
    // Time that passes before the first start is not counted.
    EXPECT_EQ(s.progress, 0);
    EXPECT_FALSE(s.active);
    s.start(120, 120);
    // Equal heights count as growing.
    EXPECT_TRUE(s.growing);
    s.start(160, 140);
    EXPECT_FALSE(s.growing);
    // The larger of the two heights sets the scale, here 160, whichever way the size changes.
    EXPECT_EQ(s.height, 160);
    s.update(0.4);
    EXPECT_TRUE(s.active);
    s.update(1);
    EXPECT_FALSE(s.active);
}

TEST(SizeSparkle, LightsAtTheStartSitOnTheRing) {
    SizeSparkle s(SizeSparkle::Ring(), Brain::seeded(2));
    for (const bool grows : {true, false}) {
        grows ? s.start(100, 200) : s.start(200, 100);
        const auto lights = s.lights({10, 20, 30});
        ASSERT_EQ(lights.size(), 48u);
        for (int k = 0; k < 48; ++k) {
            const double b = s.seeds[std::size_t(3 * k + 1)];
            const double c = s.seeds[std::size_t(3 * k + 2)];
            // Growing starts on the narrow ring and shrinking on the wide one.
            const double share = grows ? 0.32 : 0.7;
            const auto& l = lights[std::size_t(k)];
            EXPECT_EQ(l.alpha, 0);
            EXPECT_NEAR(std::hypot(l.x - 10, l.z - 30), share * (0.85 + 0.3 * b) * 200, 1e-9);
            EXPECT_NEAR(l.y, 20 + c * 0.85 * 200, 1e-9);
        }
    }
}

TEST(SizeSparkle, ALateLightWaitsForAQuarter) {
    // A draw just below 1 gives the light the longest wait.
    SizeSparkle s(SizeSparkle::Ring{1, 8, 0.32, 0.7, 2.4, 0.85}, [] { return 0.999999; });
    s.start(100, 200);
    s.update(0.2499);
    EXPECT_EQ(s.light(0, {}).alpha, 0);
    s.update(0.5);
    EXPECT_GT(s.light(0, {}).alpha, 0);
}
