// Measuring the climbing loop of a character-sized model: 5,000 skinned vertices, 60 joints and a
// 3 s climbing clip with a rotation channel on every joint. Runs once per climbing clip when a scene
// is built.
#include "../tests/activities/ClimbModel.h"
#include "activities/ClimbLoop.h"

#include <benchmark/benchmark.h>

using namespace pelorix;

namespace {

const GLTFModel& model() {
    static const GLTFModel m = *climbfixture::climbModel({.joints = 60, .vertices = 5000, .seconds = 3});
    return m;
}

void MeasureClimbLoop(benchmark::State& state) {
    const GLTFModel& m = model();
    const GLTFModel::Clip& clip = *m.clip("climb");
    const std::size_t hips = *m.node("hips");
    for (auto _ : state) {
        auto loop = ClimbLoop::measure(m, clip, hips, 2);
        if (!loop) state.SkipWithError("no loop");
        benchmark::DoNotOptimize(loop);
    }
}
BENCHMARK(MeasureClimbLoop)->Unit(benchmark::kMillisecond);

} // namespace
