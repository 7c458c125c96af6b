#pragma once
// Fetch: the rules of the game as a value, and the ball's physics as pure functions. Distances are
// desktop points; "h" is the pet's height in points, by which the physics is scaled, so the ball
// flies alike at every pet size.
#include "games/Games.h"
#include "protocol/StagePayloads.h"

#include <span>

namespace pelorix::Brain::Games {

namespace FETCH {
inline constexpr double ball = 0.06;     // h: the ball's radius
inline constexpr double wait = 12;       // s without a throw that ends the game
inline constexpr double drop = 0.8;      // s: length of the drop phase
inline constexpr double tired = 2.2;     // s: length of the tired phase
inline constexpr double chase = 12;      // s of chasing or carrying that loses the ball
inline constexpr double gravity = 6;     // h/s²
inline constexpr double drag = 0.25;     // per s, on both speeds in the air
inline constexpr double bounce = 0.45;   // vertical speed kept at a bounce
inline constexpr double along = 0.7;     // horizontal speed kept at a floor bounce
inline constexpr double roll = 2.2;      // h/s²: rolling deceleration
inline constexpr double calmRoll = 1.2;  // h/s² under reduced motion
inline constexpr double still = 0.15;    // h/s: slower rolling stops
inline constexpr double window = 0.08;   // s of pointer samples that measure a throw
inline constexpr double minSpeed = 3.125; // h/s: a slower throw is no throw
inline constexpr double maxSpeed = 9;    // h/s: a faster throw is scaled down
inline constexpr double near = 0.6;      // h: a ball resting this close to home needs no chase
} // namespace FETCH

namespace BALL_SEND {
inline constexpr double every = 0.02; // s between two ball messages while it moves
inline constexpr double again = 0.5;  // s after which an unchanged ball is sent again
} // namespace BALL_SEND

// The ball: its centre's x in world points, the height of its underside above the floor (points,
// upward), and its speeds in points per second (vy upward).
struct Ball {
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;

    friend bool operator==(const Ball&, const Ball&) = default;
};

// Where the ball may be: the range of its centre's x, the pet height h in points, whether reduced
// motion keeps it on the floor, and the greatest height.
struct Area {
    double lo = 0;
    double hi = 0;
    double height = 0;
    bool calm = false;
    double top = 0;

    friend bool operator==(const Area&, const Area&) = default;
};

// A pointer sample: time in seconds, position in window points with y downward.
struct Sample {
    double t = 0;
    double x = 0;
    double y = 0;

    friend bool operator==(const Sample&, const Sample&) = default;
};

// The stage message "ball" is the protocol's ball record; x and y are the ball's centre in world
// points (the shell draws the ball in desktop space).
using BallMessage = StageBall;

struct Fetch {
    enum class Phase { wait, held, fly, chase, carry, drop, tired, end };

    Phase phase = Phase::wait;
    int score = 0;
    double began = 0;
    double since = 0;
    std::vector<Cue> cues{Cue::start};
    int most = GAME::rounds;

    Fetch(double now, int most);

    // The ball may be picked up.
    bool open() const;
    bool pick(double at);
    void release(double at);
    // The thrown ball came to rest; far when it rests beyond FETCH::near from the pet's home.
    void settled(double at, bool far);
    void caught(double at);
    void home(double at);

    Frame<Phase> step(double now);
    void delay(double by);

    friend bool operator==(const Fetch&, const Fetch&) = default;
};

struct Roll {
    Ball ball;
    bool landed = false; // an airborne ball reached the floor in this step
    bool still = false;
};

// One step of the ball. Non-finite speeds or positions count as 0 (the area's low end for x) and a
// non-finite or negative step as 0, so nothing that is not a number leaves.
Roll rollBall(Ball ball, double dt, const Area& area);

struct Landing {
    double rest = 0;    // x where the ball comes to rest
    double land = 0;    // x of its first landing (rest when it never lands)
    double seconds = 0; // how long that takes, at most 15 s
};

// Where a ball will rest: at most 900 steps of 1/60 s, allocating nothing.
Landing landingOf(const Ball& ball, const Area& area);

struct Throw {
    double vx = 0; // h per second
    double vy = 0; // h per second, upward

    friend bool operator==(const Throw&, const Throw&) = default;
};

// The speed of a throw from the last FETCH::window seconds of pointer samples; a measure that is
// not a finite number is no throw.
Throw throwOf(std::span<const Sample> samples, double height);

// Whether `next` must go out now when `was` went out at `sentAt`.
bool ballDue(const BallMessage& next, const BallMessage& was, double at, double sentAt);

} // namespace pelorix::Brain::Games

PELORIX_RAW_NAMES(pelorix::Brain::Games::Fetch::Phase, "wait", "held", "fly", "chase", "carry", "drop", "tired", "end");
