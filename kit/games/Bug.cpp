/*
 * Flies a small bug by the clock until it tires and is caught, or darts off and fades. The caught
 * flag given at construction decides which, so nothing in the chase changes the outcome. move()
 * settles the phase first, then the speed, then the place, and adds cues to a list that step()
 * empties. All stored times must come from one clock, because the phases run on their differences.
 */
#include "games/Bug.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix::Brain::Bug {

using namespace BUG;

namespace {

constexpr double tau = 2 * std::numbers::pi;

double bugDraw(const Random& random) { return random ? random() : 0; }

double sizeOr1(double n) { return n == 0 || std::isnan(n) ? 1 : n; }

} // namespace

Fly::Fly(double now, double x0, double y0, double height, bool caughtIn, Random randomIn)
    : x(x0), y(y0), caught(caughtIn), h(height > 0 && std::isfinite(height) ? height : 1),
      random(std::move(randomIn)), since(now), last(now), aim{x0, y0}, aimUntil(now),
      wob(bugDraw(random) * tau) {}

void Fly::move(double now, Point feet, Point mouth, const Room& room) {
    double dt = now - last;
    // After a stall the bug moves by at most 0.1 s, while the phase timers below still count the
    // whole gap.
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0, 0.1) : 0;
    last = now;
    if (phase == Phase::over) return;
    const double t = now - since;
    const auto to = [&](Phase p) {
        phase = p;
        since = now;
    };
    if (phase == Phase::appear && t >= appear) {
        to(Phase::chase);
    } else if (phase == Phase::chase && t >= chase) {
        if (caught) {
            to(Phase::tire);
        } else {
            to(Phase::away);
            cues.push_back(Cue::escaped);
            // An offset of 0 becomes 1 so that a direction remains. At d = 0.3 h the bug leaves at
            // about 1.03 h sideways and 3.45 h upward per second.
            const double d = sizeOr1(x - mouth.x);
            const double n = jsHypot({d, h});
            vx = dart * h * d / n;
            vy = dart * h * -h / n;
        }
    } else if (phase == Phase::tire && t >= tire) {
        score = 1;
        cues.push_back(Cue::caught);
        to(Phase::after);
        return;
    } else if (phase == Phase::away && t >= away) {
        seen = 0;
        to(Phase::after);
        return;
    } else if (phase == Phase::after && t >= after) {
        to(Phase::over);
        return;
    }
    if (phase == Phase::after) return;
    if (phase == Phase::away) {
        x += dt * vx;
        y += dt * vy;
        seen = std::max(0.0, 1 - (now - since) / away);
        return;
    }
    const double dx = x - mouth.x, dy = y - mouth.y;
    const double dist = jsHypot({dx, dy});
    if (phase == Phase::tire && dist <= bite * h) {
        score = 1;
        cues.push_back(Cue::caught);
        to(Phase::after);
        return;
    }
    if (phase == Phase::chase && dist <= near * h && now >= dartUntil) {
        // Taking off 0.4 of the distance tilts the dart upward: level with the mouth and 0.3 h
        // away, e is -0.12 h.
        const double e = dy - 0.4 * dist;
        const double n = sizeOr1(jsHypot({dx, e}));
        vx = dart * h * dx / n;
        vy = dart * h * e / n;
        dartUntil = now + dartFor;
        if (now - nearAt >= nearGap) {
            nearAt = now;
            cues.push_back(Cue::near);
        }
    }
    if (now >= dartUntil) {
        if (now >= aimUntil) {
            const double r1 = bugDraw(random), r2 = bugDraw(random), r3 = bugDraw(random);
            aim.x = room.left + r1 * (room.right - room.left);
            // The mouth's offset is added so that the feet, when the mouth meets the aim, lie
            // between room.top and 0.6 h above the ground.
            aim.y = room.top + (mouth.y - feet.y) + r2 * ((room.ground - room.top) - 0.6 * h);
            aimUntil = now + turn::least + r3 * (turn::most - turn::least);
        }
        Point target = aim;
        double speed = cruise;
        if (phase == Phase::tire) {
            const double s = x - mouth.x < 0 ? -1 : 1;
            target = {mouth.x + 0.25 * h * s, mouth.y};
            speed = (std::max(0.0, 1 - (now - since) / tire) * 0.5 + 0.15) * cruise;
        }
        const double ddx = target.x - x, ddy = target.y - y;
        const double D = jsHypot({ddx, ddy});
        double wx = 0, wy = 0;
        if (D > 1e-6) {
            const double v = std::min(4 * D, speed * h) / D;
            wx = ddx * v;
            wy = ddy * v;
        }
        // The exponential keeps the easing nearly independent of the frame rate; a full 0.1 s step
        // closes about 55% of the gap.
        const double k = 1 - std::exp(-8 * dt);
        vx += k * (wx - vx);
        vy += k * (wy - vy);
    }
    wob += buzz * dt * tau;
    const double s = sizeOr1(jsHypot({vx, vy}));
    // This is the change of a sine swing of 0.06 h, applied across the flight direction and kept
    // out of vx and vy.
    const double w = std::cos(wob) * wobble * h * buzz * tau * dt;
    x += dt * vx - (vy / s) * w;
    x = std::clamp(x, feet.x - keep::x * h, feet.x + keep::x * h);
    y += (vx / s) * w + dt * vy;
    y = std::clamp(y, feet.y - keep::up * h, feet.y + keep::down * h);
    // A point that is no number (a room or feet that were none) leaves the bug where it was aimed.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        x = std::isfinite(feet.x) ? feet.x : 0;
        y = std::isfinite(feet.y) ? feet.y - h : 0;
    }
    if (!std::isfinite(vx) || !std::isfinite(vy)) vx = vy = 0;
}

Frame Fly::step() {
    Frame frame{phase, phase == Phase::over, score, std::move(cues)};
    cues.clear();
    return frame;
}

bool Fly::shown() const {
    if (phase == Phase::over) return false;
    if (phase == Phase::after) return !(score > 0) && seen > 0;
    return seen > 0;
}

// Every stored time shifts together, so a pause leaves the phase, aim and dart timers where they
// were; never stays minus infinity.
void Fly::delay(double seconds) {
    since += seconds;
    last += seconds;
    aimUntil += seconds;
    dartUntil += seconds;
    nearAt += seconds;
}

Fly::Point Fly::goalFor(Point feet, Point mouth) const {
    return {x - (mouth.x - feet.x), y - (mouth.y - feet.y)};
}

// Without a random source the draw is 0, which counts as caught.
bool caughtThisTime(const Random& random) { return bugDraw(random) < odds; }

} // namespace pelorix::Brain::Bug
