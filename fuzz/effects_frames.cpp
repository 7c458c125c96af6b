// Arbitrary bytes as frame records for the effects driver, and as TV clip lists: whatever a frame
// holds, a step never crashes and never leaves a number that is not finite in a pool the drawing side
// reads.
#include "effects/StageEffects.h"
#include "effects/TVClips.h"
#include "core/FrameDescription.h"
#include "platform/JSONText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace pelorix;

// Stops on NaN and on either infinity.
void mustBeFinite(double v) {
    if (!std::isfinite(v)) std::abort();
}

void checkPools(const Brain::StageEffects& e) {
    // Only the first live entries of a pool are in use, so what lies behind them in the arrays is
    // not looked at.
    for (const auto& p : e.particles.pools)
        for (int i = 0; i < p.live; ++i) {
            mustBeFinite(p.x[std::size_t(i)]);
            mustBeFinite(p.y[std::size_t(i)]);
            mustBeFinite(p.alpha[std::size_t(i)]);
        }
    // The two smoke pools get the same check. Entries whose age has reached 1 are passed over.
    for (const Brain::Smoke* s : {&e.smoke, &e.burnSmoke})
        for (std::size_t i = 0; i < s->x.size(); ++i)
            if (s->age[i] < 1) {
                mustBeFinite(s->x[i]);
                mustBeFinite(s->y[i]);
                mustBeFinite(s->z[i]);
            }
    // The flame can be absent, so it is tested before its arrays are read.
    if (e.flame)
        for (std::size_t i = 0; i < e.flame->x.size(); ++i)
            if (e.flame->age[i] < 1) {
                mustBeFinite(e.flame->x[i]);
                mustBeFinite(e.flame->y[i]);
                mustBeFinite(e.flame->size[i]);
            }
    // The number of entries to check comes from the weather itself, not from the pool it points
    // to.
    if (const auto* w = e.weather.pool())
        for (int i = 0; i < e.weather.count; ++i) {
            mustBeFinite(w->x[std::size_t(i)]);
            mustBeFinite(w->y[std::size_t(i)]);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The driver lives across inputs, so a frame is applied to whatever the earlier frames left in
    // the pools. The seed is fixed.
    static Brain::StageEffects effects(200, Brain::ParticleKind::catalogPools(), Brain::seeded(1));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto frame = FrameCoding::decode<FrameDescription>(text)) {
        effects.take(*frame, 400, 300);
        // The burn uses the frame's own time step and feet position, so odd numbers there reach
        // the smoke by this way too.
        effects.burn(frame->dt, true, Vec3d{frame->place.feetX, frame->place.feetY, 0});
        checkPools(effects);
        (void)effects.active();
    }
    // The same text is tried as a clip list whether or not it was a frame.
    if (const auto json = JSONText::parseJson(text)) {
        const auto clips = Brain::TVClips::readClips(&*json);
        for (const auto& clip : clips) (void)Brain::TVClips::frameAt(clip, 1.5);
    }
    return 0;
}
