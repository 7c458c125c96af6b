// What the effects add to a frame of the native stage: the fox alone in a 400 × 400 window, then the
// same frame with 2,048 particle instances, a breath of fire of 420 points and a speech bubble over
// it, drawn off screen (under Mesa's software renderer where there is no GPU). And the giggle word
// cache's hit rate over a scripted conversation in several languages.
//
//   bench_native_effects
#include "desktop/HeadlessSurface.h"
#include "native/NativeStage.h"
#include "native/StageTasks.h"
#include "platform/paint/QtCanvas.h"
#include "Quick.h"
#include "scene/NativeEffectsLayer.h"

#include <QGuiApplication>
#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace pelorix;

namespace {

void gui() {
    static int argc = 1;
    static char name[] = "bench_native_effects";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once and never destroyed: a static application would be destroyed after the libraries'
    // own exit routines (the web engine's among them), which then touch what is already gone.
    static auto* app = new QGuiApplication(argc, argv);
    (void)app;
}

// Pools large enough for 2,048 burst particles.
constexpr std::array<Brain::ParticleKind::PoolSize, 4> bigPools{
    {{"hearts", 600}, {"confetti", 600}, {"sparkles", 500}, {"notes", 348}}};

FrameDescription standing() {
    FrameDescription d;
    d.dt = 1.0 / 60;
    d.place = FrameDescription::Place(200, 380, -1, 240, false);
    return d;
}

struct Pet {
    native::ManualTasks tasks;
    double clock = 0;
    std::unique_ptr<NativeStage> stage;
    scene::NativeEffectsLayer* layer = nullptr;

    // parts: 1 the burst particles, 2 the flame, 4 the bubble.
    bool make(int parts) {
        const bool effects = parts != 0;
        gui();
        stage = std::make_unique<NativeStage>(NativeStage::Size{400, 400}, 1, tasks, [this] { return clock; });
        auto surface = native::HeadlessSurface::make();
        if (!surface) return false;
        stage->setSurface(std::move(*surface));
        auto made = std::make_unique<scene::NativeEffectsLayer>(std::make_unique<paint::QtCanvas>(),
                                                                Brain::seeded(9), bigPools);
        layer = made.get();
        stage->setEffects(std::move(made));
        bool loaded = false;
        stage->load("fox", 240, std::filesystem::path(PELORIX_SOURCE_DIR) / "resources" / "stage",
                    [&](NativeStage::Loaded l) { loaded = l == NativeStage::Loaded::loaded; });
        tasks.run();
        if (!loaded) return false;
        stage->setRate(60);
        FrameDescription d = standing();
        if (parts & 4) d.bubble = FrameDescription::Bubble("Shall we go for a walk? I know a spot by the river.", false,
                                                         false, 200, 140, 0, 40, 0);
        // Half a second of frames: the bubble has faded in.
        for (int i = 0; i < 30; ++i) {
            stage->apply(d);
            clock += d.dt;
            stage->draw(clock);
        }
        if (effects) fill(parts);
        return true;
    }

    // Every burst slot alive and a full breath of fire, held still: no frame reaches the
    // simulations after this, so each drawn frame shows the same effects.
    void fill(int parts) {
        Brain::StageEffects& e = *layer->effects();
        Brain::Random r = Brain::seeded(3);
        if (!(parts & 2)) e.flame.reset();
        for (Brain::Particles::Pool& p : e.particles.pools) {
            if (!(parts & 1)) break;
            p.live = p.size;
            for (std::size_t i = 0; i < std::size_t(p.size); ++i) {
                p.x[i] = float(20 + 360 * r());
                p.y[i] = float(20 + 360 * r());
                p.alpha[i] = 1;
                p.seed[i] = float(r());
                p.phase[i] = 0.5f;
                p.age[i] = 0.5f;
            }
        }
        if (!(parts & 2)) return;
        e.flame.emplace(240, 1, Brain::seeded(4));
        Brain::Flame& f = *e.flame;
        f.mouth = {150, 250, 50};
        f.way = {-1, -0.1, 0};
        f.visible = true;
        f.glowStrength = 1;
        for (std::size_t i = 0; i < std::size_t(Brain::Flame::Tune::pool); ++i) {
            const double along = r();
            f.x[i] = float(150 - 140 * along);
            f.y[i] = float(250 - 20 * along + 30 * (r() - 0.5));
            f.z[i] = 50;
            f.age[i] = float(0.05 + 0.9 * along);
            f.kind[i] = i == std::size_t(Brain::Flame::glowAt) ? 2.0f : r() < 0.1 ? 1.0f : 0.0f;
            f.size[i] = float(0.1 + 0.15 * along);
            f.stretch[i] = 1.6f;
            f.cool[i] = float(along * 0.5);
            f.dirX[i] = -1;
        }
    }
};

void frames(benchmark::State& state, int parts) {
    Pet pet;
    if (!pet.make(parts)) {
        state.SkipWithError("no GL or no fox here");
        return;
    }
    for (auto _ : state) {
        pet.clock += 1.0 / 60;
        pet.stage->draw(pet.clock);
    }
    const auto& drawn = pet.layer->drawn();
    state.counters["instances"] = drawn.instances;
    state.counters["flamePoints"] = drawn.flamePoints;
    state.counters["bubble"] = drawn.bubble ? 1 : 0;
}

void BM_PetAlone(benchmark::State& state) { frames(state, 0); }
void BM_PetWithEffects(benchmark::State& state) { frames(state, 7); }
// The effects one by one: the particles (1), the flame (2), the bubble (4).
void BM_PetWithEffectPart(benchmark::State& state) { frames(state, int(state.range(0))); }

// Forty laughs in a chat that turns from English to Japanese, German and back, with the bubble
// saying something between: the share of word pictures found in the cache.
void BM_GiggleWordCache(benchmark::State& state) {
    Pet pet;
    if (!pet.make(0)) {
        state.SkipWithError("no GL or no fox here");
        return;
    }
    const std::array<const char*, 6> languages{"en", "en", "ja", "de", "ja", "en"};
    int asked = 0, drawn = 0;
    for (auto _ : state) {
        for (int laugh = 0; laugh < benchQuick::loops(40); ++laugh) {
            pet.stage->language = languages[std::size_t(laugh / 7) % languages.size()];
            FrameDescription d = standing();
            d.effects.push_back({"giggles", 200, 150, {{"count", 2 + laugh % 3}}});
            if (laugh % 4 == 0) d.bubble = FrameDescription::Bubble("Hehe, that tickles!", false, false, 200, 140, 0, 40, 0);
            for (int f = 0; f < 20; ++f) {
                pet.stage->apply(d);
                d.effects.clear();
                pet.clock += d.dt;
                pet.stage->draw(pet.clock);
            }
        }
        asked = pet.layer->giggleText.asked;
        drawn = pet.layer->giggleText.drawnWords;
    }
    state.counters["asked"] = asked;
    state.counters["drawn"] = drawn;
    state.counters["hitRate"] = asked > 0 ? 1.0 - double(drawn) / asked : 0;
}

} // namespace

BENCHMARK(BM_PetAlone)->Unit(benchmark::kMillisecond)->MinTime(benchQuick::minTime(3));
BENCHMARK(BM_PetWithEffects)->Unit(benchmark::kMillisecond)->MinTime(benchQuick::minTime(3));
BENCHMARK(BM_PetWithEffectPart)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(benchQuick::minTime(2));
BENCHMARK(BM_GiggleWordCache)->Unit(benchmark::kMillisecond)->Iterations(1);
