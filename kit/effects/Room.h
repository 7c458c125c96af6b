#pragma once
// The room that particle effects grow the pet window into: how far a burst of a kind reaches, which
// rectangle the window should grow to on the pet's display, and the steps by which the window moves
// from one rectangle to the next. Pure functions and small values; the owner keeps a Course. World
// points, origin top left, y downward ("up" is a smaller y); course times are milliseconds.
//
// The brain's room and the effects module's room (EffectsRoom) are this one implementation; they
// differ only in how long the room stays open after the last particle, the grace of their limits.
#include "platform/Plane.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain::Room {

struct Limits {
    double grace = 4.0;   // seconds the room stays open after the last particle has died
    double wait = 250;    // milliseconds after which a step is taken unconfirmed
    double margin = 0.18; // border round a burst, of the pet height
    double widest = 1600; // points
    double tallest = 3000;
    double ahead = 2; // own window sizes the room extends beyond a pet that walked out of it
    friend bool operator==(const Limits&, const Limits&) = default;
};
// The brain's limits.
inline constexpr Limits room{};

using Rect = Plane::Rect;

// How far a burst reaches from its birth point, points; side counts left and right alike.
struct Span {
    double up = 0, down = 0, side = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// The motion of one particle kind, as far as the room needs it.
struct ParticleMotion {
    struct Orbit {
        double radius = 0;
        double tilt = 0;
        friend bool operator==(const Orbit&, const Orbit&) = default;
    };
    double rise = 0;
    double spread = 0;
    double gravity = 0;
    double life = 0;
    double size = 0;
    std::optional<std::string_view> from; // only "sky" matters
    std::optional<double> lift;
    std::optional<double> sway;
    std::optional<double> grow;
    std::optional<Orbit> orbit;
    friend bool operator==(const ParticleMotion&, const ParticleMotion&) = default;
};

// The window's path between rectangles. No held rectangle: the pet's own window. A step with no
// rectangle goes back to the own window; `at` is when it became the first pending step.
struct Course {
    struct Step {
        std::optional<Rect> rect;
        double at = 0;
        friend bool operator==(const Step&, const Step&) = default;
    };

    std::optional<Rect> held;
    std::vector<Step> steps;

    Course() = default;
    friend bool operator==(const Course&, const Course&) = default;

    // The window to ask for now, and the one it is heading to.
    std::optional<Rect> rect() const;
    std::optional<Rect> goal() const;
    bool open() const { return goal().has_value(); }
    bool moving() const { return !steps.empty(); }

    // Each answers whether the course changed (the stage must ask for a new window).
    bool grow(const Rect& wanted, const Rect& now, double t);
    bool follow(const Rect& own, const Rect& now, const Rect& display, double feetX, double t);
    void shut(const Rect& now, const Rect& own, double t);
    void drop();
    bool placed(double w, double h, std::pair<double, double> own, double t);
    bool tick(double t);

  private:
    void advance();
};

std::optional<Span> reach(const ParticleMotion& motion, double height);
Rect unite(const Rect& a, const Rect& b);
// b lies inside a, within half a point on every edge.
bool contains(const Rect& a, const Rect& b);
bool same(const std::optional<Rect>& a, const std::optional<Rect>& b);
Rect onDisplay(const Rect& r, const Rect& display, double feetX);
Rect fullRoom(const Rect& display, double feetX);
Rect roomFor(std::pair<double, double> at, const Span& span, const Rect& own, const Rect& display, double feetX,
             double height);
Rect burstRoom(std::pair<double, double> at, const Span& span, const Rect& own, const Rect& display, double feetX,
               double height, bool reduced);
std::optional<Rect> ahead(const Rect& room, const Rect& own, const Rect& display, double feetX);
std::optional<Rect> between(const Rect& from, const Rect& to);

} // namespace pelorix::Brain::Room
