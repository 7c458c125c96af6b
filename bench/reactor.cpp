// Every gesture, landing and greeting asks the reactor for a row: picking one, plan copy included,
// should take a few microseconds at most. The table is the realistic test file: four rows for each
// of the 27 events, most with conditions, some with a chance.
#include "life/Reactions.h"
#include "life/Reactor.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace pelorix::Brain;
using namespace pelorix::Brain::Reactions;

std::string fixture(const char* name) {
    std::ifstream in(std::string(PELORIX_SOURCE_DIR) + "/tests/life/fixtures/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const Tables& tables() {
    static const Tables read = [] {
        auto result = readJson(fixture("actions.json"), fixture("reactions.json"), std::nullopt);
        return result ? std::move(result).value() : Tables{};
    }();
    return read;
}

void readFiles(benchmark::State& state) {
    const std::string actions = fixture("actions.json");
    const std::string reactions = fixture("reactions.json");
    for (auto _ : state) {
        auto result = readJson(actions, reactions, std::nullopt);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(readFiles)->Unit(benchmark::kMicrosecond);

// Events in turn, each answered (the last rows have no conditions), each replacing the running plan.
void pickReaction(benchmark::State& state) {
    if (tables().rows.empty()) return state.SkipWithError("the reactions fixture was refused");
    Reactor reactor(tables().rows, seeded(11));
    Mood::State mood;
    Life life;
    life.hour = "morning";
    double t = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        t += 100; // past every cooldown
        auto picked = reactor.react(events[next], mood, t, life);
        benchmark::DoNotOptimize(picked);
        next = (next + 1) % events.size();
    }
    if (reactor.inspect().unanswered != 0) state.SkipWithError("an event went unanswered");
}
BENCHMARK(pickReaction);

// The last event of the list: the reactor walks past every other row first.
void pickLastEvent(benchmark::State& state) {
    if (tables().rows.empty()) return state.SkipWithError("the reactions fixture was refused");
    Reactor reactor(tables().rows, seeded(11));
    Mood::State mood;
    Life life;
    double t = 0;
    for (auto _ : state) {
        t += 100;
        auto picked = reactor.react("wearSet", mood, t, life);
        benchmark::DoNotOptimize(picked);
    }
}
BENCHMARK(pickLastEvent);

} // namespace
