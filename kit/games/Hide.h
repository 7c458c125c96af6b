#pragma once
// Hide and seek: the pet runs off along the bottom of the screen, a rock rises to hide it, and the
// user finds it by clicking; while hidden it peeks and the rock shakes. Three found rounds win.
#include "games/Games.h"
#include "protocol/Brain.h"

namespace pelorix::Brain::Games {

namespace HIDE {
inline constexpr double close = 1.6;      // s before the pet goes off
inline constexpr double going = 8;        // s the pet may take to reach its spot
inline constexpr double rise = 0.6;       // s the rock takes to rise
inline constexpr double peek = 7;         // s hidden before peeking
inline constexpr double out = 12;         // s hidden before coming out by itself
inline constexpr double found = 1.8;      // s of the found phase
inline constexpr double shown = 1.4;      // s of the shown phase
inline constexpr double within = 0.6;     // share of `going` that bounds how far the spot may be
inline constexpr double shakeEvery = 2.5; // s between shakes of the rock while peeking
inline constexpr double shakeFor = 0.5;   // s of one shake
} // namespace HIDE

struct Hide {
    enum class Phase { close, go, rise, hidden, peek, found, shown, end };

    Phase phase = Phase::close;
    int score = 0;
    double began = 0;
    double since = 0;
    int rounds = 0;
    double peekAt = 0;
    std::vector<Cue> cues{Cue::start};
    int most = GAME::rounds;

    Hide(double now, int most);

    // The pet stands at its spot.
    void arrived(double at);
    // A click on the rock or the pet: counts while the rock rises or stands.
    bool found(double at);
    // How far the rock has risen, 0 to 1.
    double risen(double at) const;
    // The rock's shake, 0 to 1: a half-sine pulse every HIDE::shakeEvery seconds while peeking.
    double shake(double at) const;

    Frame<Phase> step(double now);
    void delay(double by);

    friend bool operator==(const Hide&, const Hide&) = default;

  private:
    void nextRound(double t);
};

// How far the pet may hide at this running speed (points per second): unbounded when it cannot run.
double hideFarthest(double speed);

struct Reach {
    double left = 0;
    double right = 0;
};

// The x of a hiding spot at least 2 h from the pet and at most `most` away, uniform over the room
// on both sides; one draw, or none when there is no room (then the end farther from the pet).
double hideSpot(double x, Reach reach, double height, const Random& random, double most);

} // namespace pelorix::Brain::Games

PELORIX_RAW_NAMES(pelorix::Brain::Games::Hide::Phase, "close", "go", "rise", "hidden", "peek", "found", "shown", "end");
