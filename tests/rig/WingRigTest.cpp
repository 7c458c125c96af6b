#include "RigTestSupport.h"
#include "rig/WingRig.h"
#include "rig/Wings.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using rigtest::figure;

TEST(WingRig, TwoWingedFigureFindsTwoChainsAndATuck) {
    const GLTFModel model = figure();
    const auto built = WingRig::build(model);
    ASSERT_TRUE(built);
    ASSERT_EQ(built->chains.size(), 2u);
    EXPECT_EQ(built->chains[0].side, 1);
    EXPECT_EQ(built->chains[1].side, -1);
    EXPECT_EQ(built->chest, *model.node("mixamorigSpine2"));
    EXPECT_GT(built->moved, 100u);
    const auto tuck = WingRig::fitTuck(model, *built, model.clip("idle"));
    ASSERT_TRUE(tuck);
    std::printf("tuck %g %g\n", tuck->open, tuck->raise);
}

TEST(WingRig, FoxFindsNone) {
    EXPECT_FALSE(WingRig::build(figure({.wings = false, .tail = true})));
}

} // namespace
} // namespace pelorix
