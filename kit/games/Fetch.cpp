/*
 * Keeps the rules of a throwing game and the motion of its ball, two halves that share no state.
 * The rules run from wait through held, fly, chase, carry and drop; an event that does not fit the
 * current phase is ignored, and step() ends phases that last too long. The motion functions are
 * pure: throwOf() measures a throw in heights per second, which has to be multiplied by the height
 * before rollBall() takes it in points per second, and landingOf() runs rollBall() ahead to find
 * the resting place.
 */
#include "games/Fetch.h"

#include "platform/Numeric.h"
#include "protocol/Brain.h"

#include <cmath>

namespace pelorix::Brain::Games {

Fetch::Fetch(double now, int most_) : began(now), since(now), most(most_) {}

// In the drop phase the ball may be picked up early, but not once the last round has scored.
bool Fetch::open() const { return (phase == Phase::wait || phase == Phase::drop) && score < most; }

bool Fetch::pick(double at) {
    if (!open()) return false;
    phase = Phase::held;
    since = at;
    return true;
}

void Fetch::release(double at) {
    if (phase != Phase::held) return;
    phase = Phase::fly;
    since = at;
}

void Fetch::settled(double at, bool far) {
    if (phase != Phase::fly) return;
    since = at;
    if (far) {
        phase = Phase::chase;
        cues.push_back(Cue::chase);
    } else {
        phase = Phase::wait;
    }
}

void Fetch::caught(double at) {
    if (phase != Phase::chase) return;
    phase = Phase::carry;
    since = at;
}

void Fetch::home(double at) {
    if (phase != Phase::carry) return;
    ++score;
    phase = Phase::drop;
    since = at;
    cues.push_back(Cue::fetched);
}

Frame<Fetch::Phase> Fetch::step(double now) {
    // The tired phase is left out because each step past the limit would otherwise restart its
    // timer, and it would not end.
    if (phase != Phase::tired && phase != Phase::end && now - began > GAME::longest) {
        phase = Phase::tired;
        since = now;
        cues.push_back(Cue::tired);
    }
    const double s = now - since;
    auto go = [&](Phase to, std::optional<Cue> cue) {
        phase = to;
        since = now;
        if (cue) cues.push_back(*cue);
    };
    // held and fly have no timer here; they wait for release() and settled(), or for the limit on
    // the whole game.
    if (phase == Phase::wait && s > FETCH::wait) {
        go(Phase::end, score > 0 ? Cue::tired : Cue::bored);
    } else if (phase == Phase::drop && s > FETCH::drop) {
        if (score >= most)
            go(Phase::tired, Cue::tired);
        else
            go(Phase::wait, std::nullopt);
    } else if ((phase == Phase::chase || phase == Phase::carry) && s > FETCH::chase) {
        // caught() restarts since, so chasing and carrying get 12 s each; the score stays as it
        // was.
        go(Phase::wait, Cue::lost);
    } else if (phase == Phase::tired && s > FETCH::tired) {
        go(Phase::end, std::nullopt);
    }
    return handOut(*this, Phase::end);
}

void Fetch::delay(double by) {
    began += by;
    since += by;
}

Roll rollBall(Ball ball, double dt, const Area& area) {
    const double h = finiteOr(area.height, 0);
    dt = std::isfinite(dt) && dt > 0 ? dt : 0;
    ball.x = finiteOr(ball.x, finiteOr(area.lo, 0));
    ball.y = finiteOr(ball.y, 0);
    ball.vx = finiteOr(ball.vx, 0);
    ball.vy = finiteOr(ball.vy, 0);
    bool landed = false;

    if (area.calm) {
        ball.y = 0;
        ball.vy = 0;
    } else if (ball.y > 0 || ball.vy > 0) {
        const double g = std::exp(-FETCH::drag * dt);
        ball.vy = ball.vy * g - FETCH::gravity * h * dt;
        ball.y += ball.vy * dt;
        if (ball.y > area.top) {
            ball.y = area.top;
            ball.vy = -FETCH::bounce * std::fabs(ball.vy);
        }
        ball.vx *= g;
        if (ball.y <= 0) {
            landed = true;
            ball.y = 0;
            // With h = 100 a fall at 200 points/s rebounds at 90, while one at 60 or less stops,
            // which ends the run of ever smaller bounces.
            if (std::fabs(ball.vy) > 4 * FETCH::still * h) {
                ball.vy = -FETCH::bounce * ball.vy;
                ball.vx = FETCH::along * ball.vx;
            } else {
                ball.vy = 0;
            }
        }
    }

    ball.x += ball.vx * dt;
    if (ball.x < area.lo) {
        ball.x = area.lo;
        // Taking the absolute value first sends the ball inward whichever way it was moving.
        ball.vx = 0.5 * std::fabs(ball.vx);
    }
    if (ball.x > area.hi) {
        ball.x = area.hi;
        ball.vx = -0.5 * std::fabs(ball.vx);
    }

    bool still = false;
    if (ball.y == 0 && ball.vy == 0) {
        const double m = (area.calm ? FETCH::calmRoll : FETCH::roll) * h * dt;
        // Friction may stop the ball but not reverse it; at h = 100 a step of 1/60 s takes off
        // about 3.7 points/s.
        if (std::fabs(ball.vx) <= m)
            ball.vx = 0;
        else
            ball.vx -= std::copysign(m, ball.vx);
        still = std::fabs(ball.vx) < FETCH::still * h;
        if (still) ball.vx = 0;
    }
    // An area whose bounds are not numbers could still carry one in; the ball then stays put.
    if (!std::isfinite(ball.x) || !std::isfinite(ball.y) || !std::isfinite(ball.vx) || !std::isfinite(ball.vy))
        return {Ball{finiteOr(area.lo, 0), 0, 0, 0}, false, true};
    return {ball, landed, still};
}

Landing landingOf(const Ball& start, const Area& area) {
    constexpr double dt = 1.0 / 60;
    constexpr int most = 900;
    Ball ball = start;
    double t = 0;
    std::optional<double> land;
    for (int i = 0; i < most; ++i) {
        const Roll roll = rollBall(ball, dt, area);
        ball = roll.ball;
        if (roll.landed && !land) land = ball.x;
        if (roll.still) break;
        // The step that finds the ball still adds no time, so a ball found still at once takes 0
        // s.
        t += dt;
    }
    if (!std::isfinite(ball.x)) ball.x = 0;
    return {ball.x, land.value_or(ball.x), t};
}

Throw throwOf(std::span<const Sample> samples, double height) {
    if (samples.empty() || !(height > 0) || !std::isfinite(height)) return {};
    const Sample& last = samples.back();
    const Sample* first = &last;
    // Samples must run from oldest to newest. If only the last one lies in the window, the time
    // span is 0 and there is no throw.
    for (const Sample& sample : samples)
        if (sample.t >= last.t - FETCH::window) {
            first = &sample;
            break;
        }
    const double dt = last.t - first->t;
    if (!(dt > 0) || !std::isfinite(dt)) return {};
    double vx = (last.x - first->x) / dt / height;
    double vy = -(last.y - first->y) / dt / height;
    const double speed = jsHypot({vx, vy});
    if (!std::isfinite(speed) || speed < FETCH::minSpeed) return {};
    if (speed > FETCH::maxSpeed) {
        // One factor for both speeds keeps the direction: (12, 9) has speed 15 and becomes (7.2,
        // 5.4).
        vx *= FETCH::maxSpeed / speed;
        vy *= FETCH::maxSpeed / speed;
    }
    return {vx, vy};
}

bool ballDue(const BallMessage& next, const BallMessage& was, double at, double sentAt) {
    if (next.on != was.on) return true;
    if (!next.on) return next.take != was.take;
    if (next.take != was.take) return true;
    const double gap = at - sentAt;
    // The comparison is with the ball last sent, so a slow drift adds up until it reaches 0.25.
    if (std::fabs(next.x - was.x) >= 0.25 || std::fabs(next.y - was.y) >= 0.25) return gap >= BALL_SEND::every;
    if (next.r == was.r && std::fabs(next.alpha - was.alpha) <= 0.02) return gap >= BALL_SEND::again;
    return gap >= BALL_SEND::every;
}

} // namespace pelorix::Brain::Games
