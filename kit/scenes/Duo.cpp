/*
 * Runs a tossed ball as a small state machine: apply() turns game events into modes, step()
 * advances the time, and at() places the ball for drawing. A roll ends by itself in step(), but a
 * finished flight keeps its mode and rests at the receiving end until another event changes it.
 * at() also remembers the point it returned, so its turn covers the way since the previous call
 * and an extra call splits that turn.
 */
#include "scenes/Duo.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Duo {

double arc(std::string_view height) {
    if (height == "low") return 0.2;
    if (height == "high") return 0.7;
    return 0.45;
}

void Ball::apply(const Message& event) {
    // A flight is never longer than the longest one; a negative time lands at once. NaN lands too.
    const double flight = event.ms > 0 ? std::min(event.ms, longestFlightMs) / 1000 : 0;
    const double r = arc(event.height);
    const std::string& what = event.what;
    if (what == "hold" || what == "theirs") {
        mode = what == "hold" ? Mode::mine : Mode::theirs;
        t = 0;
        hideAfterRoll = false;
    } else if (what == "throw" || what == "ballIn") {
        if (what == "throw")
            ++seen.throws;
        else
            ++seen.comes;
        mode = what == "throw" ? Mode::out : Mode::in;
        t = 0;
        seconds = flight;
        rise = r;
        hideAfterRoll = false;
    } else if (what == "missed") {
        ++seen.missed;
        // A ball on its way out or already with the partner is the partner's miss and rolls from
        // their feet; otherwise it rolls from the own pet's.
        from = mode == Mode::out || mode == Mode::theirs ? Mode::theirs : Mode::mine;
        mode = Mode::roll;
        t = 0;
        seconds = roll.seconds;
        hideAfterRoll = false;
    } else if (what == "round") {
        ++seen.rounds;
    } else if (what == "end") {
        ++seen.ends;
        // A rolling ball is left to step(), which turns it off when the roll is over; in another
        // mode it goes at once.
        if (mode == Mode::roll) {
            hideAfterRoll = true;
        } else {
            mode = Mode::off;
            t = 0;
        }
    }
}

void Ball::step(double dt) {
    if (!moving() || !std::isfinite(dt)) return;
    t += dt;
    if (mode == Mode::roll && t >= seconds) {
        mode = Mode::off;
        t = 0;
    }
}

std::optional<Ball::Placed> Ball::at(Point mine, Point theirs, double height, double side) {
    const double h = height;
    const Point h1{mine.x + side * hold.x * h, mine.y + hold.y * h};
    const Point h2{theirs.x - side * hold.x * h, theirs.y + hold.y * h};
    // A flight of no length counts as finished, which also avoids dividing by zero. With 1500 ms,
    // t = 0.75 gives q = 0.5, the top of the arc.
    const double q = std::clamp(seconds > 0 ? t / seconds : 1.0, 0.0, 1.0);
    Point p;
    switch (mode) {
    case Mode::off: last.reset(); return std::nullopt;
    case Mode::mine: p = h1; break;
    case Mode::theirs: p = h2; break;
    case Mode::out: p = arcPoint(h1, h2, q, rise * h); break;
    case Mode::in: p = arcPoint(h2, h1, q, rise * h); break;
    case Mode::roll: {
        const Point start = from == Mode::mine ? mine : theirs;
        const double direction = from == Mode::mine ? -side : side;
        const double u = std::min(t / roll.seconds, 1.0);
        // The roll slows toward its end: at half time u is 0.5 and e is 0.75, so 0.9 of the 1.2
        // pet heights are already covered.
        const double e = 1 - (1 - u) * (1 - u);
        p = {start.x + e * direction * roll.distance * h, start.y + rollLift * h};
        break;
    }
    }
    double turn = 0;
    // The first placement after the ball was off has no earlier point and so no turn. Travel of
    // half a pet height turns it by 3, negative when x grows or stays.
    if (last && h > 0) {
        const double length = jsHypot(p.x - last->x, p.y - last->y) * spinFactor / h;
        turn = p.x >= last->x ? -length : length;
    }
    last = p;
    return Placed{p, turn};
}

std::optional<Cheer> cheer(const Message& event) {
    if (event.what == "round") {
        if (event.outcome == "win") return Cheer{"celebrate", "tumble"};
        if (event.outcome == "loss") return Cheer{"tumble", "celebrate"};
    }
    if ((event.what == "round" || event.what == "end") && event.outcome == "tie") return Cheer{"clap", "clap"};
    return std::nullopt;
}

Point arcPoint(Point a, Point b, double p, double rise) {
    // NaN bypasses std::clamp, which is not meant for it, and carries on into the point. Below,
    // 4q(1 - q) is 1 at the middle and 0 at both ends.
    const double q = std::isnan(p) ? p : std::clamp(p, 0.0, 1.0);
    return {a.x + (b.x - a.x) * q, a.y + (b.y - a.y) * q + 4 * rise * q * (1 - q)};
}

Point holdPoint(Point feet, double height, double toward) {
    return {feet.x + toward * hold.x * height, feet.y + hold.y * height};
}

double jsHypot(double a, double b) {
    if (std::isinf(a) || std::isinf(b)) return INFINITY;
    if (std::isnan(a) || std::isnan(b)) return NAN;
    // Dividing by the larger magnitude keeps the squares from overflowing: 3e200 and 4e200 become
    // 0.75 and 1, and the result is 5e200.
    const double m = std::max(std::fabs(a), std::fabs(b));
    if (m == 0) return 0;
    const double x = a / m;
    const double y = b / m;
    return m * std::sqrt(x * x + y * y);
}

} // namespace pelorix::Brain::Duo
