#pragma once
// The pure side of the hunt: grass fades in beside the pet, a prey grazes on it, the pet stalks it,
// the prey dashes away, the pet runs after it and breathes fire, the prey falls and the pet eats it.
// From the free room and the pet's size this works out where everything stands along the hunt's line
// and how long each phase lasts, and gives the scene's state at any moment with the cues due since
// the previous one.
//
// Units: times in seconds of the brain's clock; distances in points along the hunt's line, from the
// spot where the pet stood when the hunt began, growing in the hunt's direction; speeds in points per
// second. The constants of `hunt` are pet heights (or shares of the pet height) unless said.
// A time within 1e-9 s of a phase's end belongs to the next phase; each cue is reported once while
// the clock moves forward.
#include "activities/RunStep.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Hunt {

struct Sizes {
    double gap;    // pet heights ahead of the pet where the prey first stands, at scale 1
    double flee;   // pet heights the prey dashes at most
    double size;   // the prey's height, a share of the pet's height
    double breath; // pet heights of the fire breath
    double margin; // pet heights kept free at the far end
    double least;  // the least scale of the layout
    double most;   // the largest scale of the layout
};
inline constexpr Sizes hunt{1.4, 1.35, 0.5, 0.75, 0.3, 0.55, 2};

struct BoltTimes {
    double start, stop, look; // seconds
};
inline constexpr BoltTimes boltTimes{0.2, 0.25, 0.35};

// Points per second. A walk or a dash slower than this counts as no motion at all: at a speed just
// above 0 it would outlast any hunt, and at the least positive speeds its time is infinite.
inline constexpr double slowest = 1;

struct WalkSlack {
    double more, least; // seconds
};
inline constexpr WalkSlack walkSlack{0.25, 0.7};

struct Bites {
    int count;
    double first, every; // seconds
};
inline constexpr Bites bites{4, 0.5, 1.35};

inline constexpr std::array<std::string_view, 11> phases{
    "appear", "graze", "stalk", "startle", "flee", "fire", "fall", "approach", "eat", "glad", "vanish"};

// Seconds of the phases whose length does not depend on the layout.
const std::map<std::string, double, std::less<>>& fixed();

struct Cue {
    std::string phase;
    double at = 0;    // seconds from the phase's start
    std::string type; // "sound" or "do"
    std::string name;
    friend bool operator==(const Cue&, const Cue&) = default;
};
const std::vector<Cue>& cues();

// The prey's dash: it speeds up evenly, runs at its top speed, and slows down evenly.
struct Bolt {
    double d = 0;       // points
    double top = 0;     // points per second
    double cruise = 0;  // seconds at top speed
    double seconds = 0; // the whole dash

    struct Point {
        double x = 0;     // points covered
        double speed = 0; // points per second
        friend bool operator==(const Point&, const Point&) = default;
    };
    Point at(double t) const;
    friend bool operator==(const Bolt&, const Bolt&) = default;
};

// The dash over d points at the top speed; all zeros without a distance or below `slowest`.
Bolt bolt(double d, double top);

// Places along the hunt's line, points.
struct Layout {
    double prey = 0;  // where the prey grazes
    double fled = 0;  // where its dash ends
    double stalk = 0; // where the pet's stalking ends
    double chase = 0; // where the pet stops to breathe fire
    double eat = 0;   // where the pet stands to eat
    double reach = 0; // from the pet's mouth at `chase` to the end of the dash
    double far = 0;   // the far edge of the prey at `fled`
    friend bool operator==(const Layout&, const Layout&) = default;
};

// The layout for the free room ahead of the pet (points), the pet height (points), the distance from
// its feet to its mouth along the line (points) and the prey's half width (points); absent when the
// room is too small or a measure is unusable.
std::optional<Layout> layout(double room, double height, double mouth, double preyHalf);

struct PhaseLength {
    std::string name;
    double seconds = 0;
    friend bool operator==(const PhaseLength&, const PhaseLength&) = default;
};

// The eleven phases with their lengths, for the pet's walking speed (points per second), its running
// factor and the prey's top speed (points per second). A walk that an unusable speed (below
// `slowest`, or no number) cannot time takes the shortest phase.
std::vector<PhaseLength> huntPhases(const Layout& layout, double speed, double run, double preySpeed);

struct Frame {
    struct Prey {
        double x = 0;     // points along the line
        double speed = 0; // points per second
        double shown = 0; // 0 to 1
        std::string act;  // "graze", "alert", "flee", "burn", "fall" or "down"
        bool away = false;
        double burn = 0;
        double glow = 0;
        double eaten = 0;
        friend bool operator==(const Prey&, const Prey&) = default;
    };
    struct Hunter {
        double goal = 0; // points along the line
        bool run = false;
        bool fire = false;
        friend bool operator==(const Hunter&, const Hunter&) = default;
    };

    std::string phase;
    double grass = 0;
    Prey prey;
    Hunter hunter;
    bool done = false;
    friend bool operator==(const Frame&, const Frame&) = default;
};

using Stepped = RunStep<Frame>;

class Timeline {
  public:
    struct Span {
        double from = 0, seconds = 0;
    };
    struct TimedCue {
        double t = 0;
        std::string type;
        std::string name;
    };
    struct At {
        std::string name;
        double p = 1;
    };

    Timeline(double start, const Layout& layout, double speed, double run, double preySpeed);

    Stepped step(double now);
    void delay(double seconds);

    At phaseAt(double t) const;
    static int order(std::string_view name);

    const Layout& layout() const { return layout_; }
    const std::vector<PhaseLength>& phases() const { return phases_; }
    double total() const { return total_; }
    const Bolt& fleeing() const { return fleeing_; }
    const std::map<std::string, Span, std::less<>>& starts() const { return starts_; }
    const std::vector<TimedCue>& cues() const { return cues_; }
    double start() const { return start_; }
    double stepped() const { return stepped_; }

  private:
    Layout layout_;
    std::vector<PhaseLength> phases_;
    double total_ = 0;
    Bolt fleeing_;
    std::map<std::string, Span, std::less<>> starts_;
    std::vector<TimedCue> cues_;
    double start_ = 0;
    double stepped_ = -1;
};

} // namespace pelorix::Brain::Hunt
