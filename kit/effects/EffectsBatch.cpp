/*
 * Flattens the running effects into two float arrays, one record per visible quad and one per
 * pool, rewritten from scratch on each build. A pool first notes the current group count, then
 * appends its group, then writes that index into its instances. Ring lights and smoke must come
 * first, because the tested count marks them as one leading run; weather and bursts follow, and a
 * final cut enforces the cap.
 */
#include "effects/EffectsBatch.h"

#include "effects/EffectsAlphaCap.h"
#include "effects/StageEffects.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pelorix::Brain {

namespace {

// The argument order is the record layout. It must add exactly instanceFloats values, since
// count() finds the number of quads by dividing.
void instance(std::vector<float>& out, double x, double y, double z, double side, double alpha, double seed,
              int group, double phase) {
    out.insert(out.end(), {float(x), float(y), float(z), float(side), float(alpha), float(seed), float(group),
                           float(phase)});
}

// A grey of 0 … 1 channels as the nearest 0xRRGGBB.
std::uint32_t rgbOf(const std::array<double, 3>& grey) {
    std::uint32_t out = 0;
    // The clamp keeps a channel inside its own byte, so it can't spill into its neighbour. A grey
    // of 0.45 gives 114.75, rounded to 115, hence 0x737373.
    for (double c : grey) out = (out << 8) | std::uint32_t(std::lround(std::clamp(c, 0.0, 1.0) * 255));
    return out;
}

} // namespace

void EffectsBatch::group(std::uint32_t color, std::uint32_t rim, int shape, int mode, double rainbow, double vary,
                         double time, bool linear) {
    const auto rgb = [this](std::uint32_t c) {
        groups.insert(groups.end(), {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                                     float(c & 0xFF) / 255.0f, 1.0f});
    };
    rgb(color);
    rgb(rim);
    // Two colours of four floats and these eight make groupFloats; the closing zeros are padding
    // that groupCount() relies on.
    groups.insert(groups.end(), {float(shape), float(mode), float(rainbow), float(vary), float(time),
                                 linear ? 1.0f : 0.0f, 0.0f, 0.0f});
}

void EffectsBatch::build(const StageEffects* effects, bool linear) {
    instances.clear();
    groups.clear();
    tested = 0;
    if (!effects) return;
    const StageEffects& e = *effects;

    const Vec3d feet{e.feet.x, e.feet.y, 0};
    for (const SizeSparkle* lights : {&e.sparkle, &e.levelRing}) {
        if (!lights->active) continue;
        // Taken before the group is appended, so the count so far is the index the new record will
        // get.
        const int g = groupCount();
        group(SizeSparkle::color, SizeSparkle::rim, 0, Mode::ring, 0, 0, 0, linear);
        for (const SizeSparkle::Light& light : lights->lights(feet))
            if (light.alpha > 0)
                instance(instances, light.x, light.y, light.z, light.side, light.alpha * effectsAlphaCap, 0, g, 0);
    }

    for (const Smoke* puffs : {&e.smoke, &e.burnSmoke}) {
        if (puffs->live <= 0) continue;
        const int g = groupCount();
        const std::uint32_t grey = rgbOf(puffs->look.grey);
        group(grey, grey, 0, Mode::smoke, 0, 0, 0, linear);
        const int n = std::min<int>(puffs->look.pool, int(puffs->age.size()));
        for (int i = 0; i < n; ++i) {
            const auto s = std::size_t(i);
            if (!(puffs->age[s] < 1)) continue;
            // Not multiplied by effectsAlphaCap, because the smoke's own opacity already contains
            // it; a second factor would dim it twice.
            const double alpha = puffs->alpha(i);
            if (alpha > 0) instance(instances, puffs->x[s], puffs->y[s], puffs->z[s], puffs->side(i), alpha, 0, g, 0);
        }
    }

    // Must stay after the last ring or smoke quad and before the first weather quad.
    tested = count();

    const WeatherParticles& w = e.weather;
    if (const WeatherParticles::Pool* pool = w.pool(); pool && w.count > 0 && w.opacity > 0) {
        const int g = groupCount();
        const WeatherParticles::Look& look = pool->look;
        group(look.color, look.rim, look.shape, Mode::weather, 0, 0, 0, linear);
        const double W = e.width / 2, H = e.height / 2;
        const int n = std::min<int>(w.count, int(std::min(pool->x.size(), pool->y.size())));
        for (int i = 0; i < n; ++i) {
            const double px = pool->x[std::size_t(i)], y = pool->y[std::size_t(i)];
            // Particles fade out within the last 44 points before the stage's edges.
            const double u = std::clamp((W - std::fabs(px)) / WeatherParticles::edge, 0.0, 1.0);
            // H - |y - H| is the distance to the nearer of bottom and top. With H = 200, y = 22
            // leaves 22 points, so v is 0.5; near a corner it multiplies with u.
            const double v = (H - std::fabs(y - H)) / WeatherParticles::edge;
            const double fade = v <= 0 ? 0 : v > 1 ? u : u * v;
            if (fade > 0) instance(instances, px + W, y, 0, look.size, fade * w.opacity, 0, g, 0);
        }
    }

    for (const Particles::Pool& pool : e.particles.pools) {
        if (pool.live <= 0) continue;
        const int g = groupCount();
        group(pool.kind.color, pool.kind.rim, pool.kind.shape, Mode::reactions, pool.kind.rainbow, pool.kind.vary,
              e.particles.time, linear);
        for (int i = 0; i < pool.live; ++i) {
            const auto s = std::size_t(i);
            if (pool.alpha[s] > 0)
                instance(instances, pool.x[s], pool.y[s], 1, e.particles.side(pool, i),
                         double(pool.alpha[s]) * effectsAlphaCap, pool.seed[s], g, pool.phase[s]);
        }
    }

    // Cuts from the end, so the last burst quads go first. Rings and smoke alone can exceed the
    // cap, hence the limit on tested too.
    if (count() > cap) {
        instances.resize(std::size_t(cap) * instanceFloats);
        tested = std::min(tested, cap);
    }
}

} // namespace pelorix::Brain
