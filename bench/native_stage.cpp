// The native stage with the in-process brain and the shipped fox in a 400 × 400 pet window: the
// cost of one frame of the walking fox (brain step, frame record, animation step, draw, present),
// how many frames a minute the sleeping fox is drawn rather than held, where a sleeping minute's
// processor time goes (the brain's frames, the pose and hold check, the draw, the present), the
// steps of the pet's start up to its first frame, and the peak memory of a process holding the stage. With an X display (run under xvfb-run for Mesa's software renderer)
// frames are presented in a window; without one they are drawn off screen.
//
//   xvfb-run -a bench_native_stage                                   all three
//   xvfb-run -a bench_native_stage --benchmark_filter=PeakMemory     the memory alone, as it
//                                                                    counts the whole process
#include "desktop/HeadlessSurface.h"
#include "gl/GlRenderer.h"
#include "gl/GlRenderer.h"
#include "native/FrameHold.h"
#include "native/NativeBrainLink.h"
#include "native/NativeStage.h"
#include "native/StageTasks.h"
#include "platform/JSONText.h"
#include "platform/paint/QtCanvas.h"
#include "Quick.h"
#include "scene/NativeEffectsLayer.h"
#include "stagewindow/NativeStageView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace pelorix;

namespace {

using nlohmann::json;

bool hasDisplay() { return std::getenv("DISPLAY") != nullptr; }

QGuiApplication* application() {
    if (!hasDisplay()) return nullptr;
    static int argc = 1;
    static char name[] = "bench_native_stage";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Made once and never destroyed: a static application would be destroyed after the libraries'
    // own exit routines (the web engine's among them), which then touch what is already gone.
    static auto* app = new QGuiApplication(argc, argv);
    return app;
}

// The peak resident memory of this process, in megabytes (VmHWM).
double peakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// Processor time of the whole process (the software rasterizer's threads included), in milliseconds.
double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// The stage's surface with the processor time of its draws and presents counted: from begin() to
// present() the renderer draws the scene (waited for, as the rasterizer would otherwise draw it
// during the present), present() smooths it into the window and swaps.
struct TimedSurface final : native::StageSurface {
    std::unique_ptr<native::StageSurface> inner;
    double begun = 0, drawMs = 0, presentMs = 0;
    // Wall-clock milliseconds of the first begin() (the renderer made: its shaders compiled), the
    // first draw and the first present.
    double firstBeginMs = -1, firstDrawMs = -1, firstPresentMs = -1;
    std::chrono::steady_clock::time_point wallBegun;

    bool inWindow() const override { return inner->inWindow(); }
    double refreshRate() const override { return inner->refreshRate(); }
    int largestSide() const override { return inner->largestSide(); }
    void makeLink(std::function<void(double)> tick) override { inner->makeLink(std::move(tick)); }
    bool hasLink() const override { return inner->hasLink(); }
    void runLink(const native::LinkRange& range) override { inner->runLink(range); }
    void pauseLink() override { inner->pauseLink(); }
    void dropLink() override { inner->dropLink(); }
    gl::GlRenderer* begin() override {
        const auto start = std::chrono::steady_clock::now();
        gl::GlRenderer* r = inner->begin();
        wallBegun = std::chrono::steady_clock::now();
        if (firstBeginMs < 0) firstBeginMs = std::chrono::duration<double, std::milli>(wallBegun - start).count();
        begun = processMs();
        return r;
    }
    bool present(gl::GlRenderer& renderer, const std::optional<WorldRect>& frame, native::PixelSize pixels,
                 native::PixelPoint at) override {
        glFinish();
        const auto wallStart = std::chrono::steady_clock::now();
        const double start = processMs();
        drawMs += start - begun;
        const bool shown = inner->present(renderer, frame, pixels, at);
        presentMs += processMs() - start;
        if (shown && firstPresentMs < 0) {
            firstDrawMs = std::chrono::duration<double, std::milli>(wallStart - wallBegun).count();
            firstPresentMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
        }
        return shown;
    }
    void moveView(const WorldRect& frame) override { inner->moveView(frame); }
};

// A pet as the app makes one: the stage in its surface, driven by the brain link, on a clock of its
// own that the benchmark advances frame by frame.
struct Pet {
    native::ManualTasks tasks;
    double clock = 0;
    std::unique_ptr<NativeStage> stage;
    std::unique_ptr<NativeBrainLink> link;
    native::NativeStageView* view = nullptr;
    TimedSurface* timed = nullptr;
    bool windowed = false;
    // With the effects layer the app gives its stage: a sleeping pet's letters rise and are drawn.
    bool effects = false;

    bool make() {
        const NativeStage::Size size{400, 400};
        stage = std::make_unique<NativeStage>(size, 1, tasks, [this] { return clock; });
        auto surface = std::make_unique<TimedSurface>();
        timed = surface.get();
        if (application()) {
            if (auto made = native::NativeStageView::make(size, [this] { return clock; })) {
                view = made.get();
                surface->inner = std::move(made);
                windowed = true;
            }
        }
        if (!windowed) {
            auto made = native::HeadlessSurface::make();
            if (!made) return false;
            surface->inner = std::move(*made);
        }
        stage->setSurface(std::move(surface));
        if (effects && application())
            stage->setEffects(std::make_unique<scene::NativeEffectsLayer>(std::make_unique<paint::QtCanvas>()));
        link = std::make_unique<NativeBrainLink>(*stage, std::string(PELORIX_SOURCE_DIR) + "/resources/stage", "en",
                                                 tasks, [this] { return clock; });
        link->random = Brain::seeded(5);
        link->load();
        tasks.run();
        const double width = 2560, height = 1440;
        stage->setPage(WorldRect{0, 0, width, height});
        send({{"t", "init"}, {"v", 1}, {"mode", "show"}, {"debug", false}, {"petHeight", 200}, {"character", "fox"},
              {"x", width / 2}, {"y", height - 40}, {"facing", -1}});
        send({{"t", "world"},
              {"displays",
               {{{"id", 1}, {"x", 0}, {"y", 0}, {"w", width}, {"h", height}, {"vx", 0}, {"vy", 0}, {"vw", width},
                 {"vh", height}, {"scale", 1}, {"clock", "none"}}}}});
        send({{"t", "state"}, {"state", "active"}, {"lowPower", false}, {"thermal", false}});
        tasks.run();
        if (!link->brain()) return false;
        if (view) {
            view->window()->setFlags(Qt::FramelessWindowHint | Qt::Tool);
            view->window()->show();
            for (int i = 0; i < 200 && !view->window()->isExposed(); ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        for (int i = 0; i < 30; ++i)
            frame(1.0 / 60);
        return true;
    }
    void send(const json& value) { link->send(JSONText::writeJson(value).value()); }
    void frame(double dt) {
        clock += dt;
        stage->draw(clock);
        tasks.run();
        if (view) QCoreApplication::processEvents();
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void WalkingFoxFrame(benchmark::State& state) {
    Pet pet;
    if (!pet.make()) {
        state.SkipWithError("no GL context or no engine");
        return;
    }
    double target = 2560 * 0.25;
    std::vector<double> took;
    for (auto _ : state) {
        if (!pet.link->lastFrame()->place.walking) {
            // To and fro across the screen, so that every frame walks.
            target = target < 1280 ? 2560 * 0.75 : 2560 * 0.25;
            pet.send({{"t", "walk"}, {"x", target}});
        }
        const auto start = std::chrono::steady_clock::now();
        pet.frame(1.0 / 60);
        took.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_ms"] = median(took);
    state.counters["budget_ms"] = 1000.0 / 60;
    state.SetLabel(pet.windowed ? "presented in a window" : "off screen");
}
BENCHMARK(WalkingFoxFrame)->Unit(benchmark::kMillisecond)->Iterations(benchQuick::iterations(300));

// A pet asleep with the user present, settled into its sleep before anything is counted.
bool settledAsleep(Pet& pet) {
    if (!pet.make()) return false;
    pet.link->brain()->asleep(true, true);
    pet.send({{"t", "state"}, {"state", "asleepPresent"}, {"lowPower", false}, {"thermal", false}});
    pet.stage->show(PetState::asleepPresent, false);
    for (int i = 0; i < 90; ++i)
        pet.frame(1.0 / 30);
    return true;
}

void SleepingFoxFramesPerMinute(benchmark::State& state) {
    Pet pet;
    if (!settledAsleep(pet)) {
        state.SkipWithError("no GL context or no engine");
        return;
    }
    double drawn = 0, held = 0;
    for (auto _ : state) {
        const auto d0 = pet.stage->frames().drawn(), h0 = pet.stage->frames().held();
        // One minute at the sleeping pet's 30 frames a second.
        for (int i = 0; i < benchQuick::loops(30 * 60); ++i)
            pet.frame(1.0 / 30);
        drawn = double(pet.stage->frames().drawn() - d0);
        held = double(pet.stage->frames().held() - h0);
    }
    state.counters["drawn_per_minute"] = drawn;
    state.counters["held_per_minute"] = held;
    state.SetLabel(pet.windowed ? "presented in a window" : "off screen");
}
BENCHMARK(SleepingFoxFramesPerMinute)->Unit(benchmark::kMillisecond)->Iterations(1);

// A sleeping minute's processor time by where it goes, in milliseconds per second of the pet's life
// (so 10 is one hundredth of a core): the brain's frames (the record made and applied), the rest of
// each tick (pose, body, hold check), the draw of the frames not held, and their present. The
// desktop's own share (the X server, the compositor) is not counted. Argument 1: with the app's
// effects layer, so that the letters rising from the sleeping pet are drawn as in the app.
void SleepingFoxCost(benchmark::State& state) {
    Pet pet;
    pet.effects = state.range(0) == 1;
    if (!settledAsleep(pet)) {
        state.SkipWithError("no GL context or no engine");
        return;
    }
    double engineMs = 0;
    auto engineFrame = pet.stage->onFrame;
    pet.stage->onFrame = [&engineMs, engineFrame](double t) {
        const double start = processMs();
        if (engineFrame) engineFrame(t);
        engineMs += processMs() - start;
    };
    const int seconds = benchQuick::on() ? 1 : 60;
    double total = 0, drawn = 0, scenes = 0;
    for (auto _ : state) {
        const auto d0 = pet.stage->frames().drawn(), s0 = pet.stage->frames().scenes();
        pet.timed->drawMs = pet.timed->presentMs = 0;
        engineMs = 0;
        const double start = processMs();
        for (int i = 0; i < seconds * 30; ++i)
            pet.frame(1.0 / 30);
        total = processMs() - start;
        drawn = double(pet.stage->frames().drawn() - d0);
        scenes = double(pet.stage->frames().scenes() - s0);
    }
    const double s = seconds;
    // Frames drawn whose scene was drawn too; the others drew only the effects over the kept scene.
    state.counters["scenes_per_s"] = scenes / s;
    state.counters["drawn_per_s"] = drawn / s;
    state.counters["all_ms_per_s"] = total / s;
    state.counters["engine_ms_per_s"] = engineMs / s;
    state.counters["draw_ms_per_s"] = pet.timed->drawMs / s;
    state.counters["present_ms_per_s"] = pet.timed->presentMs / s;
    state.counters["rest_ms_per_s"] = (total - engineMs - pet.timed->drawMs - pet.timed->presentMs) / s;
    state.SetLabel(std::string(pet.windowed ? "presented in a window" : "off screen") +
                   (pet.effects ? ", with its letters" : ""));
}
BENCHMARK(SleepingFoxCost)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

// The pet's start as the app makes it, step by step on the wall clock, in milliseconds: the window
// with its GL context, the character's files read and its model read and built into the scene, the
// brain made from the stage folder, the renderer made (its shaders compiled), the first frame drawn
// (the rasterizer builds its shader code for the frame's states here) and presented. The app starts
// this at the end of its splash; the figures say what could be done while the splash shows.
void FoxFirstFrame(benchmark::State& state) {
    if (!application()) {
        state.SkipWithError("no display");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    double window = 0, model = 0, engine = 0, renderer = 0, draw = 0, present = 0, total = 0;
    for (auto _ : state) {
        native::ManualTasks tasks;
        double clock = 0;
        const auto start = Clock::now();
        const NativeStage::Size size{400, 400};
        auto stage = std::make_unique<NativeStage>(size, 1, tasks, [&clock] { return clock; });
        auto view = native::NativeStageView::make(size, [&clock] { return clock; });
        if (!view) {
            state.SkipWithError("no GL context");
            return;
        }
        QWindow* w = view->window();
        auto surface = std::make_unique<TimedSurface>();
        TimedSurface* timed = surface.get();
        surface->inner = std::move(view);
        stage->setSurface(std::move(surface));
        w->setFlags(Qt::FramelessWindowHint | Qt::Tool);
        w->show();
        for (int i = 0; i < 200 && !w->isExposed(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const auto shown = Clock::now();
        NativeBrainLink link(*stage, std::string(PELORIX_SOURCE_DIR) + "/resources/stage", "en", tasks,
                             [&clock] { return clock; });
        link.random = Brain::seeded(5);
        Clock::time_point read;
        link.prepare = [&read](Brain::StageSetup&) { read = Clock::now(); };
        link.load();
        tasks.run();
        const double width = 2560, height = 1440;
        stage->setPage(WorldRect{0, 0, width, height});
        const auto send = [&link](const json& value) { link.send(JSONText::writeJson(value).value()); };
        send({{"t", "init"}, {"v", 1}, {"mode", "show"}, {"debug", false}, {"petHeight", 200}, {"character", "fox"},
              {"x", width / 2}, {"y", height - 40}, {"facing", -1}});
        tasks.run();
        for (int i = 0; i < 30 && timed->firstPresentMs < 0; ++i) {
            clock += 1.0 / 30;
            stage->draw(clock);
            tasks.run();
            QCoreApplication::processEvents();
        }
        const auto end = Clock::now();
        if (timed->firstPresentMs < 0) {
            state.SkipWithError("no frame presented");
            return;
        }
        window = ms(start, shown);
        model = ms(shown, read);
        renderer = timed->firstBeginMs;
        draw = timed->firstDrawMs;
        present = timed->firstPresentMs;
        total = ms(start, end);
        engine = total - window - model - renderer - draw - present;
    }
    state.counters["1_window_ms"] = window;
    state.counters["2_model_read_ms"] = model;
    state.counters["3_engine_and_rest_ms"] = engine;
    state.counters["4_renderer_ms"] = renderer;
    state.counters["5_first_draw_ms"] = draw;
    state.counters["6_first_present_ms"] = present;
    state.counters["all_ms"] = total;
}
BENCHMARK(FoxFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

void PeakMemory(benchmark::State& state) {
    Pet pet;
    if (!pet.make()) {
        state.SkipWithError("no GL context or no engine");
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < 120; ++i)
            pet.frame(1.0 / 60);
    state.counters["peak_rss_MB"] = peakMegabytes();
    state.counters["aim_MB"] = 120;
    state.SetLabel(pet.windowed ? "presented in a window" : "off screen");
}
BENCHMARK(PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
