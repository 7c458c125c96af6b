/*
 * Rolls and fades the leftover ball: one riding in the mouth has only the ride limit, and its drop
 * starts the roll and the shorter limits.
 */
#include "games/Toss.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Toss {

LooseBall::LooseBall(std::optional<Games::Ball> ballIn, double at)
    : ball(ballIn), began(at), dropped(ballIn ? at : none) {}

void LooseBall::drop(const Games::Ball& b, double at) {
    // A ball already out keeps its place and its first drop time.
    if (ball) return;
    ball = b;
    dropped = at;
}

LooseBall::Step LooseBall::step(double now, double dt, const Games::Area& area) {
    double fadeAt = began + LOOSE::ride;
    if (ball) {
        if (!still) {
            const auto roll = Games::rollBall(*ball, dt, area);
            ball = roll.ball;
            if (roll.still) {
                still = true;
                rested = now;
            }
        }
        // Dropped at 10 and at rest at 12, it fades from min(18, 14.5) = 14.5 and is half gone at
        // 14.8.
        fadeAt = still ? std::min(dropped + LOOSE::longest, rested + LOOSE::stay) : dropped + LOOSE::longest;
    }
    opacity = std::clamp(1 - (now - fadeAt) / LOOSE::fade, 0.0, 1.0);
    // clamp lets NaN through, and NaN <= 0 is false, so the ball would never count as gone.
    if (std::isnan(opacity)) opacity = 0;
    return {ball, opacity, opacity <= 0};
}

} // namespace pelorix::Brain::Toss
