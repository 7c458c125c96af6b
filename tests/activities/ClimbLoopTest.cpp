#include "activities/ClimbLoop.h"

#include "ClimbModel.h"
#include "activities/Ladder.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace pelorix;
using climbfixture::climbModel;
using climbfixture::ClimbModelShape;

namespace {

std::optional<ClimbLoop> measured(const ClimbModelShape& shape, double height = 2) {
    const auto model = climbModel(shape);
    EXPECT_TRUE(model);
    const auto hips = model->node("hips");
    EXPECT_TRUE(hips);
    return ClimbLoop::measure(*model, *model->clip("climb"), *hips, height);
}

} // namespace

TEST(ClimbLoop, GeneratedClipLoopsFromAPoseBackToIt) {
    // The hips rise 0.2 units a second under a root scaled by 2, in a model 2 units high: 0.2 model
    // heights a second. The poses repeat every 1.5 s, and a loop must gain half the range (0.3).
    const auto loop = measured({.joints = 6, .scale = 2});
    ASSERT_TRUE(loop);
    const double span = loop->to - loop->from;
    const double periods = span / 1.5;
    EXPECT_NEAR(periods, std::round(periods), 1e-6);
    EXPECT_GE(span, 1.5 - 1e-9);
    EXPECT_NEAR(loop->rise, 0.2 * span, 1e-5);
    EXPECT_GE(loop->from, 0);
    EXPECT_LE(loop->to, 3 + 1e-9);
}

TEST(ClimbLoop, SteppedChannelsLoopToo) {
    const auto loop = measured({.joints = 3, .stepped = true});
    ASSERT_TRUE(loop);
    EXPECT_NEAR(std::fmod(loop->to - loop->from + 1e-9, 1.5), 0, 1e-6);
}

TEST(ClimbLoop, NoLoop) {
    EXPECT_FALSE(measured({.seconds = 0.03}));   // two samples, never a second apart
    EXPECT_FALSE(measured({.hipsMove = false})); // the hips only go down
    EXPECT_FALSE(measured({}, 0));               // no height
    EXPECT_FALSE(measured({}, std::nan("")));
    const auto model = climbModel({});
    ASSERT_TRUE(model);
    const auto& clip = *model->clip("climb");
    EXPECT_FALSE(ClimbLoop::measure(*model, clip, 0, 2));   // the root has no parent and no translation
    EXPECT_FALSE(ClimbLoop::measure(*model, clip, 2, 2));   // a joint without a translation channel
    EXPECT_FALSE(ClimbLoop::measure(*model, clip, 999, 2)); // no such node
    GLTFModel::Clip empty = clip;
    empty.length = 0;
    EXPECT_FALSE(ClimbLoop::measure(*model, empty, 1, 2));
}

TEST(ClimbLoop, GenericSearchPrefersTheFirstOfEqualCost) {
    namespace Ladder = Brain::Ladder;
    const std::vector<double> heights{0, 1, 2, 3};
    const auto flat = [](std::size_t, std::size_t) { return 1.0; };
    EXPECT_EQ(Ladder::climbLoop(heights, flat, 2), (Ladder::Loop{0, 2, 2}));
    EXPECT_EQ(Ladder::climbLoop(heights, flat, 0), (Ladder::Loop{0, 2, 2})); // gain 1 is below half of 3
    const auto later = [](std::size_t i, std::size_t) { return i == 1 ? 0.0 : 1.0; };
    EXPECT_EQ(Ladder::climbLoop(heights, later, 2), (Ladder::Loop{1, 3, 2}));
    EXPECT_FALSE(Ladder::climbLoop({3, 2, 1, 0}, flat, 1));
    EXPECT_FALSE(Ladder::climbLoop({}, flat, 1));
}

TEST(ClimbLoop, ClipTime) {
    const ClimbLoop loop{0.4, 1.4, 0.3};
    EXPECT_NEAR(loop.time(0.5, 0.5), 0.2, 1e-12);
    EXPECT_NEAR(loop.time(0.5, 1), 0.9, 1e-12);
    EXPECT_NEAR(loop.time(1.3, 1), 1.4, 1e-12);
    EXPECT_EQ(loop.time(-2, 1), 0.4);
    EXPECT_EQ(loop.time(0.5, -1), 0);
    EXPECT_EQ(loop.time(std::nan(""), 1), 0.4);
    EXPECT_EQ(loop.time(0.5, std::nan("")), 0);
}
