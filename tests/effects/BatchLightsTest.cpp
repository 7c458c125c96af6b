// The ring lights in the GPU batch: every lit light of the growth and level-up rings, at its own
// place and size, at most as opaque as a burst particle.
#include "effects/EffectsBatch.h"
#include "effects/StageEffects.h"

#include <gtest/gtest.h>

#include <memory>

namespace pelorix::Brain {
namespace {

TEST(EffectsBatchLights, RingLightsTakeTheParticlesOpacityCap) {
    const std::array<ParticleKind::PoolSize, 1> pools{{{"hearts", 4}}};
    auto e = std::make_unique<StageEffects>(140, pools, Brain::seeded(11));
    e->width = 400;
    e->height = 300;
    e->feet = {180, 20};
    e->sparkle.start(120, 140);
    e->sparkle.update(0.55);
    e->levelRing.start(140, 140);
    e->levelRing.update(0.4);

    EffectsBatch b;
    b.build(e.get(), false);
    ASSERT_EQ(b.groupCount(), 2);
    const Vec3d feet{180, 20, 0};
    std::size_t at = 0;
    float brightest = 0;
    int group = 0;
    for (const SizeSparkle* ring : {&e->sparkle, &e->levelRing}) {
        EXPECT_FLOAT_EQ(b.groups[std::size_t(group) * 16 + 9], float(EffectsBatch::Mode::ring));
        for (const SizeSparkle::Light& light : ring->lights(feet)) {
            if (!(light.alpha > 0)) continue;
            ASSERT_LT(at + 8, b.instances.size() + 1);
            const float* i = b.instances.data() + at;
            EXPECT_FLOAT_EQ(i[0], float(light.x));
            EXPECT_FLOAT_EQ(i[1], float(light.y));
            EXPECT_FLOAT_EQ(i[2], float(light.z));
            EXPECT_FLOAT_EQ(i[3], float(light.side));
            EXPECT_FLOAT_EQ(i[4], float(light.alpha * 0.45));
            EXPECT_EQ(i[6], float(group));
            brightest = std::max(brightest, i[4]);
            at += 8;
        }
        ++group;
    }
    EXPECT_EQ(at, b.instances.size());
    // Rings are drawn against the scene's depth, every one of them.
    EXPECT_EQ(b.tested, b.count());
    // Some light shines at nearly its full share of the cap.
    EXPECT_GT(brightest, 0.3f);
    EXPECT_LE(brightest, 0.45f);
}

} // namespace
} // namespace pelorix::Brain
