#include "effects/EffectsRoom.h"

namespace pelorix::EffectsRoom {

Brain::Room::Spec specOf(const ParticleKind& kind) {
    Brain::Room::Spec spec;
    spec.rise = kind.rise;
    spec.spread = kind.spread;
    spec.gravity = kind.gravity;
    spec.life = kind.life;
    spec.size = kind.size;
    spec.from = rawValue(kind.from);
    spec.lift = kind.lift;
    spec.sway = kind.sway;
    spec.grow = kind.grow;
    if (kind.orbit) spec.orbit = Brain::Room::Spec::Orbit{kind.orbit->radius, kind.orbit->tilt};
    return spec;
}

std::optional<Reach> reach(const ParticleKind& kind, double height) {
    return Brain::Room::reach(specOf(kind), height);
}

Rect roomFor(std::pair<double, double> at, const Reach& span, const Rect& own, const Rect& display, double feetX,
             double height) {
    return Brain::Room::roomFor(at, span, own, display, feetX, height);
}

std::optional<Rect> aheadOf(const Rect& room, const Rect& own, const Rect& display, double feetX) {
    return Brain::Room::ahead(room, own, display, feetX);
}

} // namespace pelorix::EffectsRoom
