#pragma once
// The pure side of the ladder game: the pet walks under the menu-bar clock, unrolls a ladder, climbs
// it and reaches for the clock; it slips off twice, and on the third attempt takes the clock, climbs
// down and dances with it. Here: the constants, where a game is played on a display, the choice of a
// dance, the climbing speed and loop share, the flight time of a fall and the side of a swipe.
//
// Units: times in seconds of the brain's clock; heights, sideways offsets and the `rise` in pet heights
// (the stage multiplies them by the pet height shown); speeds in pet heights per second; `Display`
// and `Spot` coordinates in desktop points (origin at the primary display's top left, y downward).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Ladder {

inline constexpr double unroll = 2.4; // seconds
inline constexpr double mount = 0.6;
inline constexpr double reach = 1.8;
inline constexpr double wobble = 0.45;
inline constexpr double roll = 2.4;
inline constexpr double take = 0.7;
inline constexpr double turn = 0.6;
inline constexpr double dance = 6;
inline constexpr double danceLeast = 2;
inline constexpr double rung = 0.2;   // pet heights
inline constexpr double under = 0.85; // pet heights of the visible frame not climbed
inline constexpr double least = 1.5;  // the shortest climb, pet heights
struct Speed {
    double least, most; // pet heights per second
};
inline constexpr Speed speed{0.25, 0.5};
inline constexpr double seconds = 14;          // the time a climb aims to take
inline constexpr double gravity = 120.0 / 7.0; // pet heights per second squared
struct Sideways {
    double slip, kick;
};
inline constexpr Sideways drift{0.3, 0.6}; // pet heights per second
inline constexpr double pop = 1.6;         // pet heights per second, upward
inline constexpr Sideways tip{0.5, 1.1};   // radians
inline constexpr double lean = 0.12;       // pet heights
inline constexpr double settle = 0.25;     // seconds
inline constexpr double grunt = 0.6;       // seconds
struct Every {
    double min, max; // seconds
};
inline constexpr Every every{3600, 10800};
struct Swipe {
    double speed;  // pet heights per second
    double within; // seconds between readings
};
inline constexpr Swipe swipe{3, 0.2};
inline constexpr int tries = 3;
struct Again {
    double dizzy, rise; // seconds
};
inline constexpr Again again{1.2, 0.8};
inline constexpr double walk = 0.5; // pet heights per second

struct Display {
    double x = 0, y = 0, w = 0, h = 0;     // the frame, desktop points
    double vx = 0, vy = 0, vw = 0, vh = 0; // the visible frame, without the menu bar
    std::string clock = "none";            // "none", "left" or "right"
    friend bool operator==(const Display&, const Display&) = default;
};

struct Spot {
    double x = 0;      // desktop x of the ladder and of the feet at its foot
    double top = 0;    // desktop y of the ladder's top: the middle of the menu bar
    double ground = 0; // desktop y of its foot: the bottom of the visible frame
    double toward = 0; // +1 with the clock on the right, -1 on the left
    double rise = 0;   // pet heights climbed
    double clock = 0;  // desktop x of the clock
    friend bool operator==(const Spot&, const Spot&) = default;
};

struct Reading {
    double x = 0;  // window x, points
    double at = 0; // seconds
    bool on = false;
    friend bool operator==(const Reading&, const Reading&) = default;
};

struct Frame {
    std::string phase;
    double ladder = 0; // 0 rolled up to 1 down
    double lift = 0;   // pet heights above the ladder's foot
    double aside = 0;  // pet heights, + to the right
    double tip = 0;    // radians
    double back = 0;   // half turns away from the viewer
    bool climbing = false;
    bool walking = false;
    bool stars = false;
    double lean = 0;
    double into = 0;
    bool done = false;
    double clock = 0;
    bool dance = false;
    friend bool operator==(const Frame&, const Frame&) = default;
};

// Where a game is played on a display for a pet height (points) and half the pet window's width
// (points); none without a clock side, a menu bar, the width for the window or the height to climb.
std::optional<Spot> spot(const Display& display, double petHeight, double half);
// Whether the ladder game stands in for the activity asked for; `last` is "tv", "ladder" or none.
bool funByLadder(std::string_view activity, double random, bool climbs,
                 const std::optional<std::string>& last);
// The index of the dance clip among their durations (seconds), or none.
std::optional<std::size_t> danceClip(const std::vector<double>& durations, std::optional<std::size_t> last,
                                     double random);
// Pet heights per second for a rise in pet heights.
double climbSpeed(double rise);

struct Share {
    double share = 0; // the loop's phase, 0 to 1
    double ramp = 0;  // pet heights climbed within the loop
    friend bool operator==(const Share&, const Share&) = default;
};
Share climbShare(double height, double loopRise);
// Seconds a body thrown up at `upward` (pet heights per second) from `lift` (pet heights) flies.
double fallSeconds(double lift, double upward);

struct Loop {
    std::size_t a = 0, b = 0;
    double rise = 0; // in the unit of the heights searched
    friend bool operator==(const Loop&, const Loop&) = default;
};
// The stretch of heights from a to b, at least `leastGap` (and 1) indices apart, gaining at least half the
// heights' range, with the smallest distance(a, b); on equal distance the first found.
std::optional<Loop> climbLoop(const std::vector<double>& heights,
                              const std::function<double(std::size_t, std::size_t)>& distance,
                              std::size_t leastGap);
// -1, 0 or +1: the side a swipe across the pet pushes it from.
int swipeSide(const std::optional<Reading>& previous, const Reading& current, double petHeight);

} // namespace pelorix::Brain::Ladder
