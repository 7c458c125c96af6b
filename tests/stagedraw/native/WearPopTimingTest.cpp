// A newly worn item grows in over 0.52 s along the overshooting cubic, then keeps its fit.
#include "StageSupport.h"
#include "native/NativeWear.h"

#include "props/WearLook.h"

namespace pelorix::testing {
namespace {

TEST(WearPopTiming, TheItemFollowsTheCurveForItsWholeLength) {
    native::ManualTasks tasks;
    draw::Node head{"head"};
    NativeWear wear{tasks};
    const auto mount = [&head](std::string_view point) -> draw::Node* { return point == "head" ? &head : nullptr; };
    // An identity fit adds no scale of its own, so the scale read from a node below is the growth
    // curve's value alone.
    const std::vector<double> fit{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const FrameDescription::Wear crown("crown", "assets/wear/crown.glb", "head", fit);
    const FrameDescription::Wear bow("bow", "assets/wear/crown.glb", "head", fit);
    wear.dress({crown}, mount, shippedStage(), 0);
    tasks.run();
    wear.dress({crown}, mount, shippedStage(), 0.1);
    ASSERT_EQ(wear.worn().size(), 1u);

    // Put on at 2: t = (now − 2) / 0.52.
    wear.dress({crown, bow}, mount, shippedStage(), 2);
    // The bow shares the crown's model file and must be worn at once, with no tasks.run() after
    // this dress.
    ASSERT_TRUE(wear.worn().contains("bow"));
    for (double t : {0.1, 0.25, 0.5, 0.75, 0.95}) {
        EXPECT_TRUE(wear.step(2 + t * 0.52)) << t;
        EXPECT_NEAR(wear.worn().at("bow").node->scale().x, WearLook::popScale(t), 1e-6) << t;
    }
    // The loop leaves t at 0.95: with u = t − 1 = −0.05, 1 + 2.2u² + 3.2u³ is 1 + 0.0055 − 0.0004
    // = 1.0051, still past full size.
    EXPECT_NEAR(wear.worn().at("bow").node->scale().x, 1 + 2.2 * 0.0025 - 3.2 * 0.000125, 1e-6);
    // The two steps straddle the end at 2.52: the first still reports growth, the second none.
    EXPECT_TRUE(wear.step(2 + 0.515));
    EXPECT_FALSE(wear.step(2 + 0.525));
    EXPECT_FLOAT_EQ(wear.worn().at("bow").node->scale().x, 1);
    EXPECT_FLOAT_EQ(wear.worn().at("crown").node->scale().x, 1);
}

} // namespace
} // namespace pelorix::testing
