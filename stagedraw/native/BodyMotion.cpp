/*
 * Eases the body's sleep and turn toward their targets by exponential decay, so the pace does not
 * hang on the frame rate; a restart makes one step jump instead.
 */
#include "native/BodyMotion.h"

#include <cmath>

namespace pelorix::native {

void BodyMotion::restart() {
    look = Procedural::Look{};
    clock = 0;
    sleeping = 0;
    settling = true;
}

bool BodyMotion::takeSettle() {
    const bool snap = settling;
    settling = false;
    return snap;
}

void BodyMotion::easeSleep(double target, double dt, bool snap) {
    // After a third of a second about 37% of the gap remains.
    sleeping = snap ? target : target + (sleeping - target) * std::exp(-3 * dt);
}

void BodyMotion::easeTurn(double target, double dt, bool snap) {
    turnAngle = snap ? target : target + (turnAngle - target) * std::exp(-8 * dt);
}

void BodyMotion::lookAt(double yaw, double pitch) {
    look.targetYaw = yaw;
    look.targetPitch = pitch;
    look.quiet = 0;
}

} // namespace pelorix::native
