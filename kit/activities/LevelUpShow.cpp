/*
 * Sizes the ring once, when a phase starts, and hands it out on each frame with the phase's
 * progress until the phase completes.
 */
#include "activities/LevelUpShow.h"

namespace pelorix::Brain::Activity {

void LevelUpShow::start(const StageView& v, std::string_view phase, bool lowPower) {
    if (v.reducedMotion() || lowPower || v.state() == PetState::hidden) return;
    const auto p = fromRaw<LevelUp::Phase>(phase);
    if (!p) return;
    levelup_.start(*p, v.now());
    const double H = v.shownHeight();
    ring_ = *p == LevelUp::Phase::glow ? Plane::Point{0.98 * H, H} : Plane::Point{H, 0.98 * H};
}

std::optional<FrameDescription::Grow> LevelUpShow::record(double now) {
    if (!levelup_.active() || !ring_) return std::nullopt;
    const auto f = levelup_.at(now);
    if (!f) return std::nullopt;
    FrameDescription::Grow ring(ring_->x, ring_->y, f->progress);
    // The completing frame still returns its ring at progress 1; only the next call gives none.
    if (f->done) ring_.reset();
    return ring;
}

} // namespace pelorix::Brain::Activity
