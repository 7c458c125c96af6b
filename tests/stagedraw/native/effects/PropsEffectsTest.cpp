// The television's screen and the waterfall as the props holder shows them: listed in the frame,
// they are drawn in place in the stage's own frames.
#include "../StageSupport.h"
#include "platform/paint/QtCanvas.h"

#include "Gui.h"

#include <algorithm>
#include <cstdlib>

namespace pelorix::testing {
namespace {

using Prop = FrameDescription::Prop;
using Numbers = FrameDescription::Numbers;

constexpr double W = 480, H = 320, feetY = 300;

Prop listed(std::string id, std::string kind, double x, double height, Numbers numbers) {
    return Prop(std::move(id), "", x, feetY, 0, height, std::nullopt, std::move(kind), std::move(numbers));
}

struct PropShots : StageBench {
    FrameDescription frame;
    bool ok = false;
    PropShots() : StageBench({W, H}, 2) {
        gui();
        if (!draws()) return;
        stage->propsHolder().canvas = std::make_shared<paint::QtCanvas>();
        ok = load("fox", 140) == NativeStage::Loaded::loaded;
        frame.dt = 1.0 / 30;
        frame.place = FrameDescription::Place(110, feetY, 1, 140, false);
        stage->onFrame = [this](double) { stage->apply(frame); };
    }
    const draw::Image& drawFor(double seconds, const std::string& name) {
        surface->keepFrames = true;
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 30) {
            clock += 1.0 / 30;
            stage->draw(clock);
            tasks.run();
        }
        gl::PngCodec::write(pictures() / (name + ".png"), surface->last);
        return surface->last;
    }
    NativeProps::Built* built(const std::string& id) {
        const auto& all = stage->propsHolder().built();
        const auto it = all.find(id);
        return it == all.end() ? nullptr : it->second.get();
    }
};

TEST(PropsEffects, TheTelevisionShowsItsPictureOnItsScreen) {
    PropShots s;
    if (!s.ok) GTEST_SKIP() << "no GL here";
    const double x = 250, h = 200;
    s.frame.props = {listed("chore", "tv", x, h, {{"screen", 0}})};
    s.drawFor(0.5, "props-tv-off");
    NativeProps::Built* tv = s.built("chore");
    ASSERT_TRUE(tv && tv->screen && tv->pane);
    EXPECT_TRUE(tv->screen->node()->hidden);
    EXPECT_FALSE(tv->pane->hidden);
    // A fixed source of episodes: the check below must not depend on which show came up.
    tv->screen->screen.random = Brain::seeded(7);

    s.frame.props = {listed("chore", "tv", x, h, {{"screen", 1}, {"channel", 2}})};
    const draw::Image& image = s.drawFor(1.0, "props-tv-on");
    ASSERT_FALSE(tv->screen->node()->hidden);
    EXPECT_TRUE(tv->pane->hidden);
    ASSERT_TRUE(tv->screen->screen.image);
    // Repainted at most every 0.12 s over the second it was on.
    EXPECT_GE(tv->screen->screen.painted, 6);
    EXPECT_LE(tv->screen->screen.painted, 10);
    // The screen's middle shows the picture's middle: the set's body stands 0.6 h to the right and
    // is drawn at 0.54 of the height, the screen's middle 0.63 h up inside it.
    const double sx = x + 0.6 * h + 0.54 * -0.03 * h, sy = H - (H - feetY + 0.54 * 0.63 * h);
    // Within a few pixels of the picture's middle: the screen is scaled, and a pixel on an edge of the
    // cartoon may be either side of it.
    const std::uint8_t* shown = image.at(int(2 * sx), int(2 * sy));
    const draw::Image& picture = *tv->screen->screen.image;
    int nearest = 256;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const std::uint8_t* painted = picture.at(112 + dx, 74 + dy);
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(shown[c]) - int(painted[c])));
            nearest = std::min(nearest, worst);
        }
    EXPECT_LE(nearest, 24) << int(shown[0]) << "," << int(shown[1]) << "," << int(shown[2]);
}

// Light, bluish-white and opaque enough to be water.
int waterIn(const draw::Image& image, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) {
            const std::uint8_t* p = image.at(x, y);
            n += p[3] > 100 && p[2] > 150 && p[2] >= p[0];
        }
    return n;
}

TEST(PropsEffects, TheWaterfallRunsWhereItsPropStands) {
    PropShots s;
    if (!s.ok) GTEST_SKIP() << "no GL here";
    const double x = 230, h = 150;
    s.frame.props = {listed("falls", "falls", x, h, {})};
    const draw::Image dry = s.drawFor(0.3, "props-falls-dry");
    NativeProps::Built* falls = s.built("falls");
    ASSERT_TRUE(falls && falls->falls);
    EXPECT_EQ(falls->falls->sprayDrawn, 0);

    s.frame.props = {listed("falls", "falls", x, h, {{"water.head", 1}, {"water.tail", 0}, {"spray", 6}})};
    const draw::Image wet = s.drawFor(2.0, "props-falls");
    EXPECT_GT(falls->falls->sprayDrawn, 20);
    // The sheet hangs between the brink and the foot, over the middle height of the falls.
    const int x0 = int(2 * (x + 0.2 * h)), x1 = int(2 * (x + 0.45 * h));
    const int y0 = int(2 * (feetY - 1.2 * h)), y1 = int(2 * (feetY - 0.5 * h));
    EXPECT_GT(waterIn(wet, x0, x1, y0, y1), 5 * waterIn(dry, x0, x1, y0, y1) + 200);

    // Faded out, the falls and their water are gone.
    s.frame.props = {listed("falls", "falls", x, h, {{"water.head", 1}, {"prop", 0}})};
    const draw::Image gone = s.drawFor(0.2, "props-falls-gone");
    EXPECT_TRUE(falls->node->hidden);
    EXPECT_EQ(waterIn(gone, x0, x1, y0, y1), 0);
}

} // namespace
} // namespace pelorix::testing
