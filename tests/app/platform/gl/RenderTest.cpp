// Pixel probes of frames drawn headless: a coloured, lit, skinned model from the glTF writer lands
// where it should, a posed joint moves its pixels, and rendering order, depth and blending follow the
// material rules.
#include "../../../../tools/gltfwrite/GlbWriter.h"
#include "draw/ColorSpace.h"
#include "draw/NativeScene.h"
#include "draw/Node.h"
#include "model/GLTFModel.h"
#include "platform/gl/EglContext.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/PngCodec.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace pelorix;
using draw::Node;

namespace {

constexpr int side = 200;
constexpr float pixelsPerUnit = side / 3.0f; // the camera shows three units across

struct Rgba {
    int r, g, b, a;
};

Rgba probe(const draw::Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// The pixel of a world point on the z = 0 plane, for the camera of stage() centred on (0, 1).
Rgba at(const draw::Image& image, float x, float y) {
    return probe(image, int(std::lround(side / 2.0f + x * pixelsPerUnit)),
                 int(std::lround(side / 2.0f - (y - 1) * pixelsPerUnit)));
}

class RenderTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        auto context = gl::EglContext::make();
        ASSERT_TRUE(context.ok()) << context.problem().text;
        context_ = std::move(*context).release();
        auto renderer = gl::GlRenderer::make();
        ASSERT_TRUE(renderer.ok()) << renderer.problem().text;
        renderer_ = std::move(*renderer).release();
        ASSERT_TRUE(renderer_->resize(side, side));
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete context_;
    }

    // A scene root with the camera (looking down -z at (0, 1)) and, when lit, one white light from
    // straight in front.
    void SetUp() override {
        scene = std::make_unique<Node>();
        auto cam = std::make_unique<Node>("camera");
        cam->camera = draw::Camera{1.5, 1, 100};
        cam->setPosition({0, 1, 10});
        camera = scene->addChild(std::move(cam));
    }
    void light(float intensity) {
        auto lamp = std::make_unique<Node>("key");
        lamp->light = draw::Light{draw::Light::Kind::directional, {1, 1, 1}, intensity};
        scene->addChild(std::move(lamp));
    }
    draw::Image frame(const char* name) {
        renderer_->render(*scene, *camera);
        draw::Image image = renderer_->read();
        // PELORIX_RENDER_OUT=folder keeps every probed frame as a picture to look at.
        if (const char* folder = std::getenv("PELORIX_RENDER_OUT"))
            gl::PngCodec::write(std::filesystem::path(folder) / (std::string(name) + ".png"), image);
        return image;
    }

    static gl::EglContext* context_;
    static gl::GlRenderer* renderer_;
    std::unique_ptr<Node> scene;
    Node* camera = nullptr;
};

gl::EglContext* RenderTest::context_ = nullptr;
gl::GlRenderer* RenderTest::renderer_ = nullptr;

// A box from (x0, y0) to (x1, y1), one unit deep, its front face at z = 0.5: triangles facing out.
gltfwrite::Primitive box(float x0, float y0, float x1, float y1, std::uint16_t joint, int material) {
    gltfwrite::Primitive p;
    const float z0 = -0.5f, z1 = 0.5f;
    const struct {
        float n[3];
        float c[4][3];
    } faces[] = {
        {{0, 0, 1}, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}},
        {{0, 0, -1}, {{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}},
        {{1, 0, 0}, {{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}}},
        {{-1, 0, 0}, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}},
        {{0, 1, 0}, {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}},
        {{0, -1, 0}, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}},
    };
    for (const auto& f : faces) {
        const auto base = std::uint32_t(p.positions.size() / 3);
        for (const auto& c : f.c) {
            p.positions.insert(p.positions.end(), {c[0], c[1], c[2]});
            p.normals.insert(p.normals.end(), {f.n[0], f.n[1], f.n[2]});
            p.joints.insert(p.joints.end(), {joint, 0, 0, 0});
            p.weights.insert(p.weights.end(), {1, 0, 0, 0});
        }
        p.indices.insert(p.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    p.material = material;
    return p;
}

// Two stacked boxes, red below on the hip joint and green above on the top joint at height 1; the
// clip "bend" turns the top joint a quarter turn about z in one second.
GLTFModel figure(gltfwrite::Writer* into = nullptr) {
    gltfwrite::Writer own;
    gltfwrite::Writer& w = into ? *into : own;
    w.addMaterial({.name = "red", .baseColor = {1, 0, 0, 1}, .metallic = 0, .roughness = 1});
    w.addMaterial({.name = "green", .baseColor = {0, 1, 0, 1}, .metallic = 0, .roughness = 1});
    w.addMesh({"body", {box(-0.5f, 0, 0.5f, 1, 0, 0), box(-0.5f, 1, 0.5f, 2, 1, 1)}});
    w.addNode({.name = "hip", .children = {1}});
    w.addNode({.name = "top", .translation = {{0, 1, 0}}});
    w.addNode({.name = "body", .mesh = 0, .skin = 0});
    w.addSkin({{0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, /**/ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1}});
    const float s = std::sin(float(M_PI) / 4), c = std::cos(float(M_PI) / 4);
    w.addClip({"bend", {{.node = 1, .path = "rotation", .times = {0, 1}, .values = {0, 0, 0, 1, 0, 0, s, c}}}});
    auto model = GLTFModel::fromGLB(w.glb());
    EXPECT_TRUE(model.ok());
    return std::move(*model);
}

TEST_F(RenderTest, TheLitFigureIsDrawnInItsColoursOnATransparentGround) {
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

TEST_F(RenderTest, LightFromTheSideDimsTheFrontAndNoLightLeavesItBlack) {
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

TEST_F(RenderTest, APosedJointMovesThePixelsOfItsPart) {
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

// A unit square in the z = 0 plane of its node, facing +z.
std::shared_ptr<draw::Geometry> square(std::shared_ptr<draw::Material> material) {
    auto g = std::make_shared<draw::Geometry>();
    g->source = std::make_shared<const draw::GeometrySource>(
        std::vector<float>{-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0},
        std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0},
        std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    g->material = std::move(material);
    return g;
}

std::shared_ptr<draw::Material> flat(Vec3f colour) {
    auto m = std::make_shared<draw::Material>();
    m->lighting = draw::Material::Lighting::constant;
    m->diffuse = colour;
    return m;
}

Node* place(Node& parent, std::shared_ptr<draw::Material> material, Vec3f at, int order = 0) {
    auto n = std::make_unique<Node>();
    n->geometry = square(std::move(material));
    n->setPosition(at);
    n->renderingOrder = order;
    return parent.addChild(std::move(n));
}

TEST_F(RenderTest, TranslucentDrawsBlendOverWhatIsBehindWhateverTheTreeOrder) {
    auto glass = flat({0, 0, 1});
    glass->transparency = 0.5f;
    place(*scene, glass, {0, 1, 1});             // in front, first in the tree
    place(*scene, flat({1, 0, 0}), {0, 1, 0});   // behind, opaque
    place(*scene, glass, {0.5f, 1.5f, 0.5f});    // over the corner of the red only partly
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

TEST_F(RenderTest, AShapeDrawnForTheFirstTimeLeavesTheShapesBeforeItWhole) {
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
    // triangles name its later vertices, so that indices of its own in a box would draw another face.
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

TEST_F(RenderTest, ReplaceOverwritesColourAndAlpha) {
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

TEST_F(RenderTest, ADepthOnlyMaskHidesWhatDrawsAfterItButNotWhatDrewBefore) {
    auto mask = flat({1, 1, 1});
    mask->writesColor = false;
    // The mask stands in front of the red square at the left and draws first; the green square
    // stands behind it at the right and draws later: only the green is masked.
    place(*scene, mask, {0, 1, 1}, -1);
    place(*scene, flat({1, 0, 0}), {-0.6f, 1, 0}, -2);
    place(*scene, flat({0, 1, 0}), {0.6f, 1, 0}, 0);
    const draw::Image image = frame("mask");
    EXPECT_GT(at(image, -0.3f, 1).r, 250);  // red under the mask, drawn before it
    EXPECT_EQ(at(image, 0.3f, 1).a, 0);     // green under the mask, drawn after it: hidden
    EXPECT_GT(at(image, 0.9f, 1).g, 250);   // green beside the mask
    EXPECT_EQ(at(image, 0, 1).a, 0);        // the mask itself shows nothing
}

TEST_F(RenderTest, HiddenNodesAndBackFacesAreNotDrawnButDoubleSidedBacksAre) {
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

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(RenderTest, AModelPictureIsDecodedAndDrawnTheRightWayUp) {
    // A 2 x 2 picture: red on the top row, blue on the bottom.
    draw::Image picture{2, 2, false, {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255}};
    const auto file = std::filesystem::path(testing::TempDir()) / "pelorix-picture.png";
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
    const auto stage = std::filesystem::path(testing::TempDir()) / "pelorix-stagerender";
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

// Every shipped pet in its idle pose: a picture with a body in it, and nothing cut off at its edges.
TEST(StageRenderTest, EveryShippedPetIsDrawnWholeInItsIdlePose) {
    const std::filesystem::path stage = std::filesystem::path(PELORIX_SOURCE_DIR) / "resources/stage";
    const auto out = std::filesystem::path(testing::TempDir()) / "pelorix-shipped-pet.png";
    for (const char* pet : {"fox", "dragon_hatchling", "dragon_young", "dragon_adult", "dragon_elder"}) {
        const std::string command = std::string("\"") + PELORIX_STAGERENDER + "\" \"" + stage.string() + "\" " +
                                    pet + " --size 200x200 --out \"" + out.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << pet;
        const auto image = gl::PngCodec::decode(fileBytes(out));
        ASSERT_TRUE(image) << pet;
        int covered = 0, edge = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                const bool opaque = probe(*image, x, y).a > 0;
                covered += opaque;
                if (opaque && (x == 0 || y == 0 || x == image->width - 1 || y == image->height - 1)) ++edge;
            }
        EXPECT_GT(covered, image->width * image->height / 10) << pet << " is nearly empty";
        EXPECT_EQ(edge, 0) << pet << " is cut off at the picture's edge";
    }
    std::filesystem::remove(out);
}
#endif

TEST(PngCodecTest, RefusesBytesThatAreNoPicture) {
    const std::vector<std::uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(gl::PngCodec::decode(junk));
    EXPECT_FALSE(gl::PngCodec::decode({}));
}

TEST(PngCodecTest, WritesPremultipliedPixelsAsStraightAlpha) {
    draw::Image image{1, 1, true, {64, 0, 0, 128}};
    const auto file = std::filesystem::path(testing::TempDir()) / "pelorix-straight.png";
    ASSERT_TRUE(gl::PngCodec::write(file, image));
    const auto back = gl::PngCodec::decode(fileBytes(file));
    std::filesystem::remove(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, (std::vector<std::uint8_t>{128, 0, 0, 128}));
}

} // namespace
