// One frame of a skinned figure the size of a pet (60 joints, 10,000 vertices) drawn into a
// 400 x 400 target, at the sample count the renderer takes for the driver, and read back, as the
// native stage does every frame. The frame budget at 60 Hz is 16.7 ms. bench_render_pet draws the
// shipped pets themselves.
#include "../tools/gltfwrite/GlbWriter.h"
#include "desktop/EglContext.h"
#include "draw/NativeScene.h"
#include "gl/GlRenderer.h"
#include "gl/PngCodec.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace pelorix;

namespace {

// At least two joints are needed: each vertex is tied to a joint and the next one up, and the step
// between joints divides by jointCount - 1.
constexpr int jointCount = 60;
constexpr int rings = 100, segments = 100; // 10,000 vertices
constexpr float height = 2, radius = 0.3f;

// A tube standing on the origin, bent by a chain of joints spaced evenly up its height.
GLTFModel figure() {
    gltfwrite::Writer w;
    gltfwrite::Primitive p;
    for (int r = 0; r < rings; ++r) {
        const float y = height * float(r) / float(rings - 1);
        // Height measured in joints, 0 to 59. Ring 50 gives 50 / 99 * 59 = 29.8, so joint 29
        // weighs 0.2 and joint 30 weighs 0.8.
        const float along = y / height * float(jointCount - 1);
        // The top ring lands on 59 exactly; held at 58 with a share of 1, it still has a valid
        // upper joint, 59.
        const auto joint = std::uint16_t(std::min(int(along), jointCount - 2));
        const float share = along - float(joint);
        for (int s = 0; s < segments; ++s) {
            const float a = 2 * float(M_PI) * float(s) / float(segments);
            p.positions.insert(p.positions.end(), {radius * std::cos(a), y, radius * std::sin(a)});
            p.normals.insert(p.normals.end(), {std::cos(a), 0, std::sin(a)});
            p.joints.insert(p.joints.end(), {joint, std::uint16_t(joint + 1), 0, 0});
            p.weights.insert(p.weights.end(), {1 - share, share, 0, 0});
        }
    }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The modulo closes the tube: after segment 99 comes segment 0 of the same ring, not
            // the first vertex of the next.
            const auto a = std::uint32_t(r * segments + s), b = std::uint32_t(r * segments + (s + 1) % segments);
            const auto c = a + segments, d = b + segments;
            // Both triangles wind counter-clockwise seen from outside, agreeing with the outward
            // normals.
            p.indices.insert(p.indices.end(), {a, c, b, b, c, d});
        }
    p.material = 0;
    w.addMaterial({.name = "fur", .baseColor = {0.9f, 0.45f, 0.15f, 1}, .metallic = 0, .roughness = 0.8f});
    w.addMesh({"body", {p}});
    const float step = height / float(jointCount - 1);
    std::vector<float> inverseBind;
    std::vector<int> joints;
    for (int j = 0; j < jointCount; ++j) {
        // Translations are relative to the parent, so one step each puts joint j at height step *
        // j.
        gltfwrite::Node node{.name = "bone" + std::to_string(j), .translation = {{0, j == 0 ? 0 : step, 0}}};
        if (j + 1 < jointCount) node.children.push_back(j + 1);
        w.addNode(node);
        // Column-major, the translation last: it undoes the joint's rest height, so the unbent
        // chain leaves the vertices where they were written.
        const float inv[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -step * float(j), 0, 1};
        inverseBind.insert(inverseBind.end(), inv, inv + 16);
        joints.push_back(j);
    }
    // Added after the bones, so that node numbers 0 to 59 match the joint numbers that the skin
    // and drawFigure use.
    w.addNode({.name = "body", .mesh = 0, .skin = 0});
    w.addSkin({joints, inverseBind});
    auto model = GLTFModel::fromGLB(w.glb());
    return std::move(*model);
}

void drawFigure(benchmark::State& state) {
    // Declared before the renderer, so it is destroyed after it.
    auto context = gl::EglContext::make();
    if (!context) {
        state.SkipWithError(context.problem().text.c_str());
        return;
    }
    auto renderer = gl::GlRenderer::make();
    if (!renderer || !(*renderer)->resize(400, 400)) {
        state.SkipWithError("no renderer");
        return;
    }
    const GLTFModel model = figure();
    NativeScene built(model, nullptr, nullptr, gl::PngCodec::decode);
    draw::Node scene;
    scene.addChild(std::move(built.ownedRoot));
    auto cameraNode = std::make_unique<draw::Node>();
    // Half the view's height is 1.3; centred on y = 1 it spans -0.3 to 2.3, leaving a margin
    // around the tube.
    cameraNode->camera = draw::Camera{1.3, 1, 100};
    cameraNode->setPosition({0, 1, 10});
    draw::Node* camera = scene.addChild(std::move(cameraNode));
    auto key = std::make_unique<draw::Node>();
    key->light = draw::Light{draw::Light::Kind::directional, {1, 1, 1}, 700};
    key->setOrientation(Quatf::axisAngle({1, 1, 0}, -0.5f));
    scene.addChild(std::move(key));
    auto fill = std::make_unique<draw::Node>();
    fill->light = draw::Light{draw::Light::Kind::ambient, {1, 1, 1}, 340};
    scene.addChild(std::move(fill));

    double t = 0;
    std::size_t covered = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        // Joint 0 stays still to keep the foot in place. The turns add up along the chain, so a
        // small angle per joint bends the whole tube.
        for (int j = 1; j < jointCount; ++j)
            built.nodes[std::size_t(j)]->setOrientation(
                Quatf::axisAngle({0, 0, 1}, 0.03f * float(std::sin(t * 2 + j * 0.1))));
        (*renderer)->render(scene, *camera);
        const draw::Image image = (*renderer)->read();
        // Bytes in the picture, not the area the figure fills; the label divides by four bytes a
        // pixel.
        covered = image.pixels.size();
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.counters["samples"] = (*renderer)->samples();
    state.SetLabel((*context)->renderer() + ", " + std::to_string(covered / 4) + " pixels");
}

BENCHMARK(drawFigure)->Unit(benchmark::kMillisecond);

} // namespace
