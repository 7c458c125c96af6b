// The television's picture: repainted no sooner than every 0.12 s of frame time, and drawn from the
// episode's own stream of numbers, restarted from the seed mixed with a fixed constant.
#include "FlatPictureTrace.h"
#include "effects/NativeScreen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix::Brain {
namespace {

TEST(ScreenPace, ARepaintWaitsTwelveHundredthsOfASecondToTheDot) {
    testing::OutlineCanvas canvas;
    NativeScreen s(Brain::seeded(9));
    // Frame times chosen to be exact in binary, so the boundary itself is tested.
    EXPECT_TRUE(s.update(true, 0, 0, canvas));
    EXPECT_FALSE(s.update(true, 0, 0.1199, canvas));
    EXPECT_TRUE(s.update(true, 0, 0.12, canvas));
    EXPECT_EQ(s.drawnAt, 0.12);
    EXPECT_FALSE(s.update(true, 0, 0.2399, canvas));
    EXPECT_TRUE(s.update(true, 0, 0.25, canvas));
    EXPECT_EQ(s.painted, 3);
}

TEST(ScreenPace, ThePictureDrawsFromTheSeedMixedWithTheConstant) {
    // The hills' sun takes the first number of the stream: x = (0.65 + 0.2 r) × width.
    for (std::uint32_t seed : {0u, 77u, 0x9E3779B9u, 0xFFFFFFFFu}) {
        Episode e(seed);
        e.show = "hills";
        e.mood = 0;
        e.count = 0;
        testing::OutlineTrace trace;
        NativeScreen::paint(trace, 224, 148, e, 1);
        const double r = Brain::Seeded(seed ^ 0x9E3779B9u).next();
        bool found = false;
        for (const auto& f : trace.fills) {
            if (f.color != draw::Rgba{1, 210.0 / 255, 74.0 / 255, 1} || f.steps.empty()) continue;
            ASSERT_EQ(f.steps[0].op, draw::Path::Op::ellipse);
            EXPECT_NEAR(f.steps[0].v[0], (0.65 + 0.2 * r) * 224, 1e-9) << seed;
            found = true;
        }
        EXPECT_TRUE(found) << seed;
    }
}

} // namespace
} // namespace pelorix::Brain
