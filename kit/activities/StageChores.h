#pragma once
// Chores, naps, the hunt and the ladder game, the stage's activities part. The shell asks for an
// activity ("toilet", "fridge", "bed", "bench", "tv" or "bath"); the pet walks to a spot, plays the
// furniture scene (or a hunt, or a ladder climb in place of the television) and the shell hears how it
// ended. A character with a den or a cave naps there while it sleeps. On its own timer the pet climbs
// a ladder to the menu bar's clock. The celebration shower is here too, and the level-up show
// (LevelUpShow) is run from here.
//
// It reads the stage through its view and the activities' host and changes it by orders. It joins the
// stage's steps as one of its parts (engine/StagePart.h): the shell's messages, the pointer and the button first, the pet state,
// the frame step (after speech and after the walker), the window's shape, held sizes, and its share of
// the frame record.
#include "activities/ActivityHost.h"
#include "activities/Hunt.h"
#include "activities/LadderClimb.h"
#include "activities/LadderClock.h"
#include "activities/LevelUpShow.h"
#include "activities/Play.h"
#include "core/FrameDescription.h"
#include "core/Orders.h"
#include "core/StagePart.h"
#include "core/StageView.h"
#include "platform/Plane.h"

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    plane::Point preyAt{0, 0};
    plane::Point origin{0, 0};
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
    std::optional<HuntRun> hunt;
    bool ready = true;
    bool nap = false;
    bool deep = false;
    std::optional<double> headShift;
    int way = 0;
    plane::Point at{0, 0};
    std::optional<plane::Point> drawn;
    double laid = 0;
    double channel = 0;
    double spray = 0;
    // When the walk to the spot began: a walk that never arrives ends the run.
    double setOff = 0;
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
    std::optional<plane::Point> feet;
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

struct StageChores final : StagePart {
    using View = StageView;
    using Point = plane::Point;

    // The stage's parts: the shell's "activity", "ladder", "shower", the level-up and a partner's
    // arrival; the pointer and the button first, and a point off the pet on a nap's prop; the state
    // (naps follow sleep); the frame step after speech, after the walker and at the anchor; the floor
    // line, the props and the level-up ring in the record; what the running chore shows. What they
    // read beyond the view comes from the host the stage gives.
    void hostedBy(Host& host) { host_ = &host; }
    void receive(const View& v, Orders& o, const Bridge::ShellMessage& message, Reply& reply) override;
    std::optional<Hit> claimCursor(const View& v, Orders& o, double x, double y, double at) override;
    bool claimButton(const View& v, Orders& o, bool down, double x, double y) override;
    bool claimOffPet(const View& v, double x, double y) override;
    void step(const View& v, Orders& o, Step step, const Tick& tick) override;
    void record(const View& v, Share share, FrameDescription& record) override;
    void show(const View& v, StageFacts& facts) const override;
    // A chore's narrow window, a ladder climb's feet, a hunt or a climb holding the height, the
    // level-up show, and a chore's shrink holding the room.
    std::optional<Placement::Size> shape(const View& v) const override { return ownShape(v); }
    std::optional<Point> feet() const override { return ladderFeet(); }
    bool holdsHeight(const View& v, double height) override { return holdSize(v, height); }
    bool showsLevelUp() const override { return levelShow_.active(); }
    bool holdsRoom(const View&) const override { return chores.shrink.has_value(); }
    // Chores and climbs give the pet up first; a call ends a chore unless its scene plays.
    int yieldRank() const override { return 0; }
    bool called(const View& v, Orders& o, std::optional<double> x) override;
    // A ladder climb ends where the pet is taken from it.
    void letGo(const View& v, Orders& o) override;
    // A chore ends declined when a scene takes the pet.
    void yieldToScene(const View& v, Orders& o) override;

    std::optional<ChoreRun> chore;
    ChoreState chores;
    std::optional<LadderRun> ladder;
    LadderState ladders;

    // The shell's messages.
    std::string activity(const View& v, Orders& o, Host& h, std::string_view kind);
    // A come: answers true when the chore ignores it (its scene plays); otherwise a chore ends first.
    bool come(const View& v, Orders& o, Host& h);
    void ladderAsked(const View& v, Orders& o, Host& h);
    void shower(const View& v, Orders& o, Host& h, std::string_view kind);

    // The pointer and the button, before everyday life. The pointer's answer when the activity takes
    // it (on the pet or its prop, zone "none"); the button answers whether it was taken.
    std::optional<bool> cursor(const View& v, Orders& o, Host& h, double x, double y, double at);
    // After everyday life: a point off the pet still lands on a held nap's prop.
    bool cursorOnNapProp(const View& v, Host& h, double x, double y) const;
    bool button(const View& v, Orders& o, Host& h, bool down, double x, double y);

    // The pet state changed from `was`; then naps and sleep follow it (drawing: frames will be drawn).
    void state(const View& v, Orders& o, Host& h, std::optional<PetState> was);
    void sleepFollows(const View& v, Orders& o, Host& h, bool drawing);

    // The frame step: after speech (the ladder's clock, then a hunt's size), after the walker (the
    // chore, then the ladder), after the body (the floor line).
    void frameAfterSpeech(const View& v, Orders& o, Host& h);
    void frameAfterWalker(const View& v, Orders& o, Host& h, double dt);
    void onFloor(const View& v, Host& h, double anchorY);
    // The props of the record.
    void props(const View& v, Host& h, std::vector<FrameDescription::Prop>& out) const;

    // The window: a hunt's or a ladder's shape for the wish, and the narrow window of a shrink.
    std::optional<Placement::Size> wantShape(const View& v) const;
    std::optional<Point> ladderFeet() const;
    std::optional<Placement::Size> ownShape(const View& v) const;
    // The shell placed a window of this size; answers whether the wish must be sent again.
    bool placed(double w, double h);
    bool windowPlaced(const View&, const Placement::Size&, double w, double h) override { return placed(w, h); }
    // A new height: answers true when a running hunt or ladder holds it back (a game holds it too).
    bool holdSize(const View& v, double height);

    // What the running activity shows.
    bool hidesPet() const;
    std::optional<double> lift() const;
    std::optional<double> shownPropHeight() const;
    std::optional<double> ladderToward() const;
    // A ladder climb moves; a chore holds still while the pet sits hidden in its prop, or while a nap
    // holds without shaking.
    Stillness stillness(const View& v) const override;
    // A hunt's layout or a tall prop keeps its window when a partner pet comes or goes.
    bool keepsWindow(const View&) const override {
        return chore && ((chore->hunt && chore->hunt->layout) || (chore->prop && chore->prop->tall));
    }

    // Operations other parts and tests reach.
    void endChore(const View& v, Orders& o, Host& h, std::string_view reason);
    void endLadder(const View& v, Orders& o, Host& h, bool done);
    void huntSizeAfter(const View& v, Orders& o);
    void ladderStow(const View& v, Orders& o, Host& h);
    void seeLadderHips(std::optional<double> x) { ladders.hips = x; }
    bool startLadder(const View& v, Orders& o, Host& h, bool fun);
    void moment(const View& v, Orders& o, Host& h, std::string_view name);

  private:
    Host* host_ = nullptr;
    LevelUpShow levelShow_;

    std::string choreNow(const View& v, Orders& o, Host& h, std::string_view kind);
    void choreLater(const View& v, Orders& o, Host& h);
    void beginChore(const View& v, Orders& o, Host& h);
    void choreFrame(const View& v, Orders& o, Host& h, double dt);
    void playStep(const View& v, Orders& o, Host& h, double dt);
    void wayLine(Orders& o, Host& h);
    bool onProp(const View& v, Host& h, double x, double y) const;
    bool choreOnPet(Host& h, double x, double y) const;
    Point feetPoint(const View& v) const;
    void sendActivity(Orders& o, std::string_view kind, std::string_view phase);
    void sound(Orders& o, std::string_view name);
    void occupy(const View& v, Orders& o, Occupant by);
    void release(const View& v, Orders& o);

    void startNap(const View& v, Orders& o, Host& h, bool drawing);
    void napBegin(const View& v, Orders& o, Host& h);
    void wakeNap(const View& v, Orders& o, Host& h);

    bool startHunt(const View& v, Orders& o, Host& h, std::string_view kind);
    void beginHunt(const View& v, Orders& o, Host& h);
    void huntFrame(const View& v, Orders& o, Host& h);
    void huntProps(const View& v, Host& h, std::vector<FrameDescription::Prop>& out) const;
    void preyMoment(const View& v, Orders& o, Host& h, std::string_view name, bool calm);

    void ladderClockFrame(const View& v, Orders& o, Host& h);
    bool ladderFree(const View& v, Host& h) const;
    bool ladderForFun(const View& v, Orders& o, Host& h, std::string_view kind);
    void beginLadder(const View& v, Orders& o, Host& h);
    void ladderFrame(const View& v, Orders& o, Host& h, double dt);
    void climbFrame(const View& v, Orders& o, Host& h, const Ladder::Frame& f, double dt);
    void ladderMoment(const View& v, Orders& o, Host& h, std::string_view name);
    void ladderHit(const View& v, Orders& o, double side);
    void ladderClick(const View& v, Orders& o, Host& h, double x, double y);
    void ladderSwipe(const View& v, Orders& o, double x, double at, bool on);
    void ladderProps(const View& v, std::vector<FrameDescription::Prop>& out) const;
};

} // namespace pelorix::Brain::Activity

PELORIX_RAW_NAMES(pelorix::Brain::Activity::Nap::PressKind, "down", "up");
PELORIX_RAW_NAMES(pelorix::Brain::Activity::Nap::PressTarget, "prop", "pet");
