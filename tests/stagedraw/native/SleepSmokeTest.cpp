// The smoke a sleeping fire-breather puffs: only from 0.3 to 0.55 of each 5.5 s breath of the stage
// clock, read from what the stage hands its effects.
#include "StageSupport.h"
#include "native/StageLayers.h"

#include <cmath>

namespace pelorix::testing {
namespace {

// Keeps the smoke record of every frame the stage hands over, with the stage clock of that frame.
class SmokeWatch final : public native::EffectsLayer {
  public:
    struct Seen {
        double clock;
        bool out;
    };
    const NativeStage* stage = nullptr;
    std::vector<Seen> seen;
    void setLanguage(const std::string&) override {}
    void take(const FrameDescription& frame, native::Size) override {
        if (frame.smoke && stage) seen.push_back({stage->motion().clock, frame.smoke->out});
    }
    bool active() const override { return false; }
    void burn(double, bool, std::optional<Vec3d>) override {}
    void drawOverlays(gl::GlRenderer&, native::PixelPoint, native::PixelSize) override {}
};

TEST(SleepSmoke, PuffsOnlyInTheExhaleOfEachBreath) {
    StageBench bench;
    ASSERT_EQ(bench.load("dragon_young"), NativeStage::Loaded::loaded);
    auto made = std::make_unique<SmokeWatch>();
    SmokeWatch& watch = *made;
    watch.stage = bench.stage.get();
    bench.stage->setEffects(std::move(made));
    FrameDescription asleep;
    asleep.dt = 1.0 / 60;
    asleep.place = FrameDescription::Place(120, 184, -1, 140, false);
    asleep.rest = FrameDescription::Rest::nap();
    for (int i = 0; i < 60 * 14; ++i) {
        bench.stage->apply(asleep);
        bench.stage->advance(1.0 / 60);
    }
    ASSERT_GT(watch.seen.size(), 300u);
    // Shares of the breath, in slots of 0.02 either side of the window's edges. The mouth of the
    // sleeping dragon clears its body only late in the window, so the opening edge shows as no puff
    // before it.
    int early = 0, closing = 0, late = 0, inside = 0, outsideOut = 0;
    for (const auto& s : watch.seen) {
        const double p = s.clock / 5.5 - std::floor(s.clock / 5.5);
        const bool in = p >= 0.3 && p < 0.55;
        if (!in && s.out) ++outsideOut;
        if (in && s.out) ++inside;
        if (p >= 0.28 && p < 0.2995) early += s.out;
        if (p >= 0.53 && p < 0.5495) closing += s.out;
        if (p >= 0.5505 && p < 0.57) late += s.out;
    }
    EXPECT_GT(inside, 30) << "the sleeping dragon puffs";
    EXPECT_EQ(outsideOut, 0);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(late, 0);
    EXPECT_GT(closing, 0);
}

} // namespace
} // namespace pelorix::testing
