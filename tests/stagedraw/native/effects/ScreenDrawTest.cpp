// The television's shows painted by the Qt picture painter, and the screen on its plane in the stage.
#include "../StageSupport.h"
#include "draw/Geometry.h"
#include "draw/GeometrySource.h"
#include "platform/paint/QtCanvas.h"
#include "scene/NativeScreenNode.h"

#include "Gui.h"

#include <QGuiApplication>

#include <numbers>

namespace pelorix::testing {
namespace {

// The seed settles the rest of the episode; only the show is replaced, so a test can go through
// the shows by name.
Brain::Episode of(std::string_view show, std::uint32_t seed) {
    Brain::Episode e(seed);
    e.show = show;
    return e;
}

TEST(ScreenDraw, EveryShowPaintsTheSameBitmapForTheSameEpisodeAndTime) {
    gui();
    paint::QtCanvas canvas;
    // A contact sheet of the ten shows, two columns, to be looked at.
    draw::Image sheet;
    sheet.width = 2 * Brain::NativeScreen::width + 6;
    // Five rows with four gaps of 3 make the 12. The sheet holds exactly ten shows: an eleventh
    // would be copied past the end of the pixels, so enlarge it along with the list.
    sheet.height = 5 * Brain::NativeScreen::height + 12;
    sheet.pixels.assign(std::size_t(sheet.width) * std::size_t(sheet.height) * 4, 255);
    int k = 0;
    for (std::string_view show : Brain::Episode::shows) {
        const Brain::Episode e = of(show, 1234 + std::uint32_t(k));
        // Painting twice at 2.7 s catches anything random or left over between paintings, while
        // the one at 3.1 s proves that the show moves.
        const auto a = Brain::NativeScreen::picture(e, 2.7, canvas), b = Brain::NativeScreen::picture(e, 2.7, canvas);
        const auto later = Brain::NativeScreen::picture(e, 3.1, canvas);
        ASSERT_TRUE(a && b && later) << show;
        EXPECT_EQ(a->pixels, b->pixels) << show;
        EXPECT_NE(a->pixels, later->pixels) << show;
        // The backgrounds cover the whole canvas.
        for (std::size_t i = 3; i < a->pixels.size(); i += 4) ASSERT_EQ(a->pixels[i], 255) << show << " at " << (i / 4) % 224 << "," << (i / 4) / 224;
        // Shows fill the sheet row by row: k = 3 lands in the right column of the second row.
        const int x0 = (k % 2) * (Brain::NativeScreen::width + 6), y0 = (k / 2) * (Brain::NativeScreen::height + 3);
        for (int y = 0; y < a->height; ++y)
            std::copy_n(a->at(0, y), std::size_t(a->width) * 4,
                        sheet.pixels.data() + (std::size_t(y0 + y) * std::size_t(sheet.width) + std::size_t(x0)) * 4);
        ++k;
    }
    gl::PngCodec::write(pictures() / "effects-tv-shows.png", sheet);
}

TEST(ScreenDraw, TheScreenShowsOnItsPlaneInTheStage) {
    gui();
    StageBench bench({320, 240}, 2);
    if (!bench.draws()) GTEST_SKIP() << "no GL here";
    ASSERT_EQ(bench.load("fox", 140), NativeStage::Loaded::loaded);
    paint::QtCanvas canvas;
    FrameDescription d;
    d.dt = 1.0 / 30;
    d.place = FrameDescription::Place(90, 224, 1, 140, false);
    bench.stage->apply(d);

    // A dark bezel round the screen, a little behind it.
    auto bezel = std::make_unique<draw::Node>("bezel");
    // These are half sizes: the bezel is 140 by 96 around a screen of 126 by 82.8, which leaves a
    // rim of about 7 points.
    const float bw = 70, bh = 48;
    auto geometry = std::make_shared<draw::Geometry>();
    geometry->source = std::make_shared<const draw::GeometrySource>(
        std::vector<float>{-bw, -bh, 0, bw, -bh, 0, bw, bh, 0, -bw, bh, 0}, std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
        std::vector<float>{}, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    geometry->material = std::make_shared<draw::Material>();
    geometry->material->lighting = draw::Material::Lighting::constant;
    geometry->material->diffuse = {0.02f, 0.02f, 0.025f};
    bezel->geometry = geometry;
    bezel->setPosition({230, 150, -60});
    draw::Node* tv = bench.stage->nodes().scene().addChild(std::move(bezel));
    scene::NativeScreenNode screen(0.7 * 180, 0.46 * 180, Brain::seeded(11));
    // The plane hangs from the bezel, so its position is relative to it: centred at (230, 150) in
    // the scene, which is where the picture is sampled below, and 1 in front so that the bezel
    // does not cover it.
    draw::Node* plane = screen.hang(*tv);
    plane->setPosition({0, 0, 1});

    double now = 0;
    screen.update(false, 0, now, canvas);
    EXPECT_TRUE(plane->hidden);
    for (std::string_view show : Brain::Episode::shows) {
        screen.screen.show = of(show, 99);
        // Both times go back to -1, before any time used here, so that the new show does not
        // inherit those of the show before it.
        screen.screen.shownFrom = -1;
        screen.screen.drawnAt = -1;
        now += 1;
        screen.update(true, 0, now, canvas);
        now += 1.5;
        screen.update(true, 0, now, canvas);
        EXPECT_FALSE(plane->hidden);
        // The stage is drawn by the bench's own clock, which has to be brought up to the screen's
        // time.
        bench.clock = now;
        const draw::Image image = bench.picture("effects-tv-" + std::string(show));
        ASSERT_TRUE(image.valid());
        // The screen's middle shows the picture's middle, unlit.
        const std::uint8_t* shown = image.at(2 * 230, 2 * (240 - 150));
        // Compared with the bitmap the screen holds now, so this must come after the last update.
        // The tolerance of 12 leaves room for scaling the picture onto the plane.
        const std::uint8_t* painted = screen.screen.image->at(112, 74);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown[c], painted[c], 12) << show;
    }
    // Ten shows with two updates each, 1.5 s apart, and each update repaints; the first update,
    // with the screen off, paints nothing.
    EXPECT_EQ(screen.screen.painted, 20);
    screen.update(false, 0, now + 1, canvas);
    EXPECT_TRUE(plane->hidden);
}

} // namespace
} // namespace pelorix::testing

namespace pelorix::testing {
namespace {

// With y running down, the arc from pi to 2 pi is the upper half of the circle, rows 44 to 60:
// (50, 50) lies inside and (50, 70) below the closing line. A path that wrongly started at the
// origin would add a wedge from the corner to the arc, and (2, 2) would be filled.
TEST(ScreenDraw, ArcsStartWhereTheyBegin) {
    gui();
    paint::QtCanvas canvas;
    const auto image = canvas.paint(100, 100, 1, [](draw::Painter& p) {
        p.fill(draw::Path().arc(50, 60, 16, std::numbers::pi, 2 * std::numbers::pi).close(), {0, 1, 1, 1});
    });
    ASSERT_TRUE(image);
    gl::PngCodec::write(pictures() / "effects-arc.png", *image);
    EXPECT_EQ(image->at(2, 2)[3], 0);
    EXPECT_EQ(image->at(50, 50)[3], 255);
    EXPECT_EQ(image->at(50, 70)[3], 0);
}

} // namespace
} // namespace pelorix::testing
