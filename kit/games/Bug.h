#pragma once
// The bug a winged pet chases: a small flyer that wanders in front of the pet, darts away from its
// mouth, and in the end either tires and is caught or escapes. A value: every step takes the time.
// World points (y downward); speeds in pet heights per second; times in seconds.
#include "platform/Plane.h"
#include "platform/RawEnum.h"
#include "protocol/Brain.h"

#include <limits>
#include <utility>
#include <vector>

namespace pelorix::Brain::Bug {

namespace BUG {
inline constexpr double size = 0.09;    // drawn height, of the pet height
inline constexpr double cruise = 1.3;   // wandering speed
inline constexpr double dart = 3.6;     // speed of a dart and of the escape
inline constexpr double dartFor = 0.35; // s
namespace turn {
inline constexpr double least = 0.45; // s between two new aims
inline constexpr double most = 1.1;
} // namespace turn
inline constexpr double wobble = 0.06; // heights
inline constexpr double buzz = 7;      // wobbles per second
inline constexpr double near = 0.32;   // heights: the bug darts away from a mouth this close
inline constexpr double bite = 0.14;   // heights: a tired bug this close is caught
inline constexpr double nearGap = 1.6; // s between two "near" cues
namespace keep {
inline constexpr double x = 1.15;
inline constexpr double up = 1.5;
inline constexpr double down = 0.05;
} // namespace keep
inline constexpr double appear = 0.9;
inline constexpr double chase = 9;
inline constexpr double tire = 3;
inline constexpr double away = 0.8;
inline constexpr double after = 1;
inline constexpr double odds = 0.5;
inline constexpr double inFlight = 0.35;
} // namespace BUG

enum class Phase { appear, chase, tire, away, after, over };
enum class Cue { start, near, caught, escaped };

struct Frame {
    Phase phase = Phase::appear;
    bool done = false;
    double score = 0;
    std::vector<Cue> cues;
    friend bool operator==(const Frame&, const Frame&) = default;
};

struct Room {
    double left = 0, right = 0, top = 0, ground = 0;
};

struct Fly {
    using Point = Plane::Point;
    static constexpr double never = -std::numeric_limits<double>::infinity();

    double x = 0, y = 0;
    double vx = 0, vy = 0;
    Phase phase = Phase::appear;
    double score = 0;
    double seen = 1;
    bool caught = false;
    double h = 1;
    Random random;
    double since = 0;
    double last = 0;
    Point aim{0, 0};
    double aimUntil = 0;
    double dartUntil = never;
    double nearAt = never;
    double wob = 0;
    std::vector<Cue> cues{Cue::start};

    // A bug at rest at (x, y); one draw for its wobble. A height that is not above 0 counts as 1.
    Fly(double now, double x, double y, double height, bool caught, Random random);

    void move(double now, Point feet, Point mouth, const Room& room);
    // The phase, the score and the cues since the last step, which are taken.
    Frame step();
    bool shown() const;
    bool done() const { return phase == Phase::over; }
    void delay(double seconds);
    // Where the feet must be for the mouth to meet the bug.
    Point goalFor(Point feet, Point mouth) const;
};

bool caughtThisTime(const Random& random);

} // namespace pelorix::Brain::Bug

PELORIX_RAW_NAMES(pelorix::Brain::Bug::Phase, "appear", "chase", "tire", "away", "after", "over");
PELORIX_RAW_NAMES(pelorix::Brain::Bug::Cue, "start", "near", "caught", "escaped");
