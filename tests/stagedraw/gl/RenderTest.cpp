// Pixel probes of frames drawn headless: a coloured, lit, skinned model from the glTF writer lands
// where it should, a posed joint moves its pixels, a mirrored one shows its mirror image, rendering
// order, depth, blending and filtering follow the material rules, and the shipped pets stay inside
// the stage's window.
#include "Scenes.h"
#include "draw/ColorSpace.h"
#include "rig/NativeStagePlan.h"

#include <string>
#include <unistd.h>

using namespace pelorix;
using namespace pelorix::gltest;
using draw::Node;

namespace {

// The picture tests run at each sample count a driver may be given: none (software rasterizers)
// and 4 (GPUs).
class RenderTest : public GlFixture, public testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        GlFixture::SetUp();
        ASSERT_TRUE(renderer_->resize(side, side, GetParam()));
    }
    draw::Image frame(const std::string& name) {
        return GlFixture::frame((name + "-" + std::to_string(GetParam())).c_str());
    }
};

INSTANTIATE_TEST_SUITE_P(Samples, RenderTest, testing::Values(0, 4),
                         [](const testing::TestParamInfo<int>& each) {
                             return "samples" + std::to_string(each.param);
                         });

TEST_P(RenderTest, TheLitFigureIsDrawnInItsColoursOnATransparentGround) {
    light(1000);
    const GLTFModel model = figure();
    NativeScene built(model, nullptr, nullptr, gl::PngCodec::decode);
    scene->addChild(std::move(built.ownedRoot));
    const draw::Image image = frame("figure");

    const Rgba red = at(image, 0, 0.5f), green = at(image, 0, 1.5f);
    EXPECT_GT(red.r, 230);
    EXPECT_LT(red.g, 60);
    EXPECT_EQ(red.a, 255);
    EXPECT_GT(green.g, 230);
    EXPECT_LT(green.r, 60);
    EXPECT_EQ(green.a, 255);
    for (auto [x, y] : {std::pair{0, 0}, {side - 1, 0}, {0, side - 1}, {side - 1, side - 1}}) {
        const Rgba corner = probe(image, x, y);
        EXPECT_EQ(corner.a, 0);
        EXPECT_EQ(corner.r + corner.g + corner.b, 0);
    }
    // Coverage: the figure fills its one-by-two-unit outline and nothing beside it.
    int covered = 0;
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        covered += image.pixels[i] > 127;
    EXPECT_NEAR(covered, 2 * pixelsPerUnit * pixelsPerUnit, 3 * pixelsPerUnit);
    EXPECT_EQ(at(image, 0.7f, 1).a, 0);
    EXPECT_EQ(at(image, 0, 2.2f).a, 0);
}

TEST_P(RenderTest, LightFromTheSideDimsTheFrontAndNoLightLeavesItBlack) {
    const GLTFModel model = figure();
    NativeScene built(model, nullptr, nullptr, gl::PngCodec::decode);
    scene->addChild(std::move(built.ownedRoot));
    const Rgba dark = at(frame("unlit"), 0, 0.5f);
    EXPECT_LT(dark.r, 10);
    EXPECT_EQ(dark.a, 255);

    auto lamp = std::make_unique<Node>();
    lamp->light = draw::Light{draw::Light::Kind::directional, {1, 1, 1}, 1000};
    // Turned 60 degrees about y: the front face sees the light at cos 60 = one half.
    lamp->setOrientation(Quatf::axisAngle({0, 1, 0}, float(M_PI) / 3));
    scene->addChild(std::move(lamp));
    const Rgba half = at(frame("side-lit"), 0, 0.5f);
    EXPECT_NEAR(half.r, std::lround(255 * draw::srgbFromLinear(0.5f)), 12);
}

// Lamps come and go between frames of one renderer: each frame is lit by the lamps it has, one side
// lamp, then another from the other side beside it, then the first alone again.
TEST_P(RenderTest, EachFrameIsLitByTheLampsItHas) {
    const GLTFModel model = figure();
    NativeScene built(model, nullptr, nullptr, gl::PngCodec::decode);
    scene->addChild(std::move(built.ownedRoot));
    const auto sideLamp = [&](float turn) {
        auto lamp = std::make_unique<Node>();
        lamp->light = draw::Light{draw::Light::Kind::directional, {1, 1, 1}, 500};
        lamp->setOrientation(Quatf::axisAngle({0, 1, 0}, turn));
        return scene->addChild(std::move(lamp));
    };
    sideLamp(float(M_PI) / 3);
    const Rgba one = at(frame("one-lamp"), 0, 0.5f);
    Node* second = sideLamp(-float(M_PI) / 3);
    const Rgba two = at(frame("two-lamps"), 0, 0.5f);
    EXPECT_NEAR(one.r, std::lround(255 * draw::srgbFromLinear(0.25f)), 12);
    EXPECT_NEAR(two.r, std::lround(255 * draw::srgbFromLinear(0.5f)), 12);
    second->removeFromParent();
    EXPECT_EQ(at(frame("one-lamp-again"), 0, 0.5f).r, one.r);
}

// Where samples are not cheap the scene's surfaces may be lit once a pixel after they are all drawn,
// rather than as each is drawn; what a pixel shows must not depend on it. Every kind of lit material,
// turned every way under two lamps and ambient light, with glass in front of some and behind others,
// drawn without samples and with four: the middles of the squares agree.
class LitAlikeTest : public GlFixture {};

TEST_F(LitAlikeTest, EveryLitMaterialShowsTheSameWithAndWithoutSamples) {
    using Lighting = draw::Material::Lighting;
    const auto lamp = [&](draw::Light::Kind kind, Vec3f colour, float intensity, Quatf turn) {
        auto n = std::make_unique<Node>();
        n->light = draw::Light{kind, colour, intensity};
        n->setOrientation(turn);
        scene->addChild(std::move(n));
    };
    lamp(draw::Light::Kind::directional, {1, 0.9f, 0.8f}, 700, Quatf::axisAngle({0.3f, 1, 0}, 0.6f));
    lamp(draw::Light::Kind::directional, {0.4f, 0.5f, 1}, 500, Quatf::axisAngle({1, -0.2f, 0}, -0.7f));
    lamp(draw::Light::Kind::ambient, {1, 1, 1}, 150, {});

    struct Case {
        const char* name;
        Lighting lighting;
        Vec3f colour;
        float metalness, roughness;
        Vec3f multiply, emission;
        Vec3f axis;
        float turn;
        bool doubleSided = false;
    };
    const Case cases[] = {
        {"rough, turned left", Lighting::physicallyBased, {0.9f, 0.4f, 0.1f}, 0, 0.8f, {1, 1, 1}, {}, {0, 1, 0}, 0.5f},
        {"smooth, turned up", Lighting::physicallyBased, {0.2f, 0.6f, 0.9f}, 0, 0.25f, {1, 1, 1}, {}, {1, 0, 0}, -0.6f},
        {"metal", Lighting::physicallyBased, {0.9f, 0.7f, 0.3f}, 1, 0.35f, {1, 1, 1}, {}, {1, 1, 0}, 0.4f},
        {"lambert", Lighting::lambert, {0.3f, 0.8f, 0.3f}, 0, 0.5f, {1, 1, 1}, {}, {0, 1, 1}, -0.5f},
        {"multiplied", Lighting::physicallyBased, {0.8f, 0.8f, 0.8f}, 0, 0.5f, {1, 0.4f, 0.6f}, {}, {0, 0, 1}, 0.3f},
        {"glowing", Lighting::physicallyBased, {0.1f, 0.1f, 0.4f}, 0, 0.6f, {1, 1, 1}, {0.3f, 0.1f, 0}, {1, 0, 0}, 0.5f},
        {"lambert, glowing", Lighting::lambert, {0.5f, 0.2f, 0.2f}, 0, 0.5f, {1, 1, 1}, {0, 0.2f, 0.1f}, {0, 1, 0}, -0.4f},
        {"back of a double-sided one", Lighting::physicallyBased, {0.7f, 0.5f, 0.9f}, 0, 0.4f, {1, 1, 1}, {}, {0.2f, 1, 0}, 2.6f, true},
        {"under glass", Lighting::physicallyBased, {0.9f, 0.9f, 0.2f}, 0, 0.5f, {1, 1, 1}, {}, {1, 0, 0}, 0.3f},
    };
    const auto where = [](std::size_t i) { return Vec3f{-1 + float(i % 3), 2 - float(i / 3), 0}; };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto m = std::make_shared<draw::Material>();
        m->lighting = c.lighting;
        m->diffuse = c.colour;
        m->metalness = c.metalness;
        m->roughness = c.roughness;
        m->multiply = c.multiply;
        m->emission = c.emission;
        m->doubleSided = c.doubleSided;
        Node* square = place(*scene, m, where(i));
        square->setScale({0.7f, 0.7f, 0.7f});
        square->setOrientation(Quatf::axisAngle(c.axis, c.turn));
    }
    // Glass over the last square, and behind the first, where the square hides it.
    auto glass = flat({0, 0, 1});
    glass->transparency = 0.5f;
    place(*scene, glass, where(std::size(cases) - 1) + Vec3f{0, 0, 0.6f})->setScale({0.4f, 0.4f, 0.4f});
    place(*scene, glass, where(0) + Vec3f{0, 0, -0.6f})->setScale({0.4f, 0.4f, 0.4f});

    ASSERT_TRUE(renderer_->resize(side, side, 0));
    const draw::Image without = frame("lit-alike-0");
    ASSERT_TRUE(renderer_->resize(side, side, 4));
    const draw::Image with = frame("lit-alike-4");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Vec3f p = where(i);
        for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {-0.1f, 0.1f}, {0.1f, -0.1f}}) {
            const Rgba a = at(without, p.x + dx, p.y + dy), b = at(with, p.x + dx, p.y + dy);
            const int most = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            EXPECT_LE(most, 2) << cases[i].name << ": " << a.r << " " << a.g << " " << a.b << " " << a.a << " against "
                               << b.r << " " << b.g << " " << b.b << " " << b.a;
            EXPECT_EQ(b.a, 255) << cases[i].name;
        }
    }
}

TEST_P(RenderTest, APosedJointMovesThePixelsOfItsPart) {
    light(1000);
    const GLTFModel model = figure();
    NativeScene built(model, nullptr, nullptr, gl::PngCodec::decode);
    scene->addChild(std::move(built.ownedRoot));
    const std::vector<Mat4f> pose = model.local(model.clip("bend"), 1.0);
    for (std::size_t i = 0; i < pose.size(); ++i)
        built.nodes[i]->setTransform(pose[i]);
    const draw::Image image = frame("bent");

    // The top box now lies to the left of the joint at height 1, and nothing stands above it.
    EXPECT_EQ(at(image, 0, 1.8f).a, 0);
    const Rgba moved = at(image, -0.8f, 1);
    EXPECT_GT(moved.g, 200);
    EXPECT_EQ(moved.a, 255);
    const Rgba still = at(image, 0.3f, 0.3f);
    EXPECT_GT(still.r, 200);
}

// The area a frame's drawing lies in holds every pixel it drew, the skinned figure's bent part where
// its bone carried it, and hardly more; a frame copied into a cleared window through that area is
// the frame read back. Drawing over the frame widens the area to the whole target, unless nothing
// was drawn.
TEST_P(RenderTest, TheDrawnAreaHoldsTheDrawingAndACopyThroughItIsTheFrame) {
    light(1000);
    const GLTFModel model = figure();
    NativeScene built(model, nullptr, nullptr, gl::PngCodec::decode);
    Node* body = scene->addChild(std::move(built.ownedRoot));
    body->setPosition({0.4f, -0.3f, 0});
    const std::vector<Mat4f> pose = model.local(model.clip("bend"), 1.0);
    for (std::size_t i = 0; i < pose.size(); ++i)
        built.nodes[i]->setTransform(pose[i]);
    const draw::Image image = frame("area");
    const gl::GlRenderer::Area area = renderer_->drawnArea();
    ASSERT_FALSE(area.empty());

    // The drawn pixels' box, in GL's rows from the bottom. Smoothing spreads an edge by a pixel or so.
    int x0 = side, y0 = side, x1 = -1, y1 = -1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (probe(image, x, side - 1 - y).a > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, x0);
    constexpr int spread = 2, slack = 4;
    EXPECT_LE(area.x, x0 + spread);
    EXPECT_LE(area.y, y0 + spread);
    EXPECT_GE(area.x + area.width, x1 + 1 - spread);
    EXPECT_GE(area.y + area.height, y1 + 1 - spread);
    EXPECT_GE(area.x, x0 - slack);
    EXPECT_GE(area.y, y0 - slack);
    EXPECT_LE(area.x + area.width, x1 + 1 + slack);
    EXPECT_LE(area.y + area.height, y1 + 1 + slack);

    GLuint colour = 0, target = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, side, side);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glViewport(0, 0, side, side);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ASSERT_TRUE(renderer_->copyTo(target, 0, 0, true));
    std::vector<std::uint8_t> window(std::size_t(side) * side * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &target);
    glDeleteRenderbuffers(1, &colour);
    int differing = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::uint8_t* w = &window[(std::size_t(y) * side + std::size_t(x)) * 4];
            differing += !std::equal(w, w + 4, image.at(x, side - 1 - y));
        }
    EXPECT_EQ(differing, 0) << "the copy through the drawn area";

    EXPECT_TRUE(renderer_->drawOver([](const Mat4f&) { return false; }));
    EXPECT_EQ(renderer_->drawnArea(), area) << "nothing drawn over";
    EXPECT_TRUE(renderer_->drawOver([](const Mat4f&) { return true; }));
    EXPECT_EQ(renderer_->drawnArea(), (gl::GlRenderer::Area{0, 0, side, side})) << "drawn over";
}

// Under a parent that mirrors it (scale x = -1), the skinned figure shows its front faces, lit as
// the unmirrored one is: the picture is the unmirrored picture turned left for right.
TEST_P(RenderTest, AMirroredSkinnedFigureIsTheMirrorImageOfTheFigure) {
    light(1000);
    const GLTFModel model = figure();
    const std::vector<Mat4f> pose = model.local(model.clip("bend"), 1.0);
    const auto drawn = [&](bool mirror, const char* name) {
        NativeScene built(model, nullptr, nullptr, gl::PngCodec::decode);
        for (std::size_t i = 0; i < pose.size(); ++i)
            built.nodes[i]->setTransform(pose[i]);
        auto holder = std::make_unique<Node>();
        holder->setScale({mirror ? -1.0f : 1.0f, 1, 1});
        holder->addChild(std::move(built.ownedRoot));
        Node* held = scene->addChild(std::move(holder));
        draw::Image image = frame(name);
        held->removeFromParent();
        return image;
    };
    const draw::Image plain = drawn(false, "unmirrored"), mirrored = drawn(true, "mirrored");

    // The bent top box now stands to the right, its front green and lit.
    const Rgba top = at(mirrored, 0.8f, 1), body = at(mirrored, -0.3f, 0.3f);
    EXPECT_GT(top.g, 200);
    EXPECT_EQ(top.a, 255);
    EXPECT_GT(body.r, 200);
    int differing = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const Rgba a = probe(plain, side - 1 - x, y), b = probe(mirrored, x, y);
            differing +=
                std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) > 24;
        }
    // Only edge pixels may differ, where the rasterizer's rules for shared edges are not symmetric.
    EXPECT_LT(differing, side);
}

// One picture on two materials, one sharp and one smooth, in one frame: each draw samples it with
// its own material's filter, frame after frame.
TEST_P(RenderTest, APictureSharedByASharpAndASmoothMaterialIsFilteredForEach) {
    const auto picture = std::make_shared<const draw::Image>(
        draw::Image{2, 2, false, {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255}});
    auto sharp = flat({1, 1, 1}), smooth = flat({1, 1, 1});
    sharp->diffuseImage = smooth->diffuseImage = picture;
    sharp->filter = draw::Material::Filter::nearest;
    place(*scene, sharp, {-0.6f, 1, 0});
    place(*scene, smooth, {0.6f, 1, 0});
    for (int round = 0; round < 2; ++round) {
        const draw::Image image = frame("shared-picture");
        // Just above the middle: all red when sharp, red and blue mixed when smooth.
        const Rgba s = at(image, -0.6f, 1.05f), m = at(image, 0.6f, 1.05f);
        EXPECT_GT(s.r, 250) << round;
        EXPECT_EQ(s.b, 0) << round;
        EXPECT_GT(m.b, 40) << round;
        EXPECT_GT(m.r, 40) << round;
    }
}

// The outline of a slanted square is not a staircase of whole pixels, with samples or without
// (then the smoothing pass blends along it), while its inside and the ground around keep their
// exact values.
TEST_P(RenderTest, ASlantedOutlineIsSmoothedWhateverTheSampleCount) {
    Node* slanted = place(*scene, flat({1, 0.5f, 0}), {0, 1, 0});
    slanted->setOrientation(Quatf::axisAngle({0, 0, 1}, 0.5f));
    slanted->setScale({1.5f, 1.5f, 1});
    const draw::Image image = frame("slanted");
    int partial = 0;
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        partial += image.pixels[i] > 0 && image.pixels[i] < 255;
    // The outline is about 4 x 1.5 x 66 = 400 pixels long; a staircase has no partial pixels at all.
    EXPECT_GT(partial, 120);
    const Rgba inside = at(image, 0, 1);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.a, 255);
    EXPECT_EQ(at(image, 1.3f, 2.3f).a, 0);
    EXPECT_EQ(at(image, -1.3f, -0.3f).a, 0);
}

// The window's copy of a frame is the frame as read back, pixel for pixel, wherever in the window
// it lands; the window's pixels around it are left as they were.
TEST_P(RenderTest, AFrameCopiedIntoALargerFramebufferIsTheFrameReadBack) {
    Node* slanted = place(*scene, flat({1, 0.5f, 0}), {0, 1, 0});
    slanted->setOrientation(Quatf::axisAngle({0, 0, 1}, 0.5f));
    slanted->setScale({1.5f, 1.5f, 1});
    renderer_->render(*scene, *camera);
    constexpr int margin = 7, wide = side + 2 * margin + 3;
    GLuint colour = 0, target = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, wide, wide);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glViewport(0, 0, wide, wide);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    ASSERT_TRUE(renderer_->copyTo(target, margin, margin + 3));
    std::vector<std::uint8_t> window(std::size_t(wide) * wide * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glReadPixels(0, 0, wide, wide, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &target);
    glDeleteRenderbuffers(1, &colour);

    const draw::Image read = renderer_->read();
    ASSERT_EQ(read.width, side);
    int differing = 0, untouched = 0;
    for (int y = 0; y < wide; ++y)
        for (int x = 0; x < wide; ++x) {
            const std::uint8_t* w = &window[(std::size_t(y) * wide + std::size_t(x)) * 4];
            const int fx = x - margin, fy = y - margin - 3; // rows from the bottom, as GL counts
            if (fx >= 0 && fx < side && fy >= 0 && fy < side) {
                const std::uint8_t* f = &read.pixels[(std::size_t(side - 1 - fy) * side + std::size_t(fx)) * 4];
                differing += !std::equal(w, w + 4, f);
            } else {
                untouched += w[0] == 0 && w[1] == 0 && w[2] == 255 && w[3] == 255;
            }
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(untouched, wide * wide - side * side);
}

// A kept scene is the scene as the window shows it, and what is drawn over it afterwards (the
// effects) lies over that finished picture: its own edges are not blended into the scene, the scene
// around it is untouched, and the window's copy is what is read back.
TEST_P(RenderTest, WhatIsDrawnOverAKeptSceneLiesOverTheSceneAsShown) {
    Node* slanted = place(*scene, flat({1, 0.5f, 0}), {0, 1, 0});
    slanted->setOrientation(Quatf::axisAngle({0, 0, 1}, 0.5f));
    slanted->setScale({1.5f, 1.5f, 1});
    renderer_->render(*scene, *camera);
    const draw::Image shown = renderer_->read();
    if (!renderer_->keepScene(true)) {
        // With samples the scene is drawn again each frame instead.
        EXPECT_GT(renderer_->samples(), 0);
        return;
    }
    const auto differing = [](const draw::Image& a, const draw::Image& b, auto skip) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                if (skip(x, y)) continue;
                const std::size_t i = (std::size_t(y) * std::size_t(a.width) + std::size_t(x)) * 4;
                n += !std::equal(&a.pixels[i], &a.pixels[i] + 4, &b.pixels[i]);
            }
        return n;
    };
    const auto nowhere = [](int, int) { return false; };
    EXPECT_EQ(differing(renderer_->read(), shown, nowhere), 0) << "the kept scene as the window shows it";

    // A hard blue block across the square's slanted edge, in pixels counted from the top left.
    constexpr int x0 = side / 4, y0 = side / 4, w = side / 3, h = side / 5;
    const auto inBlock = [](int x, int y) { return x >= x0 && x < x0 + w && y >= y0 && y < y0 + h; };
    const auto block = [&] {
        return renderer_->drawOver([&](const Mat4f&) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, side - y0 - h, w, h);
            glClearColor(0, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            return true;
        });
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "over the scene just kept" : "over the scene put back");
        if (round == 1) {
            ASSERT_TRUE(renderer_->restoreScene());
        }
        ASSERT_TRUE(block());
        const draw::Image over = renderer_->read();
        ASSERT_EQ(over.width, side);
        int blue = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const Rgba p = probe(over, x, y);
                blue += p.r == 0 && p.g == 0 && p.b == 255 && p.a == 255;
            }
        EXPECT_EQ(blue, w * h) << "the block's own pixels, its edges included";
        EXPECT_EQ(differing(over, shown, inBlock), 0) << "the scene around the block";

        // The window's copy is the frame read back.
        GLuint colour = 0, target = 0;
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, side, side);
        glGenFramebuffers(1, &target);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ASSERT_TRUE(renderer_->copyTo(target, 0, 0));
        draw::Image window{side, side, true, std::vector<std::uint8_t>(std::size_t(side) * side * 4)};
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, window.pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &target);
        glDeleteRenderbuffers(1, &colour);
        draw::Image flipped = window; // GL's rows run from the bottom
        const std::size_t stride = std::size_t(side) * 4;
        for (int y = 0; y < side; ++y)
            std::copy_n(&window.pixels[std::size_t(side - 1 - y) * stride], stride, &flipped.pixels[std::size_t(y) * stride]);
        EXPECT_EQ(differing(flipped, over, nowhere), 0) << "the window's copy";
    }
}

TEST_P(RenderTest, TranslucentDrawsBlendOverWhatIsBehindWhateverTheTreeOrder) {
    auto glass = flat({0, 0, 1});
    glass->transparency = 0.5f;
    place(*scene, glass, {0, 1, 1});           // in front, first in the tree
    place(*scene, flat({1, 0, 0}), {0, 1, 0}); // behind, opaque
    place(*scene, glass, {0.5f, 1.5f, 0.5f});  // over the corner of the red only partly
    const draw::Image image = frame("blend");

    const Rgba mixed = at(image, -0.2f, 0.8f);
    EXPECT_NEAR(mixed.r, 128, 3);
    EXPECT_NEAR(mixed.b, 128, 3);
    EXPECT_EQ(mixed.a, 255);
    // Over nothing the glass stays half transparent, with its colour premultiplied.
    const Rgba alone = at(image, 0.9f, 1.9f);
    EXPECT_NEAR(alone.a, 128, 2);
    EXPECT_NEAR(alone.b, 128, 3);
    EXPECT_EQ(alone.r, 0);
}

TEST_P(RenderTest, AShapeDrawnForTheFirstTimeLeavesTheShapesBeforeItWhole) {
    light(1000);
    const GLTFModel model = figure();
    NativeScene built(model, nullptr, nullptr, gl::PngCodec::decode);
    scene->addChild(std::move(built.ownedRoot));
    // The figure's pixels: those left of 0.6 units to the right of its middle.
    const auto figurePixels = [](const draw::Image& image) {
        int covered = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < int(side / 2 + 0.6f * pixelsPerUnit); ++x)
                covered += image.at(x, y)[3] > 127;
        return covered;
    };
    const int whole = figurePixels(frame("whole"));
    // A new square drawn after the figure in the same frame, beside it, then the next frame. Its
    // triangles name its later vertices, so that its indices in one of the figure's boxes would
    // draw that box's back instead of its front.
    auto n = std::make_unique<Node>();
    n->geometry = std::make_shared<draw::Geometry>();
    n->geometry->source = std::make_shared<const draw::GeometrySource>(
        std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0},
        std::vector<float>{}, std::vector<float>{}, std::vector<std::uint32_t>{4, 5, 6, 4, 6, 7});
    n->geometry->material = flat({0, 0, 1});
    n->setPosition({1.3f, 0.5f, 0});
    n->renderingOrder = 1;
    scene->addChild(std::move(n));
    (void)frame("with-square");
    const draw::Image image = frame("after-square");
    EXPECT_NEAR(whole, 2 * pixelsPerUnit * pixelsPerUnit, 3 * pixelsPerUnit);
    EXPECT_EQ(figurePixels(image), whole);
    EXPECT_EQ(at(image, 1.3f, 0.5f).a, 255);
}

TEST_P(RenderTest, ReplaceOverwritesColourAndAlpha) {
    place(*scene, flat({1, 0, 0}), {0, 1, 0});
    auto stamp = flat({0, 0, 1});
    stamp->transparency = 0.5f;
    stamp->blend = draw::Material::Blend::replace;
    place(*scene, stamp, {0, 1, 1});
    const Rgba p = at(frame("replace"), 0, 1);
    EXPECT_EQ(p.r, 0);
    EXPECT_NEAR(p.b, 128, 2);
    EXPECT_NEAR(p.a, 128, 2);
}

TEST_P(RenderTest, ADepthOnlyMaskHidesWhatDrawsAfterItButNotWhatDrewBefore) {
    auto mask = flat({1, 1, 1});
    mask->writesColor = false;
    // The mask stands in front of the red square at the left and draws first; the green square
    // stands behind it at the right and draws later: only the green is masked.
    place(*scene, mask, {0, 1, 1}, -1);
    place(*scene, flat({1, 0, 0}), {-0.6f, 1, 0}, -2);
    place(*scene, flat({0, 1, 0}), {0.6f, 1, 0}, 0);
    const draw::Image image = frame("mask");
    EXPECT_GT(at(image, -0.3f, 1).r, 250); // red under the mask, drawn before it
    EXPECT_EQ(at(image, 0.3f, 1).a, 0);    // green under the mask, drawn after it: hidden
    EXPECT_GT(at(image, 0.9f, 1).g, 250);  // green beside the mask
    EXPECT_EQ(at(image, 0, 1).a, 0);       // the mask itself shows nothing
}

TEST_P(RenderTest, HiddenNodesAndBackFacesAreNotDrawnButDoubleSidedBacksAre) {
    Node* hidden = place(*scene, flat({1, 0, 0}), {-0.8f, 1, 0});
    hidden->hidden = true;
    Node* back = place(*scene, flat({0, 1, 0}), {0, 1, 0});
    back->setOrientation(Quatf::axisAngle({0, 1, 0}, float(M_PI)));
    auto both = flat({0, 0, 1});
    both->doubleSided = true;
    Node* twoSided = place(*scene, both, {0.8f, 1, 0});
    twoSided->setOrientation(Quatf::axisAngle({0, 1, 0}, float(M_PI)));
    const draw::Image image = frame("faces");
    EXPECT_EQ(at(image, -0.8f, 1).a, 0);
    EXPECT_EQ(at(image, 0, 1).a, 0);
    EXPECT_GT(at(image, 0.9f, 1).b, 250);
}

TEST_P(RenderTest, AModelPictureIsDecodedAndDrawnTheRightWayUp) {
    // A 2 x 2 picture: red on the top row, blue on the bottom.
    draw::Image picture{2, 2, false, {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255}};
    const auto file = std::filesystem::path(testing::TempDir()) / ("pelorix-picture-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(gl::PngCodec::write(file, picture));
    GLTFModel::Material m;
    m.baseColorImage = fileBytes(file);
    std::filesystem::remove(file);
    auto material = NativeScene::material(m, gl::PngCodec::decode);
    ASSERT_TRUE(material->diffuseImage);
    material->lighting = draw::Material::Lighting::constant;
    material->filter = draw::Material::Filter::nearest;
    place(*scene, material, {0, 1, 0});
    const draw::Image image = frame("picture");
    const Rgba top = at(image, 0, 1.3f), bottom = at(image, 0, 0.7f);
    EXPECT_GT(top.r, 250);
    EXPECT_EQ(top.b, 0);
    EXPECT_GT(bottom.b, 250);
    EXPECT_EQ(bottom.r, 0);
}

#ifdef PELORIX_STAGERENDER
// The render tool on a stage folder of one character: the figure bent by its clip, framed to fill
// the picture, on a transparent ground.
TEST(StageRenderTest, DrawsACharacterPosedByItsClip) {
    const auto stage = std::filesystem::path(testing::TempDir()) / ("pelorix-stagerender-" + std::to_string(::getpid()));
    std::filesystem::remove_all(stage);
    std::filesystem::create_directories(stage / "data/characters");
    std::filesystem::create_directories(stage / "assets/figure");
    std::ofstream(stage / "data/characters/figure.json")
        << R"({"character":"figure","model":"assets/figure/figure.glb","slots":{"idle":["bend"]}})";
    {
        gltfwrite::Writer w;
        const GLTFModel unused = figure(&w);
        const gltfwrite::Bytes bytes = w.glb();
        std::ofstream(stage / "assets/figure/figure.glb", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    const auto out = stage / "figure.png";
    const std::string command = std::string("\"") + PELORIX_STAGERENDER + "\" \"" + stage.string() +
                                "\" figure --clip bend --at 1 --size 150x150 --out \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto image = gl::PngCodec::decode(fileBytes(out));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 150);
    // The bent figure spans x -1 to 0.5 and y 0 to 1.5: 1.5 units shown as 1.575 across 150 pixels.
    const auto pixel = [&](float x, float y) {
        const float perUnit = 150 / 1.575f;
        return probe(*image, int(75 + (x + 0.25f) * perUnit), int(75 - (y - 0.75f) * perUnit));
    };
    EXPECT_GT(pixel(-0.8f, 1).g, 150);
    EXPECT_GT(pixel(0.3f, 0.2f).r, 150);
    EXPECT_EQ(pixel(0.3f, 1.4f).a, 0);
    EXPECT_EQ(probe(*image, 0, 0).a, 0);
    EXPECT_EQ(probe(*image, 149, 149).a, 0);

    // Without a clip the idle slot's clip poses it at time 0: upright, nothing left of the body.
    const std::string idle = std::string("\"") + PELORIX_STAGERENDER + "\" \"" + stage.string() +
                             "\" figure --size 150x150 --out \"" + out.string() + "\"";
    ASSERT_EQ(std::system(idle.c_str()), 0);
    const auto upright = gl::PngCodec::decode(fileBytes(out));
    ASSERT_TRUE(upright);
    EXPECT_EQ(probe(*upright, 20, 75).a, 0);
    EXPECT_EQ(probe(*upright, 75, 75).a, 255);
    std::filesystem::remove_all(stage);
}

#endif

// Shipped pets drawn as the stage shows them: in a window of fixed size for the pet's height, with
// the camera fixed on it, so that a pose reaching past the window shows as cut off.
class ShippedPetTest : public GlFixture {};

// Every shipped pet standing and walking, turned as the stage turns it, through its idle and walk
// clips: a body in every frame and nothing cut off at the window's edges. The window is the stage's:
// 12/7 of the pet's height across, 10/7 high, the feet 0.8/7 above its bottom edge, and the pet's
// height is that of its idle pose at its start.
TEST_F(ShippedPetTest, EveryPetStaysInsideItsWindowThroughItsIdleAndWalkClips) {
    constexpr double height = 140; // points, drawn at one pixel each
    const int width = int(std::lround(12.0 / 7 * height)), tall = int(std::lround(10.0 / 7 * height));
    const double feet = std::round(0.8 / 7 * height);
    ASSERT_TRUE(renderer_->resize(width, tall));
    light(1000);
    auto cam = std::make_unique<Node>();
    cam->camera = draw::Camera{tall / 2.0, 1, 4000};
    cam->setPosition({float(width) / 2, float(tall) / 2, 2000});
    Node* fixed = scene->addChild(std::move(cam));

    const auto cutOff = [&](const draw::Image& image) {
        int edge = 0;
        for (int x = 0; x < image.width; ++x)
            edge += (probe(image, x, 0).a > 0) + (probe(image, x, image.height - 1).a > 0);
        for (int y = 0; y < image.height; ++y)
            edge += (probe(image, 0, y).a > 0) + (probe(image, image.width - 1, y).a > 0);
        return edge;
    };
    const std::filesystem::path stage = std::filesystem::path(PELORIX_SOURCE_DIR) / "resources/stage/assets";
    for (const std::string pet :
         {"fox", "dragon_hatchling", "dragon_young", "dragon_adult", "dragon_elder", "sheep"}) {
        const auto bytes = fileBytes(stage / pet / (pet + ".glb"));
        auto read = GLTFModel::fromGLB(bytes);
        ASSERT_TRUE(read.ok()) << pet;
        const GLTFModel& model = *read;
        const GLTFModel::Clip* idle = model.clip("idle");
        const GLTFModel::Clip* walk = model.clip("walk");
        ASSERT_TRUE(idle && walk) << pet;
        const auto bounds = model.bounds(idle, 0);
        ASSERT_TRUE(bounds) << pet;
        const float scale = float(height / double(bounds->max.y - bounds->min.y));

        NativeScene built(model, nullptr, nullptr, gl::PngCodec::decode);
        auto stand = std::make_unique<Node>();
        stand->setPosition({float(width) / 2, float(feet), 0});
        Node* turn = stand->addChild(std::make_unique<Node>());
        auto fit = std::make_unique<Node>();
        fit->setScale({scale, scale, scale});
        fit->setPosition({0, -bounds->min.y * scale, 0});
        fit->addChild(std::move(built.ownedRoot));
        turn->addChild(std::move(fit));
        Node* placed = scene->addChild(std::move(stand));

        const struct {
            const GLTFModel::Clip* clip;
            double turn;
        } shows[] = {{idle, NativeStagePlan::turnStanding},
                     {idle, -NativeStagePlan::turnStanding},
                     {walk, NativeStagePlan::turnWalking},
                     {walk, -NativeStagePlan::turnWalking}};
        for (const auto& show : shows) {
            turn->setOrientation(Quatf::axisAngle({0, 1, 0}, float(show.turn)));
            for (int step = 0; step < 8; ++step) {
                const double t = show.clip->length * step / 8;
                const std::vector<Mat4f> pose = model.local(show.clip, t);
                for (std::size_t i = 0; i < built.nodes.size() && i < pose.size(); ++i)
                    built.nodes[i]->setTransform(pose[i]);
                renderer_->render(*scene, *fixed);
                const draw::Image image = renderer_->read();
                const std::string what = pet + " " + show.clip->name + " at " + std::to_string(t) +
                                         " s, turned " + std::to_string(show.turn);
                if (const char* folder = std::getenv("PELORIX_RENDER_OUT"))
                    gl::PngCodec::write(std::filesystem::path(folder) / (pet + "-" + show.clip->name + "-" +
                                                                         std::to_string(show.turn > 0) + "-" +
                                                                         std::to_string(step) + ".png"),
                                        image);
                int covered = 0;
                for (std::size_t i = 3; i < image.pixels.size(); i += 4)
                    covered += image.pixels[i] > 0;
                EXPECT_GT(covered, width * tall / 12) << what << ": hardly a body";
                EXPECT_EQ(cutOff(image), 0) << what << ": cut off at the window's edge";
            }
        }
        // The same check tells a cut when there is one: in a window of half the height.
        placed->setScale({2, 2, 1});
        renderer_->render(*scene, *fixed);
        EXPECT_GT(cutOff(renderer_->read()), 0) << pet << " drawn twice as large";
        placed->removeFromParent();
    }
}

TEST(PngCodecTest, RefusesBytesThatAreNoPicture) {
    const std::vector<std::uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(gl::PngCodec::decode(junk));
    EXPECT_FALSE(gl::PngCodec::decode({}));
}

TEST(PngCodecTest, WritesPremultipliedPixelsAsStraightAlpha) {
    draw::Image image{1, 1, true, {64, 0, 0, 128}};
    const auto file = std::filesystem::path(testing::TempDir()) / ("pelorix-straight-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(gl::PngCodec::write(file, image));
    const auto back = gl::PngCodec::decode(fileBytes(file));
    std::filesystem::remove(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, (std::vector<std::uint8_t>{128, 0, 0, 128}));
}

} // namespace
