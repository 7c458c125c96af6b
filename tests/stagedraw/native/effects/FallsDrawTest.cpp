// The waterfall beside the fox: its rocks and pool as scene nodes, its sheet and spray drawn after.
#include "../StageSupport.h"
#include "scene/NativeFalls.h"

namespace pelorix::testing {
namespace {

// The falls live beside the stage rather than in its effects, so a test steps them with run and
// adds their water itself in shot. `falls` stays null when nothing can be drawn, so a test must
// check `ok` before using it.
struct Falls : StageBench {
    std::unique_ptr<scene::NativeFalls> falls;
    bool ok = false;
    Falls() : StageBench({320, 260}, 2) {
        if (!draws()) return;
        ok = load("fox", 120) == NativeStage::Loaded::loaded;
        FrameDescription d;
        d.dt = 1.0 / 30;
        d.place = FrameDescription::Place(250, 244, -1, 120, false);
        stage->apply(d);
        falls = std::make_unique<scene::NativeFalls>(150, Brain::seeded(8));
        // The pixel windows in WaterFallsIntoThePool are worked out from this x of 20, this y of
        // 16 and the height of 150; change them together.
        falls->hang(stage->nodes().scene())->setPosition({20, 16, -100});
    }
    void run(const FrameDescription::Numbers& numbers, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            clock += 1.0 / 30;
            // `clock` carries on between calls, so a second run starts after the first one's last
            // time. An update at a time already reached would be ignored.
            falls->update(numbers, clock, std::nullopt, std::nullopt);
        }
    }
    draw::Image shot(const std::string& name) {
        draw::Image image;
        if (!stage->readBack(clock)) return image;
        gl::GlRenderer* renderer = surface->begin();
        // The water goes over the finished stage picture, so this must follow readBack and come
        // before read.
        falls->drawWater(*renderer);
        image = renderer->read();
        gl::PngCodec::write(pictures() / (name + ".png"), image);
        return image;
    }
};

// Light, bluish-white and opaque enough to be water, over the middle of the fall.
int waterPixels(const draw::Image& image, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = image.at(x, y);
            n += p[3] > 100 && p[2] > 150 && p[2] >= p[0];
        }
    return n;
}

TEST(FallsDraw, WaterFallsIntoThePool) {
    Falls f;
    if (!f.ok) GTEST_SKIP() << "no GL here";
    f.run({}, 0.2);
    const draw::Image dry = f.shot("effects-falls-dry");
    EXPECT_EQ(f.falls->sprayDrawn, 0);
    f.run({{"water.head", 1}, {"water.tail", 0}}, 2);
    const draw::Image wet = f.shot("effects-falls");
    EXPECT_GT(f.falls->sprayDrawn, 20);
    EXPECT_TRUE(f.falls->rings[0].node && !f.falls->rings[0].node->hidden);
    // The sheet hangs between the brink (x 0.34 h) and the foot, over the middle height.
    const int x0 = int(2 * (20 + 0.2 * 150)), x1 = int(2 * (20 + 0.45 * 150));
    // Scene heights run upward and picture rows downward, hence the subtraction from the window's
    // 260 points, at 2 pixels a point: rows 128 to 338.
    const int y0 = int(2 * (260 - (16 + 1.2 * 150))), y1 = int(2 * (260 - (16 + 0.5 * 150)));
    // The dry count discounts pale rock or fur in the same window; the extra 200 still demands
    // real water when that count is 0.
    EXPECT_GT(waterPixels(wet, x0, x1, y0, y1), 5 * waterPixels(dry, x0, x1, y0, y1) + 200);
}

TEST(FallsDraw, UpdatesThatDoNotAdvanceChangeNothing) {
    Falls f;
    if (!f.ok) GTEST_SKIP() << "no GL here";
    f.clock = 5;
    f.falls->update({{"water.head", 1}, {"prop", 1.7}}, 5, std::nullopt, std::nullopt);
    f.falls->update({{"water.head", 1}}, 5.5, std::nullopt, std::nullopt);
    const auto sheet = f.falls->motion.sheet;
    // The time is again 5.5, so these numbers must be ignored: a fade of -0.5 would otherwise take
    // the transparency to 0.
    f.falls->update({{"fade", -0.5}, {"spray", 10}}, 5.5, std::nullopt, std::nullopt);
    EXPECT_EQ(f.falls->motion.sheet, sheet);
    EXPECT_EQ(f.falls->materials.front()->transparency, 1);
    // "prop" wins over "fade"; a fade at or below 0 is 0; nothing gives 1.
    const std::array<std::pair<FrameDescription::Numbers, float>, 4> cases{
        {{{{"prop", 1.7}}, 1}, {{{"fade", -0.5}}, 0}, {{}, 1}, {{{"prop", 0.3}, {"fade", 0.9}}, 0.3f}}};
    double now = 6;
    for (const auto& [numbers, opacity] : cases) {
        // Each case gets a later time, 7 to 10, since an update that does not advance would leave
        // the former opacity. The first case also shows the upper limit: 1.7 becomes 1.
        f.falls->update(numbers, now += 1, std::nullopt, std::nullopt);
        EXPECT_FLOAT_EQ(f.falls->materials.back()->transparency, opacity);
    }
}

} // namespace
} // namespace pelorix::testing
