// The shell admits up to 240 stage messages a second and writes a cursor sample per pointer move:
// both must stay far below a frame's budget.
#include "protocol/BridgeCatalog.h"
#include "protocol/ShellText.h"
#include "protocol/StageInbox.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void admitHit(benchmark::State& state) {
    const std::string text = R"({"t":"hit","on":true,"zone":"belly","seq":4127})";
    pelorix::StageInbox inbox(pelorix::BridgeCatalog::capacity, pelorix::BridgeCatalog::ratePerSecond);
    double now = 0;
    for (auto _ : state) {
        now += 0.01; // slower than the hit rate, so every text is admitted
        auto message = inbox.accept(text, now);
        benchmark::DoNotOptimize(message);
    }
    if (inbox.dropped().total() != 0) state.SkipWithError("a hit was dropped");
}
BENCHMARK(admitHit);

void admitReady(benchmark::State& state) {
    const std::string text =
        R"({"t":"ready","firstFrameMs":812.5,"body":{"x":192,"y":200},"outside":{"x":10,"y":10},"aims":[)"
        R"({"id":"head","x":190,"y":120,"r":30},{"id":"belly","x":192,"y":230,"r":28},{"id":"tail","x":60,"y":250,"r":20}]})";
    pelorix::StageInbox inbox(pelorix::BridgeCatalog::capacity, pelorix::BridgeCatalog::ratePerSecond);
    double now = 0;
    for (auto _ : state) {
        now += 1.01;
        auto message = inbox.accept(text, now);
        benchmark::DoNotOptimize(message);
    }
    if (inbox.dropped().total() != 0) state.SkipWithError("a ready was dropped");
}
BENCHMARK(admitReady);

void writeCursor(benchmark::State& state) {
    std::uint64_t seq = 0;
    double at = 1000;
    for (auto _ : state) {
        at += 0.0083;
        auto text = pelorix::ShellText::cursor(231.25, 118.5, ++seq, at);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(writeCursor);

} // namespace
