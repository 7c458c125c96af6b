#pragma once
// The ball two paired pets toss between them. The game itself (turns, rallies, scores) is the shell's;
// the stage only shows it: who holds the ball, its flight along an arc, a miss rolling away, and the
// two pets cheering at the end of a round. Plain values: the stage keeps one ball per visit.
#include "platform/Plane.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pelorix::Brain::Duo {

using Point = Plane::Point;

// One event of the game as the shell tells it.
struct Message {
    std::string what;
    double ms = 0;
    std::string height;
    std::string outcome;
    friend bool operator==(const Message&, const Message&) = default;
};

enum class Mode { off, mine, theirs, out, in, roll };

constexpr std::string_view rawValue(Mode mode) {
    switch (mode) {
    case Mode::off: return "off";
    case Mode::mine: return "mine";
    case Mode::theirs: return "theirs";
    case Mode::out: return "out";
    case Mode::in: return "in";
    case Mode::roll: return "roll";
    }
    return "off";
}

struct Seen {
    int throws = 0;
    int comes = 0;
    int missed = 0;
    int rounds = 0;
    int ends = 0;
    Mode ball = Mode::off;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Where a pet holds the ball (in pet heights toward the other pet, and up), how far and how long a
// missed ball rolls, the longest flight, a rolling ball's lift and its turn per pet height travelled.
struct Hold {
    double x, y;
};
inline constexpr Hold hold{0.35, 0.45};
struct Roll {
    double seconds, distance;
};
inline constexpr Roll roll{0.8, 1.2};
inline constexpr double longestFlightMs = 3000;
inline constexpr double rollLift = 0.08;
inline constexpr double spinFactor = 6;

// The rise of a throw's arc in pet heights; "mid" for a height it does not name.
double arc(std::string_view height);

struct Ball {
    Mode mode = Mode::off;
    double t = 0;
    double seconds = 0;
    double rise = 0;
    Mode from = Mode::mine;
    std::optional<Point> last;
    bool hideAfterRoll = false;
    Seen seen;

    void apply(const Message& event);
    void step(double dt);
    // The ball's centre and its turn since the last call, from both pets' feet (y up), the pet height
    // and the partner's side; none while no ball shows.
    struct Placed {
        Point at;
        double turn = 0;
    };
    std::optional<Placed> at(Point mine, Point theirs, double height, double side);

    bool moving() const { return mode == Mode::out || mode == Mode::in || mode == Mode::roll; }
    bool shown() const { return mode != Mode::off; }
    Seen inspect() const {
        Seen s = seen;
        s.ball = mode;
        return s;
    }
    friend bool operator==(const Ball&, const Ball&) = default;
};

// The slots the own pet and the partner play for an event, or none.
struct Cheer {
    std::string mine;
    std::string friendSlot;
    friend bool operator==(const Cheer&, const Cheer&) = default;
};
std::optional<Cheer> cheer(const Message& event);

Point arcPoint(Point a, Point b, double p, double rise);
Point holdPoint(Point feet, double height, double toward);
// The script's length of (a, b): infinite beats NaN, and no overflow on the way.
double jsHypot(double a, double b);

} // namespace pelorix::Brain::Duo
