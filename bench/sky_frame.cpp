// What one frame of the weather cards' sky costs to paint at the Home card's size (340 × 94 points,
// at one and two pixels per point), for every weather at noon and at night, with the picture
// painter on the CPU; the scene graph then only shows the picture as a texture.
//
//   bench_sky_frame
#include "Quick.h"
#include "platform/paint/QtCanvas.h"
#include "weather/Sky.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace pelorix;

namespace {

void gui() {
    static int argc = 1;
    static char name[] = "bench_sky_frame";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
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
    const double w = 340, h = 94, scale = double(state.range(2));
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

} // namespace

BENCHMARK(skyFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}, {1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(benchQuick::minTime(0.3));
