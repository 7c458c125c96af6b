// One frame of a shipped pet walking, drawn at 400 x 400 as the native stage draws it: posed by its
// walk clip, lit by the stage's lights, drawn and read back whole (drawPet), or drawn and only
// picked under the pointer (pickPet). The frame budget at 60 Hz is 16.7 ms.
//
// The first argument is the pet (0 the fox, 1 the elder dragon), the second the sample count asked
// (-1 the renderer's own choice for the driver). Under llvmpipe the wall time is the figure that
// counts: the rasterizer draws on threads of its own, so the CPU time of this thread says little.
// A frame like the last one should not allocate: the "allocations" counter gives the heap calls
// render() makes per frame on this thread (the GL driver's own C allocations are not seen).
//
// Milliseconds a frame under llvmpipe (LLVM 15, 8 threads), the least of nine runs on a shared
// machine, before and after the renderer chose its sample count by the driver (none with edge
// smoothing on a software rasterizer) and learnt to pick without reading the whole frame:
//
//                                          fox before  fox after  dragon before  dragon after
//   drawPet, the renderer's own choice        49 (4)     14 (0)       186 (4)       34 (0)
//   drawPet, 4 samples                        41         40           125           73
//   drawPet, no samples                       15         18 *          40           32 *
//   pickPet, the renderer's own choice        41         16           158           31
//   allocations a frame                       13          0            13            0
//
// (*) smoothed; before, the edges were staircases.
#include "draw/NativeScene.h"
#include "model/GLTFModel.h"
#include "platform/gl/EglContext.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/PngCodec.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>

namespace {
std::atomic<bool> counting{false};
std::atomic<std::int64_t> heapCalls{0};
} // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) heapCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The replaced new takes its memory from malloc, so free is the matching release; GCC cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

using namespace pelorix;

namespace {

constexpr int side = 400;
const char* const pets[] = {"fox", "dragon_elder"};

std::optional<GLTFModel> load(const std::string& pet) {
    const std::string path =
        std::string(PELORIX_SOURCE_DIR) + "/resources/stage/assets/" + pet + "/" + pet + ".glb";
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto model = GLTFModel::fromGLB(bytes);
    if (!model) return std::nullopt;
    return std::move(*model);
}

// The native stage's lights: a key light from the upper left front and a sky-and-ground hemisphere.
void light(draw::Node& scene) {
    const float unit = float(1000 / M_PI);
    const struct {
        draw::Light::Kind kind;
        Vec3f colour;
        float intensity;
        Quatf turn;
    } lamps[] = {
        {draw::Light::Kind::directional, {1, 1, 1}, 2.2f * unit, Quatf::axisAngle({1, 1, 0}, -0.6f)},
        {draw::Light::Kind::ambient, {0.6f, 0.58f, 0.57f}, 1.8f * unit, {}},
        {draw::Light::Kind::directional,
         {0.4f, 0.42f, 0.43f},
         1.8f * unit,
         Quatf::axisAngle({1, 0, 0}, -1.5708f)},
        {draw::Light::Kind::directional,
         {0.4f, 0.42f, 0.43f},
         -1.8f * unit,
         Quatf::axisAngle({1, 0, 0}, 1.5708f)},
    };
    for (const auto& l : lamps) {
        auto node = std::make_unique<draw::Node>();
        node->light = draw::Light{l.kind, l.colour, l.intensity};
        node->setOrientation(l.turn);
        scene.addChild(std::move(node));
    }
}

struct Stage {
    std::unique_ptr<gl::EglContext> context;
    std::unique_ptr<gl::GlRenderer> renderer;
    std::optional<GLTFModel> model;
    const GLTFModel::Clip* walk = nullptr;
    std::optional<NativeScene> built;
    draw::Node scene;
    draw::Node* camera = nullptr;
    double t = 0;
    int frames = 0;
    std::int64_t warmUp = 0;

    // The first frames upload the model and fill the kept lists; the counter starts after them.
    void warm() {
        step();
        step();
        warmUp = heapCalls.load();
    }

    // Empty when it could be set up, else why not.
    std::string setUp(benchmark::State& state) {
        auto c = gl::EglContext::make();
        if (!c) return c.problem().text;
        context = std::move(*c);
        auto r = gl::GlRenderer::make();
        if (!r) return r.problem().text;
        renderer = std::move(*r);
        const int samples = int(state.range(1));
        if (!(samples < 0 ? renderer->resize(side, side) : renderer->resize(side, side, samples)))
            return "no target";
        const std::string pet = pets[state.range(0)];
        model = load(pet);
        if (!model) return pet + ": no model";
        walk = model->clip("walk");
        if (!walk) return pet + ": no walk clip";
        built.emplace(*model, nullptr, nullptr, gl::PngCodec::decode);
        scene.addChild(std::move(built->ownedRoot));
        light(scene);
        // Framed once on the first walking pose, as a window of fixed size shows the pet.
        const auto bounds = model->bounds(walk, 0);
        if (!bounds) return pet + ": no bounds";
        const Vec3f lo = bounds->min, hi = bounds->max;
        const double halfHeight = std::max(hi.y - lo.y, hi.x - lo.x) * 0.6;
        auto cameraNode = std::make_unique<draw::Node>();
        cameraNode->camera = draw::Camera{halfHeight, 1, double(hi.z - lo.z) + 20};
        cameraNode->setPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, hi.z + 10});
        camera = scene.addChild(std::move(cameraNode));
        heapCalls = 0;
        warm();
        return "";
    }

    void step() {
        t += 1.0 / 60;
        const std::vector<Mat4f> pose = model->local(walk, std::fmod(t, std::max(walk->length, 1e-3)));
        for (std::size_t i = 0; i < built->nodes.size() && i < pose.size(); ++i)
            built->nodes[i]->setTransform(pose[i]);
        counting = true;
        renderer->render(scene, *camera);
        counting = false;
        ++frames;
    }

    void label(benchmark::State& state) {
        state.counters["samples"] = renderer->samples();
        state.counters["allocations"] =
            double(heapCalls.exchange(0) - warmUp) / double(std::max(frames - 2, 1));
        state.SetLabel(std::string(pets[state.range(0)]) + ", " + context->renderer());
    }
};

// A frame drawn and read back whole, as a picture for the screen.
void drawPet(benchmark::State& state) {
    Stage stage;
    if (const std::string why = stage.setUp(state); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        stage.step();
        const draw::Image image = stage.renderer->read();
        benchmark::DoNotOptimize(image.pixels.data());
    }
    stage.label(state);
}

BENCHMARK(drawPet)
    ->ArgNames({"pet", "samples"})
    ->ArgsProduct({{0, 1}, {-1, 0, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A frame drawn for the pick alone: the stage asks whether the pet is under the pointer.
void pickPet(benchmark::State& state) {
    Stage stage;
    if (const std::string why = stage.setUp(state); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        stage.step();
        benchmark::DoNotOptimize(stage.renderer->pick(side / 2.0, side / 2.0, 1));
    }
    stage.label(state);
}

BENCHMARK(pickPet)
    ->ArgNames({"pet", "samples"})
    ->ArgsProduct({{0, 1}, {-1, 0, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
