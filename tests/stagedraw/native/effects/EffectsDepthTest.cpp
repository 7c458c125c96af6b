// The ring lights are drawn against the pet's depth: lights behind the pet are hidden by its body,
// lights in front of it shine over it.
#include "../StageSupport.h"
#include "platform/paint/QtCanvas.h"
#include "scene/NativeEffectsLayer.h"

#include "Gui.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace pelorix::testing {
namespace {

// A fox with the effects layer; every frame carries the same level-up ring record.
struct RingBench : StageBench {
    scene::NativeEffectsLayer* layer = nullptr;
    bool ok = false;
    // Where the ring's lights stand: before (1) or behind (−1) the pet; none: no ring.
    std::optional<double> ring;

    RingBench() : StageBench({240, 200}, 2) {
        gui();
        if (!draws()) return;
        ok = load("fox", 140) == NativeStage::Loaded::loaded;
        auto made = std::make_unique<scene::NativeEffectsLayer>(std::make_unique<paint::QtCanvas>(), Brain::seeded(5));
        layer = made.get();
        stage->setEffects(std::move(made));
        stage->setRate(30);
        stage->onFrame = [this](double) {
            FrameDescription d;
            d.dt = 1.0 / 30;
            d.place = FrameDescription::Place(120, 184, -1, 140, false);
            if (ring) d.levelup = FrameDescription::Grow(140, 140, 0.375);
            stage->apply(d);
        };
    }

    // Every light of the ring in one column straight before (side 1) or behind (side −1) the pet's
    // middle, from a fifth to two thirds of its height up.
    void gather(double side) {
        if (!layer->effects()) return;
        Brain::SizeSparkle& r = layer->effects()->levelRing;
        const double m = 0.75; // the share of the ring's way at progress 0.375 for a light with b = 0
        const std::size_t n = r.seeds.size() / 3;
        for (std::size_t k = 0; k < n; ++k) {
            r.seeds[3 * k] = float(side * std::numbers::pi / 2 - m * r.ring.spin);
            r.seeds[3 * k + 1] = 0;
            r.seeds[3 * k + 2] = float(0.1 + 0.5 * double(k) / double(n));
        }
    }

    draw::Image run(const std::string& name) {
        for (int i = 0; i < 20; ++i) {
            clock += 1.0 / 30;
            stage->draw(clock);
            // The layer makes its simulations with the first frame it takes.
            if (i == 0 && ring) gather(*ring);
        }
        return picture(name);
    }
};

// Pixels of the pet's body (opaque without the ring) whose colour the ring changed.
int bodyPixelsChanged(const draw::Image& plain, const draw::Image& lit) {
    int n = 0;
    if (plain.pixels.size() != lit.pixels.size()) return -1;
    for (std::size_t i = 0; i + 3 < plain.pixels.size(); i += 4) {
        if (plain.pixels[i + 3] < 255) continue;
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(plain.pixels[i + c]) - int(lit.pixels[i + c])));
        n += d > 24;
    }
    return n;
}

TEST(EffectsDepth, TheBodyHidesTheLightsBehindIt) {
    RingBench plain;
    if (!plain.ok) GTEST_SKIP() << "no GL here";
    const draw::Image none = plain.run("effects-depth-none");

    int changed[2] = {0, 0};
    for (const int side : {-1, 1}) {
        RingBench lit;
        lit.ring = side;
        const draw::Image image = lit.run(side < 0 ? "effects-depth-behind" : "effects-depth-before");
        ASSERT_GT(lit.layer->drawn().tested, 10);
        changed[side > 0] = bodyPixelsChanged(none, image);
    }
    EXPECT_GT(changed[1], 200) << "lights before the pet shine over its body";
    EXPECT_LT(changed[0], 20) << "lights behind the pet stay hidden";
}

} // namespace
} // namespace pelorix::testing
