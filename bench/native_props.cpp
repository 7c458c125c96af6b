// The props beside the pet: building the hunt's grass field (140 blades) and the rock group (88
// parts), posing every prop of a busy frame, and one drawn frame of the fox alone and of the fox with
// all those props, off screen (run under xvfb-run or with Mesa's software renderer for the draws).
//
//   bench_native_props
#include "desktop/HeadlessSurface.h"
#include "native/NativeProps.h"
#include "native/NativeStage.h"
#include "native/StageTasks.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <vector>

using namespace pelorix;

namespace {

using Prop = FrameDescription::Prop;
using Numbers = FrameDescription::Numbers;

const std::filesystem::path stage = std::filesystem::path(PELORIX_SOURCE_DIR) / "resources" / "stage";

Prop prop(std::string id, std::string kind, double x, double height, Numbers numbers = {}, std::string model = "",
          std::optional<std::string> clip = std::nullopt) {
    return Prop(std::move(id), std::move(model), x, 380, 0, height, std::move(clip), std::move(kind), std::move(numbers));
}

// Every kind of prop at once: furniture, the ladder, the hunt's grass and prey, the rock, the bug, the
// picnic, the ball and the placeholder partner.
std::vector<Prop> busy(double t) {
    return {prop("chore", "bed", 100, 140, {{"quilt", 1}, {"lift", 0.3}}),
            prop("ladder", "ladder", 200, 140, {{"top", 60}, {"show", 1}}, "assets/props/ladder.glb"),
            prop("field", "field", 0, 140, {{"from", 0}, {"to", 400}, {"grass", 0.8}}),
            prop("prey", "prey", 300, 70, {{"facing", -1}, {"eaten", 0.2}, {"burn", 0.3}}, "sheep", "graze"),
            prop("rock", "rock", 320, 140, {{"prop", 0.9}}, "", "cover"),
            prop("bug", "bug", 250, 30, {{"seen", 1}, {"z", 100}}, "bug"),
            prop("blanket", "blanket", 200, 140, {}, "blanket"),
            prop("basket", "basket", 260, 140, {}, "basket"),
            prop("ball", "ball", 150, 140, {{"spin", t}}, "yarn"),
            prop("standin", "standin", 350, 140, {{"facing", 1}, {"walking", 1}})};
}

void BM_BuildField(benchmark::State& state) {
    const Prop field = prop("field", "field", 0, 140, {{"from", 0}, {"to", 400}});
    for (auto _ : state)
        benchmark::DoNotOptimize(NativeProps::makeCoded("field", field));
}
BENCHMARK(BM_BuildField)->Unit(benchmark::kMicrosecond);

void BM_BuildRock(benchmark::State& state) {
    const Prop rock = prop("rock", "rock", 0, 140);
    for (auto _ : state)
        benchmark::DoNotOptimize(NativeProps::makeCoded("rock", rock));
}
BENCHMARK(BM_BuildRock)->Unit(benchmark::kMicrosecond);

void BM_PoseEveryProp(benchmark::State& state) {
    native::ManualTasks tasks;
    draw::Node root("props");
    NativeProps props(root, tasks);
    double t = 0;
    props.show(busy(t), 400, t, stage);
    tasks.run();
    props.show(busy(t), 400, t, stage);
    if (props.built().size() != 10) state.SkipWithError("not every prop was built");
    for (auto _ : state) {
        t += 1.0 / 60;
        props.show(busy(t), 400, t, stage);
    }
}
BENCHMARK(BM_PoseEveryProp)->Unit(benchmark::kMicrosecond);

// One drawn frame of the fox, with or without the busy props.
void BM_PetFrame(benchmark::State& state) {
    const bool withProps = state.range(0) != 0;
    native::ManualTasks tasks;
    double clock = 0;
    NativeStage pet({400, 400}, 1, tasks, [&clock] { return clock; });
    auto surface = native::HeadlessSurface::make();
    if (!surface) {
        state.SkipWithError("no GL here");
        return;
    }
    pet.setSurface(std::move(*surface));
    bool loaded = false;
    pet.load("fox", 140, stage, [&loaded](NativeStage::Loaded l) { loaded = l == NativeStage::Loaded::loaded; });
    tasks.run();
    if (!loaded) {
        state.SkipWithError("no fox");
        return;
    }
    FrameDescription frame;
    frame.dt = 1.0 / 60;
    frame.place = FrameDescription::Place(200, 380, -1, 140, false);
    pet.onFrame = [&](double t) {
        if (withProps) frame.props = busy(t);
        pet.apply(frame);
    };
    for (int i = 0; i < 30; ++i) {
        clock += 1.0 / 60;
        pet.draw(clock);
        tasks.run();
    }
    for (auto _ : state) {
        clock += 1.0 / 60;
        pet.draw(clock);
    }
}
BENCHMARK(BM_PetFrame)->Arg(0)->Arg(1)->ArgName("props")->Unit(benchmark::kMillisecond);

} // namespace
