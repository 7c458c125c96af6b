/*
 * Keeps the look's state in step with the ball, and derives the seam shapes afresh from the
 * current radius.
 */
#include "pet/BallLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix {

void BallLook::show(const StageBall& ball) {
    // Rolls without slipping: at r 10, moving from x 100 to 105 takes 0.5 from `turn`. Without a
    // previous x there is no roll.
    if (lastX && ball.r > 0) turn -= (ball.x - *lastX) / ball.r;
    lastX = ball.x;
    radius = ball.r;
    reach = std::max(StageBall::gripLeast, StageBall::grip * ball.r);
    // clamp would let a NaN through, so it becomes opaque.
    alpha = std::isfinite(ball.alpha) ? std::clamp(ball.alpha, 0.0, 1.0) : 1.0;
}

bool BallLook::takes(double x, double y, double side) const {
    const double dx = x - side / 2, dy = y - side / 2;
    return dx * dx + dy * dy <= reach * reach;
}

double BallLook::seamWidth() const {
    return std::max(1.0, 0.16 * radius);
}

BallLook::Arc BallLook::seamA() const {
    return {1.55 * radius, 1.2 * radius, 0.78 * std::numbers::pi, 1.22 * std::numbers::pi};
}

BallLook::Arc BallLook::seamB() const {
    return {-1.55 * radius, 1.2 * radius, -0.22 * std::numbers::pi, 0.22 * std::numbers::pi};
}

} // namespace pelorix
