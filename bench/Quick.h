#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

// The CI runs every benchmark once to show that it still runs; it does not read the figures. A
// benchmark that fixes its own time, iterations or loop length asks here, so that run stays short.
namespace benchQuick {

inline bool on() {
    static const bool quick = std::getenv("PELORIX_BENCH_QUICK") != nullptr;
    return quick;
}

inline double minTime(double seconds) { return on() ? 0.001 : seconds; }

inline benchmark::IterationCount iterations(benchmark::IterationCount n) { return on() ? 1 : n; }

inline int loops(int n) { return on() ? std::min(n, 8) : n; }

} // namespace benchQuick
