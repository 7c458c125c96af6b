/*
 * Checks the waterfall's formulas, which work in units of the scene's height. The stream runs
 * level at 1.5 for the first fifth of its parameter and then falls to the pool at 0.03; landing
 * and the spray rates build on that path.
 */
#include "effects/Falls.h"

#include <gtest/gtest.h>

using namespace pelorix::Brain;

TEST(Falls, Stream) {
    const struct {
        double u, x, y, w;
    } cases[] = {{0, 0.72, 1.5, 0.1}, {0.2, 0.34, 1.5, 0.13}, {1, 0.27, 0.03, 0.21}, {0.1, 0.53, 1.5, 0.115}};
    for (const auto& c : cases) {
        const auto s = Falls::streamAt(c.u);
        EXPECT_NEAR(s.x, c.x, 1e-12) << c.u;
        EXPECT_NEAR(s.y, c.y, 1e-12) << c.u;
        EXPECT_NEAR(s.w, c.w, 1e-12) << c.u;
    }
    EXPECT_DOUBLE_EQ(Falls::thicknessAt(0.1), 0.028);
    EXPECT_NEAR(Falls::thicknessAt(1), 0.21, 1e-12);
    // The whole level stretch has y = 1.5, so the inverse has to choose one parameter and gives
    // its end, 0.2.
    EXPECT_DOUBLE_EQ(Falls::streamU(1.5), 0.2);
    EXPECT_DOUBLE_EQ(Falls::streamU(0.03), 1);
    for (double y = 0.05; y < 1.5; y += 0.07) EXPECT_NEAR(Falls::streamAt(Falls::streamU(y)).y, y, 1e-12);
}

TEST(Falls, Landing) {
    EXPECT_DOUBLE_EQ(Falls::landing(std::nullopt), 0.03);
    EXPECT_DOUBLE_EQ(Falls::landing(Falls::Head{0.3, 1.0, 0.09}), 1.0);
    EXPECT_DOUBLE_EQ(Falls::landing(Falls::Head{0.6, 1.0, 0.09}), 0.03);
    // Heights outside the fall are clamped: 1.7 to its top, 1.5, and 0.02 below to the pool, 0.03.
    EXPECT_DOUBLE_EQ(Falls::landing(Falls::Head{0.34, 1.7, 0.09}), 1.5);
    EXPECT_DOUBLE_EQ(Falls::landing(Falls::Head{0.3, 0.02, 0.09}), 0.03);
}

TEST(Falls, FlowAndSpray) {
    EXPECT_DOUBLE_EQ(Falls::flowAt(0.5, 1, 0, 0.1), 1);
    EXPECT_DOUBLE_EQ(Falls::flowAt(0.5, 0.3, 0, 0.1), 0);
    EXPECT_NEAR(Falls::flowAt(0.28, 0.3, 0, 0.1), 0.5, 1e-12);
    const auto early = Falls::sprayRates(0.5, 0.25, false, 0.4, false);
    // The last rate is one minus the second argument: 1 - 0.25 = 0.75.
    EXPECT_EQ(early, (Falls::Spray{0, 0, 0, 0, 0.4, 0.75}));
    EXPECT_EQ(Falls::sprayRates(1, 0.5, true, 0.4, true), (Falls::Spray{0.275, 0.5, 0.5, 0.5, 0, 0.5}));
    EXPECT_EQ(Falls::sprayRates(1, 1, false, 0.4, false), (Falls::Spray{0, 0, 0, 0, 0.4, 0}));
}
