// One step of the effects driver with every pool full: a burst of every pooled kind each frame (so the
// pools stay full and are overwritten), the flame breathing at its strongest and aimed, nose smoke and
// burnt smoke, a full snow scene, both rings and giggles. The aim is well under a tenth of a
// millisecond; the step must not allocate, which the "allocations" counter reports.
//
// Three random sources: the brain's seeded source (each draw takes its lock), a plain generator,
// which shows the simulations' own cost, and the system source the app runs with.
#include "effects/StageEffects.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<std::int64_t> heapCalls{0};
} // namespace

void* operator new(std::size_t size) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The replaced new takes its memory from malloc, so free is the matching release; GCC cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

using pelorix::FrameDescription;
using pelorix::Brain::ParticleKind;
using pelorix::Brain::StageEffects;
using pelorix::Vec3d;

namespace {

FrameDescription busiestFrame() {
    FrameDescription f;
    f.dt = 1.0 / 60;
    f.place = FrameDescription::Place(200, 280, 1, 200, false);
    for (const auto& [name, count] : ParticleKind::catalogPools())
        f.effects.push_back({std::string(name), 200, 100, {{"count", double(count)}}});
    f.effects.push_back({"giggles", 200, 80, {{"count", 3}}});
    f.effects.push_back({"follow", 210, 90, {}});
    f.flame = FrameDescription::Flame{true, 1.5, 230, 150, 0, 1, 0.1, 0, 120, false};
    f.smoke = FrameDescription::Smoke{true, 220, 140, 0, 1, -0.5, 0};
    f.weather = FrameDescription::Weather("snow", 3, 1, 0.5, 1.8, 230, 150);
    f.grow = FrameDescription::Grow(150, 200, 0.5);
    f.levelup = FrameDescription::Grow(200, 200, 0.5);
    f.bubble = FrameDescription::Bubble("hello", false, false, 200, 60, 0, 40, 0);
    return f;
}

pelorix::Brain::Random plainSource() {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    return pelorix::Brain::fromBits([state]() mutable {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    });
}

pelorix::Brain::Random sourceOf(std::int64_t which) {
    if (which == 0) return pelorix::Brain::seeded(7);
    if (which == 1) return plainSource();
    return pelorix::Brain::system;
}

void DriverStepAllPoolsFull(benchmark::State& state) {
    StageEffects effects(200, ParticleKind::catalogPools(), sourceOf(state.range(0)));
    const FrameDescription frame = busiestFrame();
    // Warm up until every simulation is in its steady state.
    for (int i = 0; i < 120; ++i) {
        effects.take(frame, 400, 300);
        effects.burn(frame.dt, true, Vec3d{200, 100, 0});
    }
    const std::int64_t heapBefore = heapCalls.load();
    for (auto _ : state) {
        effects.take(frame, 400, 300);
        effects.burn(frame.dt, true, Vec3d{200, 100, 0});
        benchmark::DoNotOptimize(effects.particles.pools.data());
    }
    state.counters["allocations"] = double(heapCalls.load() - heapBefore);
    state.counters["particles"] = effects.particles.live();
    state.counters["flame"] = effects.flame ? effects.flame->liveCount : 0;
    state.counters["smoke"] = effects.smoke.live + effects.burnSmoke.live;
    state.counters["weather"] = effects.weather.count;
}
// 0: seeded, 1: plain, 2: system.
BENCHMARK(DriverStepAllPoolsFull)->Arg(0)->Arg(1)->Arg(2)->ArgName("source")->Unit(benchmark::kMicrosecond);

// One draw of the system source, as every effect and wander step makes them.
void SystemSourceDraw(benchmark::State& state) {
    const pelorix::Brain::Random source = pelorix::Brain::system;
    double sum = 0;
    for (auto _ : state) {
        sum += source();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(SystemSourceDraw);

} // namespace
