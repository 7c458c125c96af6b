/*
 * Moves one flying body frame by frame and supplies the plain calculations around a flight. Flyer
 * holds the position, velocity and wing state that carry over between steps: the goal gives a
 * wanted velocity, the acceleration limit decides how much of it is reached, and the motion sets
 * the effort that chooses between beating and gliding. Route hands out the goals that flightRoute
 * draws within the room airOf gives. step does not enforce that room; a caller that clamps the
 * result reports it through place.
 */
#include "games/Flight.h"

#include "platform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelorix::Brain::Flight {

namespace {
constexpr double pi = std::numbers::pi;

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
} // namespace

Flyer::Flyer(double x_, double y_, double height, Random random_, double facing_, Rhythm rhythm_)
    : x(x_), y(y_), facing(facing_ < 0 ? -1 : 1), h(height > 0 && std::isfinite(height) ? height : 1),
      rhythm(rhythm_), random(std::move(random_)) {}

double Flyer::speed() const { return jsHypot({vx, vy}) / h; }

// A shove sets full effort and cancels any glide, so the wings beat hard at once; later steps wear
// the extra speed down within the acceleration limit.
void Flyer::push(double dx, double dy) {
    vx += dx;
    vy += dy;
    work = 1;
    easy = 0;
    glideLeft = 0;
}

// Speed is dropped only on an axis whose coordinate changes, so a flyer stopped at the ground can
// still slide sideways.
void Flyer::place(double px, double py) {
    if (px != x) vx = 0;
    if (py != y) vy = 0;
    x = px;
    y = py;
}

Out Flyer::step(double dt, std::optional<Point> goal, std::optional<double> top, bool landing) {
    // A goal that is not a finite point counts as none.
    const bool aimed = goal.has_value() && finite(goal.value_or(Point{}));
    const Point target = goal.value_or(Point{});
    double t = std::max(std::min(dt, 0.1), 0.0);
    // std::min and std::max hand back their first argument when a comparison with NaN fails, so
    // NaN gets through the clamp above.
    if (std::isnan(t)) t = 0;

    // A given top replaces both the cruising speed and the rhythm's factor: dragon_elder cruises
    // at 2.4 * 0.85 = 2.04 h/s but can be sent at 4.4.
    const double topSpeed = top && std::isfinite(*top) ? *top : cruise * rhythm.speed;
    const double vmax = topSpeed * h;

    double wx = 0, wy = 0, d = 0;
    if (aimed) {
        const double rx = target.x - x, ry = target.y - y;
        d = jsHypot({rx, ry});
        if (d > 1e-6) {
            const double size = std::min(vmax, d / (arrive * h) * vmax);
            wx = rx / d * size;
            wy = ry / d * size;
        }
    }

    double ex = wx - vx, ey = wy - vy;
    const double error = jsHypot({ex, ey});
    const double allowed = t * accel * h;
    if (error > allowed) {
        ex *= allowed / error;
        ey *= allowed / error;
    }
    vx += ex;
    vy += ey;
    x += t * vx;
    y += t * vy;

    const double climbRate = clamp01(-vy / (cruise * h));
    const double dive = clamp01(vy / (cruise * h));
    const double slow = jsHypot({vx, vy}) / (1.44 * h);
    const double hover = slow < 1 ? 0.7 * (1 - slow) : 0;
    const double steer = error / (accel * h) * 0.8;

    // The strongest demand counts, not the sum. The steering share uses the full wanted change
    // from before the limit, so a cut-back turn still counts in full.
    const double effort = clamp01(std::max({climbRate, steer, hover, landing ? 0.8 : 0.0}));
    work += (1 - std::exp(-4 * t)) * (effort - work);

    if (glideLeft > 0) {
        glideLeft -= t;
        if (work > 0.55 || landing) glideLeft = 0;
    } else {
        const bool easyFlight = (work < 0.3 && !landing) || (dive > 0.35 && work < 0.5 && !landing);
        if (easyFlight) {
            easy += t;
            // A glide starts near the top of a stroke, so the wings are high when the phase stops
            // advancing.
            if (easy > glide::after && stroke(phase) > 0.92) {
                glideLeft = glide::least + random() * (glide::most - glide::least);
                easy = 0;
            }
        } else {
            easy = 0;
        }
    }
    const bool glidingNow = glideLeft > 0;
    still += (1 - std::exp(-6 * t)) * ((glidingNow ? 1.0 : 0.0) - still);
    if (!glidingNow) phase += (rate::level + (rate::hard - rate::level) * work) * rhythm.beat * t;

    if (std::fabs(vx) > 0.35 * h) facing = vx > 0 ? 1 : -1;

    // The lean follows vx / (4.4 h) at small speeds and levels off through tanh; at 4.4 h/s it is
    // 0.6 * tanh(1.67), about 0.56 rad.
    const double roll =
        facing * (climb * climbRate + (landing ? 0.208 : 0)) - lean * std::tanh(vx / (most * lean * h));
    spin += (1 - std::exp(-5 * t)) * (roll - spin);

    const bool arrived = aimed && d < 4 * touch * h && jsHypot({vx, vy}) < 0.5 * h;

    const double flap = (1 - still) * (0.6 + 0.4 * work);
    Out out;
    out.x = x;
    out.y = y;
    out.spin = spin;
    out.lift = -0.5 * bob * h * flap * stroke(phase);
    out.facing = facing;
    out.wing = {1.2 + 0.2 * still, 0.15 + 0.25 * still + 0.25 * dive * still, 0.75 * flap, phase};
    out.arrived = arrived;
    return out;
}

double stroke(double p) {
    // The downstroke fills the first 0.4 of a beat and the upstroke the other 0.6, so the stroke
    // crosses 0 at 0.2 and 0.7; both halves give -1 at 0.4.
    const double f = p - std::floor(p);
    if (f < strokeDown) return std::cos(pi * f / strokeDown);
    return -std::cos(pi * (f - strokeDown) / (1 - strokeDown));
}

double bodyLift(double p) { return -stroke(p); }

Takeoff takeoff(double t) {
    if (t < crouch) {
        const double b = t / crouch;
        return {std::sin(pi / 2 * (3 - 2 * b) * b * b), false};
    }
    return {std::max(0.0, 1 - (t - crouch) / 0.12), true};
}

Rhythm rhythmOf(std::string_view character) {
    for (const auto& [id, rhythm] : rhythms)
        if (id == character) return rhythm;
    return Rhythm::steady;
}

WindowSize flightSize(double petHeight, const WindowSize& own, double tallest) {
    WindowSize size;
    size.w = std::isnan(own.w) ? own.w : std::max(own.w, jsRound(petHeight * span));
    size.h = std::floor(tallest * own.h);
    size.ax = size.w / 2;
    // The added height all goes above the pet: the distance from the anchor to the lower edge
    // stays own.h - own.ay.
    size.ay = size.h - own.h + own.ay;
    return size;
}

Air airOf(double vx, double vy, double vw, double vh, double half, double above) {
    const double a = vx + half, b = vx + vw - half;
    const double ground = vy + vh;
    // On a display narrower than 2 * half the margins cross, so the ends are swapped: from vx 0,
    // width 300 and half 200 give 100 to 200, and left stays at or below right.
    return {std::min(a, b), std::max(a, b), std::min(ground, vy + above), ground};
}

Air airOf(const WorldDisplay& display, double half, double above) {
    const WorldRect& v = display.visible;
    return airOf(v.x, v.y, v.w, v.h, half, above);
}

std::vector<Point> flightRoute(const Air& space, Point from, double h, const Random& random) {
    std::vector<Point> goals;
    if (!std::isfinite(space.left) || !std::isfinite(space.right) || !std::isfinite(space.top) ||
        !std::isfinite(space.ground) || !finite(from) || !std::isfinite(h))
        return goals;
    const int hops = random() < 0.5 ? 4 : 3;
    const double reach = std::max((space.right - space.left) / 4, 2 * h);
    double x = from.x;
    for (int hop = 0; hop < hops; ++hop) {
        const double direction = random() < 0.5 ? -1 : 1;
        double next = x + direction * (reach + random() * reach);
        // A hop that would leave the room is drawn again the other way and then clamped; with a
        // width of 1600 and h 100, hops are drawn 400 to 800 long.
        if (next < space.left || next > space.right) next = x - direction * (reach + random() * reach);
        double y = space.top + (0.12 + 0.5 * random()) * (space.ground - space.top);
        y = std::min(y, space.ground - 1.2 * h);
        next = clamp(next, space.left, space.right);
        goals.push_back({next, y});
        x = next;
    }
    const double last = clamp(x + (random() - 0.5) * 2 * h, space.left, space.right);
    goals.push_back({last, space.ground});
    return goals;
}

Route::Route(std::vector<Point> goals_, double height) : goals(std::move(goals_)), pass(0.6 * height) {}

std::optional<Point> Route::next(Point at) {
    // Passes over reached goals but stops at the last one, which stays the goal until finish is
    // called.
    while (i + 1 < goals.size() && jsHypot({goals[i].x - at.x, goals[i].y - at.y}) < pass)
        ++i;
    if (i >= goals.size()) return std::nullopt;
    return goals[i];
}

bool flightDue(bool flies, std::string_view state, bool standing, bool chore, bool busy, bool quiet, bool reduced,
               double since, double gap) {
    return flies && state == "idle" && standing && !chore && !busy && !quiet && !reduced && since >= gap;
}

double flightGap(const Random& random) { return 480 + 420 * random(); }

std::vector<std::pair<std::string, double>> airPose(double amount, const std::vector<std::string>& bones) {
    const double a = std::isfinite(amount) ? clamp01(amount) : 0;
    const double s = (3 - 2 * a) * a * a;
    std::vector<std::pair<std::string, double>> pose;
    for (const auto& bone : bones) {
        if (std::any_of(pose.begin(), pose.end(), [&](const auto& entry) { return entry.first == bone; })) continue;
        double angle = 0;
        for (const auto& [name, bend] : air)
            if (name == bone && s != 0) angle = bend * s;
        pose.emplace_back(bone, angle);
    }
    return pose;
}

} // namespace pelorix::Brain::Flight
