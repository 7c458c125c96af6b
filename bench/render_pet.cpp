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
#include "desktop/EglContext.h"
#include "draw/NativeScene.h"
#include "gl/GlRenderer.h"
#include "ShippedPet.h"
#include "gl/PngCodec.h"
#include "model/GLTFModel.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <cstdlib>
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

using benchShipped::load;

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

// ---- A frame's passes, as an awake pet's frame makes them ----
//
// The scene drawn into the renderer's target, the scene kept (a copy, colours and depth, for frames
// of effects alone), and the frame put on a window of the target's size through the smoothing pass
// (the window cleared whole, the pass as far as the pet's drawing reaches).
// Each pass is finished before the next starts and timed by the processor time of the whole
// process: llvmpipe shades fragments on raster threads of its own, which the main thread's time
// leaves out ("main ms" is that thread's share, where vertices and skinning run). Where the driver
// counts them (desktop GL with GL_ARB_pipeline_statistics_query), each pass also reports its vertex
// and fragment shader invocations; "covered" is the pixels the pet's picture covers.

constexpr GLenum vertexInvocations = 0x82F0;   // GL_VERTEX_SHADER_INVOCATIONS_ARB
constexpr GLenum fragmentInvocations = 0x82F4; // GL_FRAGMENT_SHADER_INVOCATIONS_ARB

// A desktop GL context of its own: OpenGL ES has no pipeline statistics. The renderer's shading
// language and calls are the part both share, and the rasterizer is the same.
struct DesktopContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    bool counts = false;

    bool make() {
        const auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getDisplay) return false;
        display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
        if (!eglBindAPI(EGL_OPENGL_API)) return false;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) return false;
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
        if (context == EGL_NO_CONTEXT) return false;
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return false;
        GLint extensions = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
        for (GLint i = 0; i < extensions; ++i)
            if (std::string_view(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)))) ==
                "GL_ARB_pipeline_statistics_query")
                counts = true;
        return true;
    }
    ~DesktopContext() {
        if (display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    }
};

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct PassFigures {
    double ms = 0, mainMs = 0, vertices = 0, fragments = 0;
};

// Runs one pass to its end and adds what it cost.
template <class Pass>
void measure(PassFigures& into, bool counts, Pass&& pass) {
    GLuint queries[2] = {0, 0};
    if (counts) {
        glGenQueries(2, queries);
        glBeginQuery(vertexInvocations, queries[0]);
    }
    glFinish();
    const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID), own = seconds(CLOCK_THREAD_CPUTIME_ID);
    if (counts) {
        glEndQuery(vertexInvocations);
        glBeginQuery(vertexInvocations, queries[0]);
        glBeginQuery(fragmentInvocations, queries[1]);
    }
    pass();
    glFinish();
    into.ms += (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) * 1e3;
    into.mainMs += (seconds(CLOCK_THREAD_CPUTIME_ID) - own) * 1e3;
    if (counts) {
        glEndQuery(vertexInvocations);
        glEndQuery(fragmentInvocations);
        GLuint v = 0, f = 0;
        glGetQueryObjectuiv(queries[0], GL_QUERY_RESULT, &v);
        glGetQueryObjectuiv(queries[1], GL_QUERY_RESULT, &f);
        into.vertices += v;
        into.fragments += f;
        glDeleteQueries(2, queries);
    }
}

// Arguments: the pet, and the target's width and height (241 x 201 is the standing fox's window).
void framePasses(benchmark::State& state) {
    DesktopContext desktop;
    if (!desktop.make()) {
        state.SkipWithError("no desktop GL context");
        return;
    }
    auto r = gl::GlRenderer::make();
    if (!r) {
        state.SkipWithError(r.problem().text.c_str());
        return;
    }
    Stage stage;
    stage.renderer = std::move(*r);
    const int width = int(state.range(1)), height = int(state.range(2));
    if (!stage.renderer->resize(width, height)) {
        state.SkipWithError("no target");
        return;
    }
    const std::string pet = pets[state.range(0)];
    stage.model = load(pet);
    stage.walk = stage.model ? stage.model->clip("walk") : nullptr;
    if (!stage.walk) {
        state.SkipWithError("no walk clip");
        return;
    }
    stage.built.emplace(*stage.model, nullptr, nullptr, gl::PngCodec::decode);
    stage.scene.addChild(std::move(stage.built->ownedRoot));
    light(stage.scene);
    const auto bounds = stage.model->bounds(stage.walk, 0);
    if (!bounds) {
        state.SkipWithError("no bounds");
        return;
    }
    // Framed as the pet's window frames it: the pet's height filling most of the window's.
    const Vec3f lo = bounds->min, hi = bounds->max;
    const double aspect = double(width) / double(height);
    const double halfHeight = std::max(double(hi.y - lo.y), double(hi.x - lo.x) / aspect) * 0.55;
    auto cameraNode = std::make_unique<draw::Node>();
    cameraNode->camera = draw::Camera{halfHeight, 1, double(hi.z - lo.z) + 20};
    cameraNode->setPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, hi.z + 10});
    stage.camera = stage.scene.addChild(std::move(cameraNode));
    stage.warm();

    GLuint window = 0, windowColour = 0;
    glGenRenderbuffers(1, &windowColour);
    glBindRenderbuffer(GL_RENDERBUFFER, windowColour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &window);
    glBindFramebuffer(GL_FRAMEBUFFER, window);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, windowColour);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    PassFigures scene, keep, present;
    std::int64_t frames = 0;
    for (auto _ : state) {
        measure(scene, desktop.counts, [&] { stage.step(); });
        measure(keep, desktop.counts, [&] { stage.renderer->keepScene(false); });
        measure(present, desktop.counts, [&] {
            // As the window is: cleared whole, then the frame copied where the pet is drawn.
            glBindFramebuffer(GL_FRAMEBUFFER, window);
            glViewport(0, 0, width, height);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            stage.renderer->copyTo(window, 0, 0, true);
        });
        ++frames;
    }
    const draw::Image shown = stage.renderer->read();
    std::int64_t covered = 0;
    for (std::size_t i = 3; i < shown.pixels.size(); i += 4)
        covered += shown.pixels[i] > 0;
    const double n = double(std::max<std::int64_t>(frames, 1));
    const auto report = [&](const char* name, const PassFigures& p) {
        state.counters[std::string(name) + " ms"] = p.ms / n;
        state.counters[std::string(name) + " main ms"] = p.mainMs / n;
        if (desktop.counts) {
            state.counters[std::string(name) + " vertices"] = p.vertices / n;
            state.counters[std::string(name) + " fragments"] = p.fragments / n;
        }
    };
    report("scene", scene);
    report("keep", keep);
    report("present", present);
    state.counters["pixels"] = double(width) * double(height);
    state.counters["covered"] = double(covered);
    state.SetLabel(pet + (desktop.counts ? "" : ", no shader counts"));
    glDeleteFramebuffers(1, &window);
    glDeleteRenderbuffers(1, &windowColour);
    stage.renderer.reset();
}

BENCHMARK(framePasses)
    ->ArgNames({"pet", "width", "height"})
    ->Args({0, 241, 201})
    ->Args({0, 400, 400})
    ->Args({1, 400, 400})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
