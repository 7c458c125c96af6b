// What the weather cards' sky costs.
// skyFrame: one frame painted at the Home card's size (382 × 94 points, at one and two pixels per
// point), for every weather at noon and at night, with the picture painter on the CPU; the scene
// graph then only shows the picture as a texture.
// skyWindow: the sky in a window of its own at that size (a rainy sky: 30 frames a second), as the
// app shows it: the process's CPU time (the scene graph's render thread and its GL driver included)
// over a minute with the window shown, then a minute with it hidden. Run it under xvfb-run for
// Mesa's software GL; without a display it runs on the offscreen platform.
//
//   bench_sky --benchmark_filter=skyFrame
//   xvfb-run -a bench_sky --benchmark_filter=skyWindow     (PELORIX_BENCH_QUICK: a moment each way)
#include "Quick.h"
#include "platform/paint/QtCanvas.h"
#include "weather/Sky.h"
#include "weather/sky/SkyView.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>

using namespace pelorix;

namespace {

void gui() {
    static int argc = 1;
    static char name[] = "bench_sky";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty() && qgetenv("DISPLAY").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once and never destroyed, as the other Qt benchmarks do.
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
}

constexpr WeatherKind kinds[] = {WeatherKind::clear, WeatherKind::clouds, WeatherKind::rain,
                                 WeatherKind::snow,  WeatherKind::storm,  WeatherKind::fog};
constexpr const char* kindNames[] = {"clear", "clouds", "rain", "snow", "storm", "fog"};

// state.range(0): the weather; range(1): 1 for night; range(2): pixels per point.
void skyFrame(benchmark::State& state) {
    gui();
    const auto k = std::size_t(state.range(0));
    Sky sky;
    WeatherNow now;
    now.kind = kinds[k];
    now.level = 3;
    sky.now = now;
    sky.light = Light::of(state.range(1) ? 23 : 12.5, 0.35);
    const double w = 382, h = 94, scale = double(state.range(2));
    QImage picture(int(w * scale), int(h * scale), QImage::Format_ARGB32_Premultiplied);
    double t = 100;
    for (auto _ : state) {
        picture.fill(Qt::transparent);
        paint::paintOnto(picture, scale, [&](draw::Painter& p) { sky.draw(p, w, h, t); });
        benchmark::DoNotOptimize(picture.constBits());
        t += 1.0 / 30;
    }
    state.SetLabel(std::string(kindNames[k]) + (state.range(1) ? " night" : " noon") + " x" +
                   std::to_string(state.range(2)));
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU seconds spent while the event loop runs (waiting when it has nothing to do) for a span.
double spend(double seconds) {
    const double before = cpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return cpuSeconds() - before;
}

void skyWindow(benchmark::State& state) {
    gui();
    SkyView::registerType();
    const double span = benchQuick::on() ? 0.2 : 60;
    for (auto _ : state) {
        auto view = std::make_unique<QQuickView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(view->engine());
        component.setData("import QtQuick\nimport Pelorix.Weather\nWeatherScene { kind: \"rain\"; level: 3 }", QUrl());
        auto* sky = qobject_cast<SkyView*>(component.create());
        if (!sky) {
            state.SkipWithError("the sky did not load");
            return;
        }
        view->setContent(QUrl(), nullptr, sky);
        view->resize(382, 94);
        view->show();
        spend(1); // the window comes up and the first frames warm the caches
        const int shownFrom = sky->frames();
        const double shown = spend(span);
        const int shownFrames = sky->frames() - shownFrom;
        view->hide();
        spend(0.5);
        const int hiddenFrom = sky->frames();
        const double hidden = spend(span);
        const int hiddenFrames = sky->frames() - hiddenFrom;
        state.counters["cpu_shown_%"] = 100 * shown / span;
        state.counters["cpu_hidden_%"] = 100 * hidden / span;
        state.counters["frames_shown/s"] = shownFrames / span;
        state.counters["frames_hidden"] = hiddenFrames;
        state.counters["cpu_ms/frame"] = shownFrames > 0 ? 1000 * shown / shownFrames : 0;
    }
    state.SetLabel(QGuiApplication::platformName().toStdString());
}

} // namespace

BENCHMARK(skyFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}, {1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(benchQuick::minTime(0.3));
BENCHMARK(skyWindow)->Iterations(1)->Unit(benchmark::kSecond);
