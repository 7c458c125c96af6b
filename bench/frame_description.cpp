// The frame record is built, compared (to skip redrawing an unchanged frame) and, when logged or sent,
// encoded once per display frame; each should stay well under 20 µs.
#include "../tests/brain/FullFrame.h"
#include "core/FrameDescription.h"

#include <benchmark/benchmark.h>

using pelorix::FrameDescription;
using pelorix::testing::fullFrame;

namespace {

void BuildFullFrame(benchmark::State& state) {
    double t = 0;
    for (auto _ : state) {
        auto f = fullFrame(t += 1.0 / 60);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BuildFullFrame);

void EncodeFullFrame(benchmark::State& state) {
    const auto f = fullFrame(12.5);
    std::string out;
    for (auto _ : state) {
        out.clear();
        auto problem = pelorix::FrameCoding::appendJSON(out, f);
        benchmark::DoNotOptimize(problem);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(EncodeFullFrame);

void CompareEqualFullFrames(benchmark::State& state) {
    // Equal to the end: the slowest comparison, every field visited.
    const auto a = fullFrame(12.5);
    const auto b = fullFrame(12.5);
    for (auto _ : state) {
        bool same = a == b;
        benchmark::DoNotOptimize(same);
    }
}
BENCHMARK(CompareEqualFullFrames);

void DecodeFullFrame(benchmark::State& state) {
    const auto text = *pelorix::FrameCoding::encode(fullFrame(12.5));
    for (auto _ : state) {
        auto f = pelorix::FrameCoding::decode<FrameDescription>(text);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(DecodeFullFrame);

} // namespace
