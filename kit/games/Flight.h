#pragma once
// A winged pet in the air: a point that steers toward a goal under a limited acceleration, beats its
// wings with its effort, glides now and then, leans into turns and bobs with each stroke; and the
// pure functions around a flight (take-off, window, air space, route, timing, the flying pose).
// Lengths are world points (y downward, so a negative vertical speed climbs); length constants are
// multiples of the pet's height h; times in seconds; angles in radians.
#include "core/Placement.h"
#include "platform/Plane.h"
#include "protocol/Brain.h"
#include "protocol/World.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelorix::Brain::Flight {

inline constexpr double strokeDown = 0.4; // share of a wing cycle on the downstroke
inline constexpr double cruise = 2.4;     // h/s
inline constexpr double most = 4.4;       // h/s: a bug chase's top speed; scales the lean
inline constexpr double accel = 6;        // h/s²
inline constexpr double arrive = 0.9;     // h: inside this the wanted speed falls to 0
namespace rate {
inline constexpr double level = 2.1; // beats per second at no effort
inline constexpr double hard = 3.3;  // at full effort
} // namespace rate
inline constexpr double bob = 0.045; // h: peak-to-peak body bob at full flapping
namespace glide {
inline constexpr double after = 1.4; // s of easy flight before a glide
inline constexpr double least = 0.6;
inline constexpr double most = 1.2;
} // namespace glide
inline constexpr double lean = 0.6;   // rad at saturation
inline constexpr double climb = 0.26; // rad at the full climb rate
inline constexpr double crouch = 0.28; // s before the feet leave the ground
inline constexpr double jump = 2.2;   // h/s
inline constexpr double touch = 0.04; // h: landing tolerance
inline constexpr double span = 2.8;   // h: least width of the flight window

struct Rhythm {
    double beat = 1;  // multiplies the beat rate
    double speed = 1; // multiplies the cruising speed

    static const Rhythm steady;
    friend bool operator==(const Rhythm&, const Rhythm&) = default;
};
inline constexpr Rhythm Rhythm::steady{1, 1};

inline constexpr std::array<std::pair<std::string_view, Rhythm>, 3> rhythms{
    {{"dragon_young", {1.2, 1.05}}, {"dragon_adult", {1, 1}}, {"dragon_elder", {0.8, 0.85}}}};

struct WingDrive {
    double open = 0;  // how far the wings spread
    double raise = 0; // how high they are held
    double beat = 0;  // stroke amplitude, 0 to 0.75
    double phase = 0; // beats so far; the fraction is the place in the current beat

    friend bool operator==(const WingDrive&, const WingDrive&) = default;
};

struct Out {
    double x = 0;
    double y = 0;
    double spin = 0; // body roll, positive when climbing while facing right
    double lift = 0; // vertical bob in points
    int facing = 1;
    WingDrive wing;
    bool arrived = false;

    friend bool operator==(const Out&, const Out&) = default;
};

using Point = Plane::Point;

struct Flyer {
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    int facing = 1;
    double phase = 0;
    double easy = 0;
    double glideLeft = 0;
    double work = 1;
    double still = 0;
    double spin = 0;
    double h = 1;
    Rhythm rhythm;
    Random random;

    // A non-positive or non-finite height flies as 1; facing is -1 for a negative number, else 1.
    Flyer(double x, double y, double height, Random random, double facing, Rhythm rhythm);

    bool gliding() const { return glideLeft > 0; }
    // Speed in h per second.
    double speed() const;
    void push(double dx, double dy);
    void place(double x, double y);
    // One frame toward the goal. A goal that is not a finite point counts as none, and a time step
    // that is not a number as 0, so the flyer never leaves the numbers.
    Out step(double dt, std::optional<Point> goal, std::optional<double> top = std::nullopt, bool landing = false);
};

// The wing stroke from 1 (wings up) to -1 at the end of the downstroke and back; bodyLift is its
// negative.
double stroke(double phase);
double bodyLift(double phase);

struct Takeoff {
    double squash = 0; // how far the body is crouched, 0 to 1
    bool off = false;  // the feet have left the ground
};
Takeoff takeoff(double seconds);

Rhythm rhythmOf(std::string_view character);

using WindowSize = Placement::Size;
WindowSize flightSize(double petHeight, const WindowSize& own, double tallest);

struct Air {
    double left = 0;
    double right = 0;
    double top = 0;
    double ground = 0;

    friend bool operator==(const Air&, const Air&) = default;
};
Air airOf(double vx, double vy, double vw, double vh, double half, double above);
Air airOf(const WorldDisplay& display, double half, double above);

// A random route of 4 or 5 goals over the air space, ending on the ground. An air space or start
// that is not finite gives no goals.
std::vector<Point> flightRoute(const Air& space, Point from, double height, const Random& random);

struct Route {
    std::vector<Point> goals;
    std::size_t i = 0;
    double pass = 0; // how close counts as reached

    Route(std::vector<Point> goals, double height);
    bool done() const { return i >= goals.size(); }
    bool last() const { return !goals.empty() && i == goals.size() - 1; }
    std::optional<Point> next(Point at);
    void finish() { i = goals.size(); }
};

bool flightDue(bool flies, std::string_view state, bool standing, bool chore, bool busy, bool quiet, bool reduced,
               double since, double gap);
// Seconds until the next flight may start: 8 to 15 minutes, one draw.
double flightGap(const Random& random);

// Bend angles of the flying pose, per bone, in table order.
inline constexpr std::array<std::pair<std::string_view, double>, 15> air{{{"Hips", -0.25},
                                                                         {"LeftUpLeg", 1.15},
                                                                         {"RightUpLeg", 1.15},
                                                                         {"LeftLeg", -1.6},
                                                                         {"RightLeg", -1.6},
                                                                         {"LeftFoot", 0.8},
                                                                         {"RightFoot", 0.8},
                                                                         {"Spine", -0.15},
                                                                         {"Spine1", -0.1},
                                                                         {"LeftArm", 0.45},
                                                                         {"RightArm", 0.45},
                                                                         {"LeftForeArm", 1.25},
                                                                         {"RightForeArm", 1.25},
                                                                         {"Neck", 0.4},
                                                                         {"Head", 0.3}}};

// Each named bone's bend for an air amount (smoothstep of the amount, 0 to 1), in the order given;
// a repeated name keeps its first place.
std::vector<std::pair<std::string, double>> airPose(double amount, const std::vector<std::string>& bones);

} // namespace pelorix::Brain::Flight
