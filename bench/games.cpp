// A fetch throw's landing search (run once per throw, and every frame while a flight steers after a
// low ball) and one step of a flyer.
#include "games/Fetch.h"
#include "games/Flight.h"

#include <benchmark/benchmark.h>

namespace {
using namespace pelorix::Brain;

void landingSearch(benchmark::State& state) {
    const Games::Area area{0, 2560, 140, false, 900};
    const Games::Ball ball{400, 80, 9 * 140 * 0.8, 9 * 140 * 0.6};
    for (auto _ : state)
        benchmark::DoNotOptimize(Games::landingOf(ball, area));
}
BENCHMARK(landingSearch);

void flightStep(benchmark::State& state) {
    Flight::Flyer flyer(0, 0, 140, seeded(7), 1, Flight::rhythmOf("dragon_adult"));
    double goalX = 600;
    for (auto _ : state) {
        auto out = flyer.step(1.0 / 60, Flight::Point{goalX, -300});
        if (out.arrived) goalX = -goalX;
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(flightStep);
} // namespace
