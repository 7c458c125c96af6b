// One frame step of the brain with the test character, idle and walking, during fetch with the ball
// in the air, during the bug chase and during a flight; and an hour of a stage replayed at 60 frames a
// second through the replay tool's core.
#include "activities/StageChores.h"
#include "brain/Stage.h"
#include "brain/StageFolder.h"
#include "brain/StageReplay.h"
#include "games/StageGames.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
using namespace pelorix;
using namespace pelorix::Brain;
using M = Bridge::ShellMessage;

// Measures what a stage costs per frame in several situations, and what a long replay costs as a
// whole. The per-frame benchmarks load the same fixture folder with a fixed seed and a fixed wall
// clock, send the opening messages, and run the stage untimed until it has settled. Each loop then
// advances its own clock by a sixtieth of a second, steps one frame and takes the messages. When
// the walk, game, flight or activity being measured has ended, it is started again with the timer
// paused. The stage's clock must carry on from where the warm-up stopped.
const std::string folder = std::string(PELORIX_SOURCE_DIR) + "/tests/character/fixtures/stage-good";

WorldDisplay screen() {
    WorldDisplay d;
    d.id = 1;
    d.frame = {0, 0, 1440, 900};
    // The visible part runs from 25 to 840 of the 900 units of height, so 60 are left over at the
    // other end.
    d.visible = {0, 25, 1440, 815};
    d.scale = 2;
    return d;
}

// Gives a stage that has already lived through 40 seconds, or null when the folder yields no
// setup. Callers start their own clock at 40 so that time keeps rising.
std::unique_ptr<Stage> readyStage(bool debug = false) {
    auto setup = StageFolder::setup(StageFolder::onDisk(folder), "fox", false, seeded(9));
    if (!setup) return nullptr;
    // A constant wall clock, together with the fixed seed above, keeps the time of the run from
    // changing what the stage does.
    setup->wall = [] { return 1.8e9; };
    auto stage = Stage::make(std::move(*setup));
    stage->receive(M::Init{"show", debug, 140, "fox", 700, 900, -1}, 0);
    stage->receive(M::World{{screen()}}, 0);
    stage->receive(M::State{"active", false, false}, 0);
    // Wandering is switched off so that the character does not set off by itself while idle frames
    // are being measured.
    stage->receive(M::Wander{false}, 0);
    // A frame takes the time in seconds but the step in milliseconds: 1/60 and about 16.67 here.
    for (double t = 0; t < 40; t += 1.0 / 60) stage->frame(t, 1000.0 / 60);
    // Takes what gathered during the warm-up, so the first timed call does not have to.
    stage->takeMessages();
    return stage;
}

void frameIdle(benchmark::State& state) {
    auto stage = readyStage();
    double t = 40;
    for (auto _ : state) {
        t += 1.0 / 60;
        benchmark::DoNotOptimize(stage->frame(t, 1000.0 / 60));
        stage->takeMessages();
    }
}
BENCHMARK(frameIdle);

void frameWalking(benchmark::State& state) {
    auto stage = readyStage();
    double t = 40;
    double to = 100;
    for (auto _ : state) {
        if (!stage->walking()) {
            state.PauseTiming();
            // The target swings between two ends: the first pass turns 100 into 1300, the next
            // turns 1300 back into 100.
            to = to < 700 ? 1300 : 100;
            stage->receive(M::Walk{to}, t);
            state.ResumeTiming();
        }
        t += 1.0 / 60;
        benchmark::DoNotOptimize(stage->frame(t, 1000.0 / 60));
        stage->takeMessages();
    }
}
BENCHMARK(frameWalking);

// The test fox has wings. Each game or flight is begun anew, untimed, whenever it ended.
void frameFetchBallInFlight(benchmark::State& state) {
    auto stage = readyStage();
    double t = 40;
    for (auto _ : state) {
        auto& games = stage->games();
        // The order of the tests matters: the ball and the phase are read only once a game is
        // known to exist.
        if (!games.game || !games.game->ball || games.game->fetch->phase != Games::Fetch::Phase::fly) {
            state.PauseTiming();
            // A game that is still running is kept and only put back into its flying phase with a
            // new ball. After the message the game is used at once, so receive has to begin it
            // before it returns.
            if (!games.game) stage->receive(M::Game{"fetch"}, t);
            auto& run = *games.game;
            run.fetch->phase = Games::Fetch::Phase::fly;
            run.ball = Games::Ball{run.home, 0, 900, 1200};
            state.ResumeTiming();
        }
        t += 1.0 / 60;
        benchmark::DoNotOptimize(stage->frame(t, 1000.0 / 60));
        stage->takeMessages();
    }
}
BENCHMARK(frameFetchBallInFlight);

void frameBugChase(benchmark::State& state) {
    auto stage = readyStage();
    double t = 40;
    for (auto _ : state) {
        if (!stage->games().game) {
            // A flight still under way is played out first. Those frames advance t as well, so the
            // clock never steps back when the bug message is sent.
            state.PauseTiming();
            while (stage->games().air.flight) stage->frame(t += 1.0 / 60, 1000.0 / 60);
            stage->receive(M::Game{"bug"}, t);
            stage->takeMessages();
            state.ResumeTiming();
        }
        t += 1.0 / 60;
        benchmark::DoNotOptimize(stage->frame(t, 1000.0 / 60));
        stage->takeMessages();
    }
}
BENCHMARK(frameBugChase);

void frameFlight(benchmark::State& state) {
    // The only benchmark here that asks for a stage with debug on.
    auto stage = readyStage(true);
    double t = 40;
    for (auto _ : state) {
        if (!stage->games().air.flight) {
            state.PauseTiming();
            stage->receive(M::FlyNow{}, t);
            stage->takeMessages();
            state.ResumeTiming();
        }
        t += 1.0 / 60;
        benchmark::DoNotOptimize(stage->frame(t, 1000.0 / 60));
        stage->takeMessages();
    }
}
BENCHMARK(frameFlight);

// A stage with a prey and the ladder's model, on a display with the clock on the right, whose
// character hunts for "fridge" when `fridgeHunts` is set.
std::unique_ptr<Stage> activityStage(bool fridgeHunts) {
    auto setup = StageFolder::setup(StageFolder::onDisk(folder), "fox", false, seeded(9));
    if (!setup) return nullptr;
    setup->wall = [] { return 1.8e9; };
    if (fridgeHunts) setup->chores.scenes = {{"fridge", "hunt"}};
    setup->chores.prey = {{"sheep", 0.4, 1.2, 0.5, 0.45, 0.8}};
    setup->ladders.model = true;
    auto stage = Stage::make(std::move(*setup));
    auto d = screen();
    d.clock = DisplayClock::right;
    stage->receive(M::Init{"show", false, 140, "fox", 700, 900, -1}, 0);
    stage->receive(M::World{{d}}, 0);
    stage->receive(M::State{"active", false, false}, 0);
    stage->receive(M::Wander{false}, 0);
    // Ten seconds of warm-up, which is why frameDuring starts its clock at 10.
    for (double t = 0; t < 10; t += 1.0 / 60) stage->frame(t, 1000.0 / 60);
    stage->takeMessages();
    return stage;
}

// Frames while an activity plays: "ladder" climbs, any other kind is a chore (a hunt for "fridge"
// when `fridgeHunts`). A run that ends is started again outside the timing.
void frameDuring(benchmark::State& state, const std::string& kind, bool fridgeHunts) {
    auto stage = activityStage(fridgeHunts);
    double t = 10;
    // True only in the play step, so frames spent on the way to an activity, or on leaving it, are
    // not taken for the activity itself.
    const auto running = [&] {
        const auto& c = stage->chores();
        return kind == "ladder" ? c.ladder.run && c.ladder.run->step == Activity::LadderRun::Step::play
                                : c.chores.run && c.chores.run->step == Activity::ChoreRun::Step::play;
    };
    // Steps untimed frames until the activity plays. The request is sent only while neither a
    // chore nor a ladder run exists, and is sent again if a run ends before reaching play. It
    // gives up after 4000 frames, about 67 seconds of stage time.
    const auto start = [&] {
        for (int tries = 0; tries < 4000 && !running(); ++tries) {
            if (!stage->chores().chores.run && !stage->chores().ladder.run) {
                if (kind == "ladder")
                    stage->receive(M::Ladder{}, t);
                else
                    stage->receive(M::Activity{kind}, t);
            }
            t += 1.0 / 60;
            stage->frame(t, 1000.0 / 60);
            stage->takeMessages();
        }
    };
    start();
    for (auto _ : state) {
        if (!running()) {
            state.PauseTiming();
            // The clock jumps seven seconds in one go, with no frames stepped for the gap.
            t += 7;
            start();
            state.ResumeTiming();
        }
        t += 1.0 / 60;
        benchmark::DoNotOptimize(stage->frame(t, 1000.0 / 60));
        stage->takeMessages();
        stage->takeSaid();
    }
}
BENCHMARK_CAPTURE(frameDuring, toilet, std::string("toilet"), false);
BENCHMARK_CAPTURE(frameDuring, fridge, std::string("fridge"), false);
BENCHMARK_CAPTURE(frameDuring, bed, std::string("bed"), false);
BENCHMARK_CAPTURE(frameDuring, bench, std::string("bench"), false);
BENCHMARK_CAPTURE(frameDuring, tv, std::string("tv"), false);
BENCHMARK_CAPTURE(frameDuring, bath, std::string("bath"), false);
// The same kind as the fridge entry above; the flag alone turns it into a hunt.
BENCHMARK_CAPTURE(frameDuring, hunt, std::string("fridge"), true);
BENCHMARK_CAPTURE(frameDuring, ladder, std::string("ladder"), false);

// The script needs only four messages: the last, at 3600 seconds, stretches the replay to an hour,
// which is 216,000 frames at 60 a second.
void replayHour(benchmark::State& state) {
    const std::string script =
        R"({"at":0,"text":{"t":"init","v":1,"mode":"show","debug":false,"petHeight":140,"character":"fox","x":800,"y":900,"facing":-1}})"
        "\n"
        R"({"at":0,"text":{"t":"world","displays":[{"id":1,"x":0,"y":0,"w":1440,"h":900,"vx":0,"vy":25,"vw":1440,"vh":815,"scale":2,"clock":"none"}]}})"
        "\n"
        R"({"at":0.1,"text":{"t":"state","state":"active","lowPower":false,"thermal":false}})"
        "\n"
        R"({"at":3600,"text":{"t":"state","state":"idle","lowPower":false,"thermal":false}})"
        "\n";
    for (auto _ : state) {
        std::size_t lines = 0;
        // The replay is made inside the loop, so loading the folder counts towards the time. Its
        // output lines are counted, not kept.
        StageReplay replay(StageFolder::onDisk(folder), {}, [&](std::string_view) { ++lines; });
        replay.play(script);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(replayHour)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
