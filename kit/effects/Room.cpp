/*
 * Works out how large a room a burst needs on the display and steps towards that room over time.
 * reach() turns a motion into distances, roomFor() and burstRoom() turn those into a rectangle
 * that also holds the pet's own one, and onDisplay() fits it to the display and the size limits.
 * Course keeps the rectangle now held and a queue of steps to the next; placed() or tick() must be
 * called to move the queue on. Here y grows downward, unlike in the effects space.
 */
#include "effects/Room.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Room {

namespace {
constexpr double tolerance = 0.5;
} // namespace

// Bounds the flight that Particles gives a burst, using the extremes of its random factors: 1.3 ×
// rise for the highest path and 0.7 × rise for the deepest fall. Sky kinds are not born at the
// burst point, so they get no span.
std::optional<Span> reach(const ParticleMotion& motion, double height) {
    if (motion.from == "sky") return std::nullopt;
    const double e = (1 + motion.grow.value_or(0)) * (motion.size / 224) * 0.5;
    const double lift = motion.lift.value_or(0);
    if (motion.orbit) {
        const double r = motion.orbit->radius;
        const double t = motion.orbit->tilt;
        return Span{(lift + t * r + e) * height, (t * r + e) * height, (r + e) * height};
    }
    const double v = 1.3 * motion.rise;
    const double g = motion.gravity;
    const double l = motion.life;
    double apex = l * v - g * l * l / 2;
    // If the peak comes before the end of life, its height counts instead of the height at death.
    // With rise 1.15, gravity 1.4 and life 2.4, v is 1.495, the peak comes after about 1.07 s and
    // the apex is about 0.8 pet heights.
    if (g > 0 && l > v / g) apex = v * v / (2 * g);
    double fall = 0;
    if (g > 0) {
        fall = g * l * l / 2 - 0.7 * motion.rise * l;
        if (!(fall > 0)) fall = 0; // negative or not a number
    }
    // 0.02 is half the random height spread at birth. Sway is a velocity swinging at 5 radians per
    // second, so its path reaches sway ÷ 5 to each side.
    return Span{(0.02 + lift + std::max(apex, 0.0) + e) * height, (fall + e) * height,
                (motion.spread * (l + 0.3) + motion.sway.value_or(0) / 5 + e) * height};
}

Rect unite(const Rect& a, const Rect& b) {
    const double x = std::min(a.x, b.x);
    const double y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

bool contains(const Rect& a, const Rect& b) {
    return b.x >= a.x - tolerance && b.y >= a.y - tolerance && b.x + b.w <= a.x + a.w + tolerance &&
           b.y + b.h <= a.y + a.h + tolerance;
}

bool same(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    if (!a || !b) return !a && !b;
    return std::fabs(a->x - b->x) < tolerance && std::fabs(a->y - b->y) < tolerance &&
           std::fabs(a->w - b->w) < tolerance && std::fabs(a->h - b->h) < tolerance;
}

Rect onDisplay(const Rect& r, const Rect& d, double feetX) {
    const double w = std::min({r.w, d.w, room.widest});
    const double h = std::min({r.h, d.h, room.tallest});
    // A rectangle that had to be narrowed is centred on the feet; otherwise it keeps its left
    // edge. Either way it is then slid inside the display, so one 100 wide at x 950 on a display
    // 1000 wide moves to 900.
    const double left = r.w > w ? feetX - w / 2 : r.x;
    const double placedX = std::min(d.x + d.w - w, std::max(d.x, left));
    const double placedY = std::min(d.y + d.h - h, std::max(d.y, r.y));
    const double x = std::floor(placedX + 0.5);
    const double y = std::floor(placedY + 0.5);
    // The far edges are rounded as the near ones are: cutting the size down instead could leave the
    // room up to a point short of what it must hold, and a burst then took the whole display.
    return {x, y, std::min(std::floor(d.x + d.w - x), std::floor(placedX + w + 0.5) - x),
            std::min(std::floor(d.y + d.h - y), std::floor(placedY + h + 0.5) - y)};
}

Rect fullRoom(const Rect& display, double feetX) {
    return onDisplay(display, display, feetX);
}

Rect roomFor(std::pair<double, double> at, const Span& span, const Rect& own, const Rect& display, double feetX,
             double height) {
    const double m = room.margin * height;
    const Rect burst{at.first - span.side - m, at.second - span.up - m, 2 * (span.side + m),
                     span.up + span.down + 2 * m};
    return onDisplay(unite(own, burst), display, feetX);
}

Rect burstRoom(std::pair<double, double> at, const Span& span, const Rect& own, const Rect& display, double feetX,
               double height, bool reduced) {
    const Rect fitted = roomFor(at, span, own, display, feetX, height);
    // If the limits cut into the pet's own rectangle, the largest allowed room is taken instead,
    // except when reduced is set.
    if (!reduced && !contains(fitted, own)) return fullRoom(display, feetX);
    return fitted;
}

// Gives a new room once own has left r, otherwise nothing. Edges that own has crossed move past it
// by room.ahead times its size, so continued movement that way doesn't need a new room at once;
// the other edges stay.
std::optional<Rect> ahead(const Rect& r, const Rect& own, const Rect& display, double feetX) {
    if (contains(r, own)) return std::nullopt;
    const double k = room.ahead;
    const double left = own.x < r.x ? own.x - k * own.w : r.x;
    const double top = own.y < r.y ? own.y - k * own.h : r.y;
    const double right = r.x + r.w < own.x + own.w ? own.x + own.w + k * own.w : r.x + r.w;
    const double bottom = r.y + r.h < own.y + own.h ? own.y + own.h + k * own.h : r.y + r.h;
    return onDisplay({left, top, right - left, bottom - top}, display, feetX);
}

// Takes the near edges of one rectangle and the far edges of the other, so the first step moves
// only the far edges and the second only the near ones. From (100, 100, 200, 200) to (50, 80, 300,
// 260) it gives (100, 100, 250, 240). Nothing is returned if that is under 1 point or equals
// either end.
std::optional<Rect> between(const Rect& from, const Rect& to) {
    const Rect candidate{from.x, from.y, to.x + to.w - from.x, to.y + to.h - from.y};
    if (candidate.w < 1 || candidate.h < 1) return std::nullopt;
    if (same(candidate, from) || same(candidate, to)) return std::nullopt;
    return candidate;
}

std::optional<Rect> Course::rect() const {
    return steps.empty() ? held : steps.front().rect;
}

// Where the queue will end, while rect() is the step in progress. It is empty when nothing is held
// or the course is shutting.
std::optional<Rect> Course::goal() const {
    return steps.empty() ? held : steps.back().rect;
}

// Never shrinks a room already aimed for: the target is the union with the goal, and the queue is
// replaced only if that union is larger than the goal. Returns whether new steps were queued.
bool Course::grow(const Rect& wanted, const Rect& now, double t) {
    const std::optional<Rect> heading = goal();
    Rect target = wanted;
    if (heading) {
        target = unite(*heading, wanted);
        if (contains(*heading, target)) return false;
    } else if (contains(now, target)) {
        return false;
    }
    steps.clear();
    if (const auto mid = between(now, target)) steps.push_back({*mid, t});
    steps.push_back({target, t});
    return true;
}

bool Course::follow(const Rect& own, const Rect& now, const Rect& display, double feetX, double t) {
    const std::optional<Rect> heading = goal();
    if (!heading || contains(*heading, own)) return false;
    const Rect next = ahead(*heading, own, display, feetX).value_or(*heading);
    steps.clear();
    const auto mid = between(now, next);
    // The in-between room can be wider than both ends when they lie far apart, so it is used only
    // if it keeps to the limits and still holds own; otherwise the course goes straight to the
    // next room.
    if (mid && contains(*mid, own) && mid->w <= room.widest && mid->h <= room.tallest) steps.push_back({*mid, t});
    steps.push_back({next, t});
    return true;
}

// The last step has no rectangle, which leaves nothing held once it is done. Calling this again
// while shutting changes nothing, as the goal is already empty.
void Course::shut(const Rect& now, const Rect& own, double t) {
    if (!goal()) return;
    steps.clear();
    if (const auto mid = between(now, own)) steps.push_back({*mid, t});
    steps.push_back({std::nullopt, t});
}

void Course::drop() {
    held.reset();
    steps.clear();
}

void Course::advance() {
    if (steps.empty()) return;
    const Step first = steps.front();
    steps.erase(steps.begin());
    if (steps.empty()) held = first.rect;
}

// Confirms a step by size alone, within half a point; a step without a rectangle is compared with
// own's size. A match moves the queue on and starts the next step's waiting time at t.
bool Course::placed(double w, double h, std::pair<double, double> own, double t) {
    if (steps.empty()) return false;
    const auto& first = steps.front().rect;
    const double fw = first ? first->w : own.first;
    const double fh = first ? first->h : own.second;
    if (!(std::fabs(fw - w) < tolerance && std::fabs(fh - h) < tolerance)) return false;
    advance();
    if (!steps.empty()) steps.front().at = t;
    return true;
}

// Moves on without confirmation once room.wait has passed, so a size that is never reported can't
// hold up the queue.
bool Course::tick(double t) {
    if (steps.empty() || !(t - steps.front().at >= room.wait)) return false;
    advance();
    if (!steps.empty()) steps.front().at = t;
    return true;
}

} // namespace pelorix::Brain::Room
