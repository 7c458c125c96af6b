// The pop-in of a newly worn item: 1 + 2.2u² + 3.2u³ with u = t − 1, never below a thousandth.
#include "props/WearLook.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(WearPopCurve, FollowsTheCubicAndOvershoots) {
    EXPECT_EQ(WearLook::popSeconds, 0.52);
    for (double t : {0.05, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 0.99}) {
        const double u = t - 1;
        EXPECT_NEAR(WearLook::popScale(t), std::max(1 + 2.2 * u * u + 3.2 * u * u * u, 0.001), 1e-12) << t;
    }
    EXPECT_NEAR(WearLook::popScale(0.5), 1.15, 1e-12);
    // At the very start the cubic is below a thousandth: held there.
    EXPECT_EQ(WearLook::popScale(0.0001), 0.001);
    EXPECT_NEAR(WearLook::popScale(0.01), 1 + 2.2 * 0.99 * 0.99 - 3.2 * 0.99 * 0.99 * 0.99, 1e-12);
    EXPECT_EQ(WearLook::popScale(-3), 0.001);
    EXPECT_EQ(WearLook::popScale(1.5), 1);
}

} // namespace
} // namespace pelorix
