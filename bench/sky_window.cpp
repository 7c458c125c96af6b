// The weather card's sky in a window of its own at the Home card's size (340 × 94 points, a rainy
// sky: 30 frames a second), as the app shows it: the process's CPU time (the scene graph's render
// thread and its GL driver included) over a span with the window shown, then over the same span
// with it hidden. Run it under xvfb-run for Mesa's software GL; without a display it runs on the
// offscreen platform.
//
//   xvfb-run -a bench_sky_window            (a minute each way; PELORIX_BENCH_QUICK: a moment)
#include "Quick.h"
#include "weather/sky/SkyView.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

using namespace pelorix;

namespace {

QGuiApplication& gui() {
    static int argc = 1;
    static char name[] = "bench_sky_window";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty() && qgetenv("DISPLAY").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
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
        view->resize(340, 94);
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

BENCHMARK(skyWindow)->Iterations(1)->Unit(benchmark::kSecond);
