#pragma once
// The state the stage's activities keep: a chore's run (in which a nap or a hunt runs too), the
// chores' queue and held sizes, and a ladder game's run and its timer; the furniture props and the
// nap's small rules that the native stage's drawing shares.
#include "activities/ChoreSetup.h"
#include "activities/Hunt.h"
#include "activities/LadderClimb.h"
#include "activities/LadderClock.h"
#include "activities/Play.h"
#include "core/Placement.h"
#include "platform/Plane.h"
#include "platform/RawEnum.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::Brain::Activity {

// A furniture prop, in pet heights: its box and where its centre stands from the pet's feet.
struct ChoreProp {
    double w = 0, h = 0, x = 0;
    bool drawn = false; // a press on the box counts only on the drawn prop
    bool tall = false;  // the window grows upwards while it stands
    friend bool operator==(const ChoreProp&, const ChoreProp&) = default;
};
const ChoreProp* choreProp(std::string_view scene);
// The turn of a scene that shows the pet's back, radians.
double backTurn(std::string_view scene);

struct HuntRun {
    double side = 1;
    double room = 0;
    ChoreSetup::Prey prey;
    double half = 0;
    std::optional<Hunt::Timeline> timeline;
    double goal = 0;
    std::optional<Hunt::Layout> layout;
    double left = 0;
    std::optional<Hunt::Frame> frame;
    Plane::Point preyAt{0, 0};
    Plane::Point origin{0, 0};
};

struct ChoreRun {
    enum class Step { go, play };
    std::string kind;
    std::string scene;
    Step step = Step::go;
    double spot = 0;
    std::string phase = "go";
    bool shaking = false;
    bool walking = false;
    double turned = 0;
    double shown = 0;
    double lift = 0;
    std::string rest = "idle";
    std::optional<Play> play;
    std::optional<Frame> frame;
    std::optional<ChoreProp> prop;
    std::optional<double> away;
    bool ready = true;
    std::optional<double> headShift;
    int way = 0;
    Plane::Point at{0, 0};
    std::optional<Plane::Point> drawn;
    double laid = 0;
    double channel = 0;
    double spray = 0;
    // When the walk to the spot began: a walk that never arrives ends the run.
    double setOff = 0;
};

// A nap running in the chores' slot: deep when it began while no frames were drawn.
struct NapRun {
    bool deep = false;
};

struct ChoreState {
    struct Queued {
        std::string kind;
        double at = 0, until = 0, last = 0;
        bool roused = false;
    };
    struct Shrink {
        Placement::Size size;
        double left = 0, w = 0, until = 0;
    };
    std::optional<Queued> queued;
    double poll = 0;
    double wokeAt = -std::numeric_limits<double>::infinity();
    double heldSize = 0;
    std::optional<Shrink> shrink;
};

struct LadderRun {
    enum class Step { go, play };
    Step step = Step::go;
    Ladder::Spot spot;
    std::optional<Ladder::Climb> timeline;
    bool prop = false;
    bool column = false;
    std::optional<Plane::Point> feet;
    double centre = 0;
    double turned = 0;
    std::optional<Ladder::Reading> cursor;
    double since = 0;
    bool ok = true;
    double pin = 0;
    double ramp = 0;
    std::optional<double> floor;
    bool fun = false;
    struct Laid {
        double x = 0, top = 0, ground = 0;
    };
    std::optional<Laid> laid;
    double shown = 0;
    double tip = 0;
    struct Lap {
        double share = 0, into = 0;
    };
    std::optional<Lap> lap;
    std::optional<double> drawn;
    double clock = 0;
    bool dancing = false;
    // When the walk to the spot began: a walk that never arrives ends the game.
    double setOff = 0;
};

struct LadderState {
    std::optional<Ladder::Clock> clock;
    std::optional<std::string> lastFun;
    std::optional<std::size_t> lastDance;
    std::optional<double> floor;
    std::optional<double> hips;
};

// Nap constants and small rules shared with everyday life's sleep puffs and the native stage's smoke.
namespace Nap {
inline constexpr double puffEvery = 8;
struct Breath {
    double period, depth;
};
inline constexpr Breath breath{5.5, 0.05};
struct Smoke {
    double from, to;
};
inline constexpr Smoke smoke{0.3, 0.55};
enum class PressKind { down, up };
enum class PressTarget { prop, pet };
// Whether smoke shows at a time of the sleeping breath.
bool exhaling(double t);
PressTarget pressRoute(PressKind kind, bool playing, bool held, bool onBody, bool pressed);
} // namespace Nap

// How long a walk to an activity's spot may take before the run gives up: a spot the walker cannot
// reach would otherwise hold the pet forever.
inline constexpr double walkTimeout = 60;

} // namespace pelorix::Brain::Activity

PELORIX_RAW_NAMES(pelorix::Brain::Activity::Nap::PressKind, "down", "up");
PELORIX_RAW_NAMES(pelorix::Brain::Activity::Nap::PressTarget, "prop", "pet");
