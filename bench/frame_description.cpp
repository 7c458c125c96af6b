// The frame record is built, compared (to skip redrawing an unchanged frame) and, when logged or sent,
// encoded once per display frame; each should stay well under 20 µs.
#include "engine/FrameDescription.h"

#include <benchmark/benchmark.h>

using pelorix::FrameDescription;

namespace {

// A frame with every optional of every nested record present.
FrameDescription fullFrame(double time) {
    FrameDescription::Place place(120.5, 184, -1, 140, true, 300, 640);
    place.windowW = 240;
    place.windowH = 200;
    place.floor = 170.25;

    FrameDescription::Poses poses;
    poses.chestPitch = 0.1;
    poses.headPitch = -0.2;
    poses.headRoll = 0.05;
    poses.squash = 0.93;
    poses.doze = 0.45;
    poses.squashSince = 0.25;
    poses.squashAmount = 0.18;
    poses.pose = "munch";
    poses.poseShare = 0.3;
    poses.poseAmount = 1;
    poses.poseSeconds = 2;
    poses.spin = 0.7;

    std::vector<double> fit{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.125, 0.5, -0.25, 1};
    FrameDescription f(
        time, 1.0 / 60, place,
        FrameDescription::ClipRequest(FrameDescription::ClipRequest::Kind::slot, "wave", {"sit", "home"}, 1.5,
                                      0.25, 0.5, 2),
        FrameDescription::Rest::den("bed"), FrameDescription::Look(0.3, -0.1), poses, 0.4, 0.2,
        std::string("flap"), {"hat", "scarf"},
        {FrameDescription::Wear("hat", "assets/wear/hat.glb", "head", fit)},
        {FrameDescription::Effect("hearts", 10, 20, {{"count", 3}}),
         FrameDescription::Effect("follow", 1, 2)},
        {FrameDescription::Prop("ladder", "assets/props/ladder.glb", 50, 184, 0, 320, "climb", "ladder",
                                FrameDescription::Numbers{{"show", 1}, {"top", 12.5}, {"rung", 0.3}}),
         FrameDescription::Prop("chore", "broom", 80, 184, 0.2, 90)});
    f.weather = FrameDescription::Weather("snow", 2, 0.65, 0.4, 1.2, 118, 96);
    f.grow = FrameDescription::Grow(140, 224, 0.5);
    f.smoke = FrameDescription::Smoke{true, 130, 90, 4, 1, -0.5, 0.25};
    f.bubble = FrameDescription::Bubble("Hello there, it is a fine day", false, false, 120, 40, 4, 25.2, 0);
    f.partner = FrameDescription::Partner(
        "owl", false, FrameDescription::Place(60, 184, 1, 140, false),
        FrameDescription::ClipRequest(FrameDescription::ClipRequest::Kind::loop, "dance", {}, 1),
        FrameDescription::Rest::slot("sit"), FrameDescription::Look(0, 0.2), poses, 0.3, {"bow"}, 1);
    f.levelup = FrameDescription::Grow(137.2, 140, 0.25);
    f.hidden = false;
    f.air = FrameDescription::Air(0.7, 1.2, 0.15, 0.6, 0.25);
    f.flame = FrameDescription::Flame{true, 2, 140, 80, 3, 1, 0, 0, 55, false};
    f.parcel = "gift";
    f.held = true;
    f.carried = false;
    f.idleRate = 0.5;
    f.gait = "run";
    return f;
}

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
