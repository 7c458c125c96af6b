// The stage-up show's costs on the desktop: one overlay frame (stepping the particle sky and painting
// it over a whole 1920 × 1080 screen, as the window does each frame) through a full show's timeline,
// and making a chirp the first time it is asked for (synthesis and reading its samples), against
// one display frame (16.7 ms).
#include "Quick.h"
#include "pet/StageUpOverlay.h"
#include "pet/qt/OverlayWindow.h"
#include "pet/qt/QtPetSound.h"
#include "petlife/Chirp.h"
#include "petlife/Vitals.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>

namespace {

using namespace pelorix;

QGuiApplication& app() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_pet_showtime";
    static char* argv[] = {name, nullptr};
    // Made once and never destroyed: a static application would be destroyed after the libraries'
    // own exit routines (the web engine's among them), which then touch what is already gone.
    static auto* instance = new QGuiApplication(argc, argv);
    return *instance;
}

// Runs a whole show with a swap (9.8 s at 60 frames a second) and times each frame.
void BM_OverlayFrameThroughAShow(benchmark::State& state) {
    app();
    double worst = 0, total = 0;
    long frames = 0, late = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        std::multimap<double, std::function<void()>> due;
        double now = 0;
        auto owned = std::make_unique<OverlayWindow>(WorldPoint{960, 900}, 1.0, 5);
        OverlayWindow* window = owned.get();
        StageUpOverlay overlay([&](double s, std::function<void()> f) { due.emplace(now + s, std::move(f)); },
                               std::move(owned), StageUpOverlay::palette("fox"), false, 10.5, 5);
        // The show's arrival side, timed as it plays after a swap (arrival at 3.0 s).
        const WorldRect pet{870, 900, 180, 180};
        overlay.glow(pet, 1.8);
        const auto timeline = StageShow::timeline(true, false);
        due.emplace(3.0 + timeline.confetti, [&] { overlay.confetti({960, 999}); });
        for (std::size_t i = 0; i < timeline.fireworks.size(); ++i)
            due.emplace(3.0 + timeline.fireworks[i], [&, i] { overlay.firework(int(i), 9); });
        due.emplace(3.0 + timeline.fade, [&] { overlay.fade(timeline.fadeSeconds); });
        QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        while (!overlay.closed()) {
            now += 1.0 / 60;
            while (!due.empty() && due.begin()->first <= now) {
                auto f = std::move(due.begin()->second);
                due.erase(due.begin());
                f();
            }
            if (overlay.closed()) break;
            const auto start = std::chrono::steady_clock::now();
            const_cast<OverlaySky&>(window->sky()).step(1.0 / 60);
            QPainter painter(&screen);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(screen.rect(), Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            window->render(painter);
            painter.end();
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, spent);
            if (spent > 1.0 / 60) ++late;
            total += spent;
            ++frames;
            peak = std::max(peak, window->sky().live());
        }
        benchmark::DoNotOptimize(now);
        state.counters["show_s"] = now;
    }
    state.counters["frame_ms_mean"] = 1000 * total / double(std::max(frames, 1L));
    state.counters["frame_ms_worst"] = 1000 * worst;
    state.counters["particles_peak"] = double(peak);
    state.counters["frames_over_16ms"] = double(late);
}
BENCHMARK(BM_OverlayFrameThroughAShow)->Iterations(benchQuick::iterations(2))->Unit(benchmark::kMillisecond);

// A chirp asked for the first time: synthesised, then read into the samples the audio sink takes.
void BM_ChirpFirstRequest(benchmark::State& state) {
    const std::string name(Chirp::names[std::size_t(state.range(0))]);
    for (auto _ : state) {
        auto wav = Chirp::wav(name, 1);
        auto pcm = QtPetSounds::pcm(*wav);
        benchmark::DoNotOptimize(pcm);
    }
    state.SetLabel(name);
}
BENCHMARK(BM_ChirpFirstRequest)->DenseRange(0, int(Chirp::names.size()) - 1)->Unit(benchmark::kMillisecond);

} // namespace
