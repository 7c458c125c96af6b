// The sleeping pet's look for a warped pointer: one read of where the pointer is (a round trip to
// the X server), which its pointer watch makes four times a second while it is kept. Needs an X
// display (Xvfb will do); the counter `per_second_us` is the CPU a second of looks takes.
#include <QCursor>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

namespace {

QGuiApplication* app() {
    if (std::getenv("DISPLAY") == nullptr) return nullptr;
    static int argc = 1;
    static char name[] = "bench_pet_pointer_look";
    static char* argv[] = {name, nullptr};
    static auto* instance = new QGuiApplication(argc, argv);
    return instance;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_PointerLook(benchmark::State& state) {
    if (!app() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("no X display");
        return;
    }
    const double began = cpuSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(QCursor::pos());
    const double each = (cpuSeconds() - began) / double(state.iterations());
    state.counters["cpu_us"] = each * 1e6;
    state.counters["per_second_us"] = each * 1e6 * 4;
}
BENCHMARK(BM_PointerLook)->Unit(benchmark::kMicrosecond);

} // namespace
