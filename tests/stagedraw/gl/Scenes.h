#pragma once
// What the drawing tests share: a headless context and renderer per suite, a scene with a camera
// looking at (0, 1) from the front, small models made with the glTF writer, and pixel probes.
#include "../../../tools/gltfwrite/GlbWriter.h"
#include "desktop/EglContext.h"
#include "draw/NativeScene.h"
#include "draw/Node.h"
#include "gl/GlRenderer.h"
#include "gl/PngCodec.h"
#include "model/GLTFModel.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace pelorix::gltest {

using draw::Node;

constexpr int side = 200;
constexpr float pixelsPerUnit = side / 3.0f; // the camera shows three units across

struct Rgba {
    int r, g, b, a;
};

inline Rgba probe(const draw::Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// The pixel of a world point on the z = 0 plane, for the fixture's camera, centred on (0, 1).
inline Rgba at(const draw::Image& image, float x, float y) {
    return probe(image, int(std::lround(side / 2.0f + x * pixelsPerUnit)),
                 int(std::lround(side / 2.0f - (y - 1) * pixelsPerUnit)));
}

class GlFixture : public testing::Test {
  protected:
    // One context and renderer for a suite; each test sizes the target as it needs.
    static void SetUpTestSuite() {
        auto context = gl::EglContext::make();
        ASSERT_TRUE(context.ok()) << context.problem().text;
        context_ = std::move(*context).release();
        auto renderer = gl::GlRenderer::make();
        ASSERT_TRUE(renderer.ok()) << renderer.problem().text;
        renderer_ = std::move(*renderer).release();
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete context_;
        renderer_ = nullptr;
        context_ = nullptr;
    }

    // A scene root with the camera (looking down -z at (0, 1)) and, when lit, one white light from
    // straight in front.
    void SetUp() override {
        ASSERT_TRUE(renderer_) << "no renderer";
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

    static inline gl::EglContext* context_ = nullptr;
    static inline gl::GlRenderer* renderer_ = nullptr;
    std::unique_ptr<Node> scene;
    Node* camera = nullptr;
};

// A box from (x0, y0) to (x1, y1), one unit deep, its front face at z = 0.5: triangles facing out.
inline gltfwrite::Primitive box(float x0, float y0, float x1, float y1, std::uint16_t joint, int material) {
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
inline GLTFModel figure(gltfwrite::Writer* into = nullptr) {
    gltfwrite::Writer own;
    gltfwrite::Writer& w = into ? *into : own;
    w.addMaterial({.name = "red", .baseColor = {1, 0, 0, 1}, .metallic = 0, .roughness = 1});
    w.addMaterial({.name = "green", .baseColor = {0, 1, 0, 1}, .metallic = 0, .roughness = 1});
    w.addMesh({"body", {box(-0.5f, 0, 0.5f, 1, 0, 0), box(-0.5f, 1, 0.5f, 2, 1, 1)}});
    w.addNode({.name = "hip", .children = {1}});
    w.addNode({.name = "top", .translation = {{0, 1, 0}}});
    w.addNode({.name = "body", .mesh = 0, .skin = 0});
    w.addSkin({{0, 1}, {1,      0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,
                        /**/ 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1}});
    const float s = std::sin(float(M_PI) / 4), c = std::cos(float(M_PI) / 4);
    w.addClip(
        {"bend", {{.node = 1, .path = "rotation", .times = {0, 1}, .values = {0, 0, 0, 1, 0, 0, s, c}}}});
    auto model = GLTFModel::fromGLB(w.glb());
    EXPECT_TRUE(model.ok());
    return std::move(*model);
}

// A unit square in the z = 0 plane of its node, facing +z.
inline std::shared_ptr<draw::Geometry> square(std::shared_ptr<draw::Material> material) {
    auto g = std::make_shared<draw::Geometry>();
    g->source = std::make_shared<const draw::GeometrySource>(
        std::vector<float>{-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0},
        std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0},
        std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    g->material = std::move(material);
    return g;
}

inline std::shared_ptr<draw::Material> flat(Vec3f colour) {
    auto m = std::make_shared<draw::Material>();
    m->lighting = draw::Material::Lighting::constant;
    m->diffuse = colour;
    return m;
}

inline Node* place(Node& parent, std::shared_ptr<draw::Material> material, Vec3f at, int order = 0) {
    auto n = std::make_unique<Node>();
    n->geometry = square(std::move(material));
    n->setPosition(at);
    n->renderingOrder = order;
    return parent.addChild(std::move(n));
}

inline std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace pelorix::gltest
