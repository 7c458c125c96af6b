/*
 * Loads a stage, applies one described frame and draws it once, then checks the presented image's
 * size and writes it out as a PNG.
 */
#include "StageSupport.h"

namespace pelorix::testing {
namespace {

TEST(StageDraw, TheFoxIsDrawnStandingInTheWindow) {
    StageBench bench({240, 200}, 2);
    // Comes before load() so a machine without GL skips instead of failing.
    if (!bench.draws()) GTEST_SKIP() << "no GL";
    ASSERT_EQ(bench.load(), NativeStage::Loaded::loaded) << bench.stage->loadError();
    FrameDescription d;
    d.place = FrameDescription::Place(120, 184, -1, 140, false);
    bench.stage->apply(d);
    bench.surface->keepFrames = true;
    bench.stage->draw(0.1);
    ASSERT_EQ(bench.surface->presented, 1);
    const draw::Image& image = bench.surface->last;
    ASSERT_TRUE(image.valid());
    // 240 wide at scale 2 gives 480 pixels.
    EXPECT_EQ(image.width, 480);
    gl::PngCodec::write(pictures() / "fox-standing.png", image);
}

} // namespace
} // namespace pelorix::testing
