/*
 * Lets callers ask for burst room with a catalogue kind, while Brain::Room does the arithmetic.
 * reach() first translates the kind through motionOf(); the other two calls pass their arguments
 * straight on.
 */
#include "effects/EffectsRoom.h"

namespace pelorix::Brain::EffectsRoom {

// Copies field by field, so a motion value added to the kind has no effect on the reach until it
// is copied here too.
Brain::Room::ParticleMotion motionOf(const ParticleKind& kind) {
    Brain::Room::ParticleMotion motion;
    motion.rise = kind.rise;
    motion.spread = kind.spread;
    motion.gravity = kind.gravity;
    motion.life = kind.life;
    motion.size = kind.size;
    motion.from = rawValue(kind.from);
    motion.lift = kind.lift;
    motion.sway = kind.sway;
    motion.grow = kind.grow;
    if (kind.orbit) motion.orbit = Brain::Room::ParticleMotion::Orbit{kind.orbit->radius, kind.orbit->tilt};
    return motion;
}

std::optional<Reach> reach(const ParticleKind& kind, double height) {
    return Brain::Room::reach(motionOf(kind), height);
}

Rect roomFor(std::pair<double, double> at, const Reach& span, const Rect& own, const Rect& display, double feetX,
             double height) {
    return Brain::Room::roomFor(at, span, own, display, feetX, height);
}

std::optional<Rect> aheadOf(const Rect& room, const Rect& own, const Rect& display, double feetX) {
    return Brain::Room::ahead(room, own, display, feetX);
}

} // namespace pelorix::Brain::EffectsRoom
