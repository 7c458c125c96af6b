// The ladder game on the stage: its own timer, when a game may start (on the timer, in place of the
// television, or when asked), the walk to the spot under the menu-bar clock, the climb in a tall column
// window frame by frame, the pet's acts and lines at each moment, the user's pushes, and the end.
#include "activities/StageChores.h"
#include "character/Body.h"
#include "character/Knock.h"
#include "life/SpeechLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pelorix::Brain::Activity {

namespace {

// Phases in which the pet has hold of the ladder. ladderFrame draws the hips to their pin in these
// alone, and climbFrame leaves the ramp as it is where one of them has no climbing.
constexpr std::array<std::string_view, 6> ladderHeld{"mount", "climb", "reach", "slip", "take", "down"};
// Phases with the pet off the ladder and on its way to or on the ground; in these ladderFrame sets
// a floor, which onFloor passes on.
constexpr std::array<std::string_view, 3> ladderDown{"fall", "dizzy", "rise"};
constexpr std::string_view ladderModel = "assets/props/ladder.glb";

template <std::size_t N> bool among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool awakeNow(std::optional<PetState> s) { return s == PetState::idle || s == PetState::active; }

double drawRandom(const Host& h) { return h.random() ? h.random()() : 0; }

// An unknown key gives an empty view, which callers read as "nothing to say" or replace with a
// fallback.
std::string_view ladderLine(std::string_view key) {
    const auto found = Speech::LINES::ladder.find(key);
    return found == Speech::LINES::ladder.end() ? std::string_view() : found->second;
}

} // namespace

void StageChores::frameAfterSpeech(const View& v, Orders& o, Host& h) {
    ladderClockFrame(v, o, h);
    huntSizeAfter(v, o);
}

void StageChores::ladderClockFrame(const View& v, Orders& o, Host& h) {
    if (!v.initial()) return;
    const double now = v.now();
    // The clock is made on the first frame that has its initial data, so its wait counts from then
    // and not from construction.
    if (!ladders.clock) ladders.clock.emplace(now, h.random());
    const bool can = ladderFree(v, h);
    if (ladders.clock->due(now, can)) (void)startLadder(v, o, h, false);
}

// The rule for a game that starts by itself, stricter than startLadder's own: the pet must be
// awake, standing and not busy, in the show mode, with its life free and no sulk. A game that is
// asked for may also start from a walk.
bool StageChores::ladderFree(const View& v, Host& h) const {
    if (!v.body().has("climb")) return false;
    const auto& walker = v.walker();
    if (!walker || !v.initial() || v.mode() != RunMode::show || !awakeNow(v.state())) return false;
    if (walker->mode() != Placement::Walker::Mode::stand || v.body().busy(false)) return false;
    if (h.weatherPlays() || h.growing()) return false;
    const auto& occ = v.occupancy();
    if (occ.chore() || occ.ladder() || occ.game() || chore || ladder) return false;
    if (!h.lifeFree() || h.sulking()) return false;
    if (occ.scene() || h.partnerAround()) return false;
    return !chores.shrink && chores.heldSize == 0;
}

// Sets up the run and sends the pet to the spot; nothing is climbed yet. False means nothing was
// changed, so callers can try something else or leave the timer alone.
bool StageChores::startLadder(const View& v, Orders& o, Host& h, bool fun) {
    const auto& walker = v.walker();
    if (!v.body().has("climb") || !walker || !v.initial()) return false;
    if (chore || ladder || v.occupancy().scene() || v.occupancy().game() || h.growing() || h.partnerAround())
        return false;
    if (chores.shrink || chores.heldSize != 0 || h.weatherPlays()) return false;
    using Mode = Placement::Walker::Mode;
    if (walker->mode() != Mode::stand && walker->mode() != Mode::walk) return false;
    const auto& d = walker->display();
    Ladder::Display display;
    display.x = d.frame.x;
    display.y = d.frame.y;
    display.w = d.frame.w;
    display.h = d.frame.h;
    display.vx = d.visible.x;
    display.vy = d.visible.y;
    display.vw = d.visible.w;
    display.vh = d.visible.h;
    display.clock = std::string(rawValue(d.clock));
    const double H = v.shownHeight();
    const auto spot = Ladder::spot(display, H, Placement::windowSize(H, 1).ax);
    if (!spot) return false;
    LadderRun run;
    run.spot = *spot;
    run.centre = spot->x;
    run.since = v.now();
    run.setOff = v.now();
    // A missing model does not stop the walk: ladderFrame reads this on arrival and then ends the
    // game instead of beginning it.
    run.ok = h.ladders().model;
    run.fun = fun;
    ladder = std::move(run);
    // Noted for every start, also by timer or on request, so the next choice between television
    // and ladder takes it into account.
    ladders.lastFun = "ladder";
    occupy(v, o, Occupant::ladder);
    if (std::abs(walker->px - spot->x) < 1)
        o.apply(Order::Stop{});
    else
        (void)o.apply(Order::Walk{spot->x, Order::How::walk});
    return true;
}

bool StageChores::ladderForFun(const View& v, Orders& o, Host& h, std::string_view kind) {
    // Drawn before any test, so each call uses up one random number whatever the kind or the
    // outcome.
    const double r = drawRandom(h);
    const bool climbs = v.body().has("climb") && !(v.initial() && v.initial()->mode == "measure");
    if (kind == "tv" && climbs && Ladder::funByLadder(kind, r, climbs, ladders.lastFun) && startLadder(v, o, h, true))
        return true;
    if (kind == "tv") ladders.lastFun = "tv";
    return false;
}

// The timer starts over only when the game really began; a refused request leaves the wait as it
// was.
void StageChores::ladderAsked(const View& v, Orders& o, Host& h) {
    if (startLadder(v, o, h, false) && ladders.clock) ladders.clock->reset(v.now());
}

// Turns the walk into the climb: called by ladderFrame once the pet stands at the spot. Feet and
// column are set before the orders go out, so ladderFeet already answers while the window takes
// its tall shape.
void StageChores::beginLadder(const View& v, Orders& o, Host& h) {
    const auto& walker = v.walker();
    if (!ladder || !walker) return;
    // Asked again, since run.ok dates from the moment the pet set off.
    if (!h.ladders().model) {
        endLadder(v, o, h, false);
        return;
    }
    const bool clip = v.body().has("fallright") && v.body().has("fallleft");
    const double H = v.shownHeight();
    auto& run = *ladder;
    run.timeline.emplace(v.now(), run.spot.rise, run.spot.toward, std::nullopt, clip, Ladder::walk);
    run.step = LadderRun::Step::play;
    run.prop = true;
    run.column = true;
    run.feet = Point{walker->px, walker->py};
    run.centre = walker->px;
    o.apply(Order::Shape{Placement::columnSize(H, walker->display(), Placement::windowSize(H, 1).ax)});
    o.apply(Order::Turn{0});
    o.apply(Order::Motion{"idle"});
    o.apply(Order::Resend{});
    o.apply(Order::Window{});
}

// Ends the game from either step. A game still on its walk has changed neither window nor hold, so
// those are put back only for one that began playing.
void StageChores::endLadder(const View& v, Orders& o, Host& h, bool done) {
    if (!ladder) return;
    // The run is moved out and the slot emptied before any order goes out, so nothing below finds
    // a game still running and a second call returns at once.
    const LadderRun run = std::move(*ladder);
    ladder.reset();
    release(v, o);
    const bool began = run.step == LadderRun::Step::play;
    if (began) {
        o.apply(Order::Fade{"daze", 0.25});
        o.apply(Order::Motion{"idle"});
        o.apply(Order::Hold{false});
    }
    if (v.body().home().slot != "idle") o.apply(Order::Rest{"idle"});
    const auto& walker = v.walker();
    if (began && walker) {
        // The pet comes down where its feet were last drawn, which may be beside the spot. Another
        // mode than standing, such as being carried, has its own position and keeps it.
        if (run.column && run.feet && walker->mode() == Placement::Walker::Mode::stand) o.apply(Order::Place{run.feet->x});
        o.apply(Order::Shape{h.windowFor(v.shownHeight())});
        o.apply(Order::Resend{});
        o.apply(Order::Window{});
    }
    o.apply(Order::Calm{v.now() + 6});
    huntSizeAfter(v, o);
    // A game played in place of the television reports under the television's name, so whoever
    // asked for that gets its answer.
    if (run.fun) sendActivity(o, "tv", done ? "done" : "declined");
}

// Puts ladder and tall window away while the run itself goes on: without column and prop,
// ladderFrame skips the placing but still steps the timeline, its moments and its end.
void StageChores::ladderStow(const View& v, Orders& o, Host& h) {
    if (!ladder || !v.walker()) return;
    const auto feet = ladder->feet;
    ladder->prop = false;
    ladder->column = false;
    ladder->feet.reset();
    ladder->pin = 0;
    ladder->ramp = 0;
    if (feet) o.apply(Order::Place{feet->x});
    o.apply(Order::Shape{h.windowFor(v.shownHeight())});
    o.apply(Order::Resend{});
}

// One frame of the game. In the go step it waits for the walk and retries it; in the play step it
// steps the timeline, places the pet and ladder, then plays the moments. Many calls in here can
// end the game, so the run is tested again before it is used further.
void StageChores::ladderFrame(const View& v, Orders& o, Host& h, double dt) {
    const auto& walker = v.walker();
    if (!ladder || !walker) return;
    using Mode = Placement::Walker::Mode;
    const double now = v.now();
    if (ladder->step == LadderRun::Step::go) {
        const auto mode = walker->mode();
        if (mode == Mode::fall || mode == Mode::carry || mode == Mode::fly) {
            endLadder(v, o, h, false);
            return;
        }
        // A spot the walk never reaches would hold the pet walking there, or sending it again, for good.
        if (now - ladder->setOff > walkTimeout) {
            // endLadder stops the motion only for a game that began playing, so the walk has to be
            // halted here.
            o.apply(Order::Stop{});
            o.apply(Order::Motion{"idle"});
            endLadder(v, o, h, false);
            return;
        }
        if (mode == Mode::walk) return;
        const bool free = h.lifeFree() && !h.sulking();
        // The pet stopped short or was moved: it is sent again once free. The slack of 2 is wider
        // than startLadder's 1, so a walk that ends a little off still counts as arrived.
        if (std::abs(walker->px - ladder->spot.x) > 2) {
            if (free && !v.body().busy(false)) {
                const auto answer = o.apply(Order::Walk{ladder->spot.x, Order::How::walk});
                // An answer without an event means no walk came of it, and waiting on would lead
                // nowhere.
                if (!answer.event) endLadder(v, o, h, false);
            }
        } else if (now > ladder->since && free) {
            if (ladder->ok)
                beginLadder(v, o, h);
            else
                endLadder(v, o, h, false);
        }
        // Leaves even after beginLadder, so the timeline gets its first step on the next frame.
        return;
    }
    if (!ladder->timeline) return;
    if (walker->mode() != Mode::stand) {
        endLadder(v, o, h, false);
        return;
    }
    auto stepped = ladder->timeline->step(now);
    for (const auto& s : stepped.sounds) sound(o, s);
    if (!ladder) return;
    const auto& f = stepped.frame;
    const double H = v.shownHeight();
    auto& run = *ladder;
    if (run.column && run.prop) {
        const auto& spot = run.spot;
        // Aside and lift are shares of the pet's height, and y grows downward. With H 200, spot.x
        // 500, ground 900, aside 0.1 and lift 1.5 the feet are at (520, 600); with the ladder
        // fully shown, the centre lies halfway to the spot, at 510.
        run.feet = Point{spot.x + H * f.aside, spot.ground - H * f.lift};
        run.centre = run.feet->x + (spot.x - run.feet->x) * f.ladder * 0.5;
        o.apply(Order::Window{});
        const auto placed = h.heardPlaced();
        const auto& asked = v.asked();
        Point origin{placed.x, placed.y};
        // The asked origin is used while no placement has been heard (width 0) or the heard size
        // matches it; with another size the heard origin stands. The ladder is laid in window
        // coordinates, so a wrong origin would make it jump: with origin (400, 100), ground 900
        // becomes 800.
        if (asked && (placed.w == 0 || (placed.w == asked->w && placed.h == asked->h))) origin = {asked->x, asked->y};
        run.laid = LadderRun::Laid{spot.x - origin.x, spot.top - origin.y, spot.ground - origin.y};
        run.floor = among(ladderDown, f.phase) ? std::optional<double>(run.laid->ground) : std::nullopt;
        run.shown = f.ladder;
        climbFrame(v, o, h, f, dt);
        o.apply(Order::Shift{0, H * run.ramp});
        // How far the pet was drawn from where its hips should be; run.drawn still holds the last
        // frame's value, as it is renewed further down.
        const double target =
            ladders.hips && run.drawn && among(ladderHeld, f.phase) ? *ladders.hips - *run.drawn : 0;
        // Closes the gap by time and not by frame count: at 60 frames a second about 0.51 of it
        // remains after each frame, so a pin of 0 with target 10 goes to about 4.9.
        run.pin = target + std::exp(-40 * dt) * (run.pin - target);
        o.apply(Order::Shift{-run.pin, 0});
    }
    const double back = f.back * std::numbers::pi;
    run.turned = back + std::exp(-12 * dt) * (run.turned - back);
    // Moves the pet along an arc of radius 0.45 H as it tips: with H 200, a tip of a quarter turn
    // shifts it by 90 sideways and 90 up.
    if (f.tip != 0) o.apply(Order::Shift{std::sin(f.tip) * 0.45 * H, -(1 - std::cos(f.tip)) * 0.45 * H});
    const auto drawnAt = v.drawnNow();
    run.drawn = (drawnAt ? drawnAt->ax : v.size().ax) + h.feetShift().x;
    run.tip = f.tip;
    run.clock = f.clock;
    // The dance is a loop and would go on by itself, so the first frame without it puts the pet
    // back to idle.
    if (run.dancing && !f.dance) {
        run.dancing = false;
        o.apply(Order::Motion{"idle"});
    }
    const int attempt = run.timeline->attempt();
    for (const auto& m : stepped.moments) {
        ladderMoment(v, o, h, m);
        std::string_view key = m;
        // The act has already been played; on the last attempt only the line is left out here, and
        // "top" gets the line for "sure" instead.
        if (attempt >= Ladder::tries && m == "mount") continue;
        if (attempt >= Ladder::tries && m == "top") key = "sure";
        const auto line = ladderLine(key);
        if (!line.empty()) o.apply(Order::Line{std::string(line), m == "knocked" || m == "missed" || m == "got"});
    }
    // Comes last, so the moments of the final frame are still played and no reference into the run
    // is used after it is gone.
    if (f.done && ladder) endLadder(v, o, h, true);
}

// Sets the climbing clip and the ramp. With a known loop the clip is held at rate 0, and its place
// follows from the height climbed through run.lap, which ladderProps hands on; otherwise the clip
// runs at a rate matched to the climb. Needs a running game, as it uses the run unchecked.
void StageChores::climbFrame(const View& v, Orders& o, Host& h, const Ladder::Frame& f, double dt) {
    auto& run = *ladder;
    const double H = v.shownHeight();
    if (f.phase == "mount" || f.climbing) {
        const double into = f.phase == "mount" ? f.into : 1;
        const auto& setup = h.ladders();
        if (v.body().has("climb") && setup.climbLoop) {
            o.apply(Order::Loop{"climb", 0, std::nullopt});
            const auto share = Ladder::climbShare(f.lift, *setup.climbLoop);
            run.lap = LadderRun::Lap{share.share, into};
            // No ramp while the pet is still getting on, so it does not add to the mounting
            // movement.
            run.ramp = into < 1 ? 0 : share.ramp;
        } else {
            double rate = 1;
            // A climb of 0.6 with a clip made for 0.2 plays at 3; a climb of 1 would give 5 and is
            // cut to 3.5. A clip speed of 0 keeps rate 1 and avoids the division.
            if (run.timeline && setup.climbSpeed * H > 0)
                rate = std::clamp(run.timeline->speed() / setup.climbSpeed, 0.25, 3.5);
            o.apply(Order::Loop{"climb", rate, std::nullopt});
            run.lap.reset();
            run.ramp = 0;
        }
    } else if (!among(ladderHeld, f.phase)) {
        run.ramp = std::exp(-40 * dt) * run.ramp;
    }
}

// The pet's act for one moment of the timeline; a name without a branch does nothing here, though
// it may still have a line. Reduced motion drops the poses and cuts the dust and daze to 1.
void StageChores::ladderMoment(const View& v, Orders& o, Host& h, std::string_view name) {
    const bool r = v.reducedMotion();
    const double H = v.shownHeight();
    const auto pose = [&](std::string_view kind, double amount, double seconds) {
        o.apply(Order::Pose{std::string(kind), amount, seconds});
    };
    const bool ownFalls = v.body().has("fallright") && v.body().has("fallleft");
    if (name == "top") {
        if (!r) pose("tremble", 0.8, 1.8);
    } else if (name == "slip") {
        // The hold taken here, on landing or by a knock lasts until "up"; endLadder lets go of it
        // if the game stops sooner.
        o.apply(Order::Hold{true});
        o.apply(Order::Clip{"hurt", 0.2, 0, 1});
    } else if (name == "land") {
        o.apply(Order::Hold{true});
        const bool knocked = ladder && ladder->timeline && ladder->timeline->kicked();
        // After a knock, ladderHit has already started the pet's own fall clip, and a tumble would
        // cut it off.
        if (!(knocked && ownFalls)) o.apply(Order::Clip{"tumble", 0.12, 0.53, 1});
        if (!r) pose("squash", 1, 0.5);
        const auto d = v.drawnNow();
        const auto shift = h.feetShift();
        const double x = (d ? d->ax : v.size().ax) + shift.x;
        const double y = (d ? d->ay : v.size().ay) + shift.y - 0.05 * H;
        o.apply(Order::Effect{FrameDescription::Effect{"dust", x, y, FrameDescription::Numbers{{"count", r ? 1.0 : 4.0}}}});
    } else if (name == "dizzy") {
        o.apply(Order::Burst{"daze", r ? 1.0 : 4.0});
    } else if (name == "up") {
        o.apply(Order::Fade{"daze", 0.25});
        o.apply(Order::Hold{false});
    } else if (name == "back") {
        o.apply(Order::Motion{"walk"});
    } else if (name == "again" || name == "last" || name == "down") {
        o.apply(Order::Motion{"idle"});
    } else if (name == "got") {
        sound(o, "happy");
        if (!r) pose("squash", 0.3, 0.3);
    } else if (name == "won") {
        const auto& slots = v.body().slots();
        const auto found = slots.find("dance");
        const std::vector<double> durations = found == slots.end() ? std::vector<double>{} : found->second;
        const auto index = Ladder::danceClip(durations, ladders.lastDance, drawRandom(h));
        // Without a clip to choose, or when the loop is not taken, the pet celebrates instead.
        // Only a dance that was taken is remembered as the last one.
        if (index && o.apply(Order::Loop{"dance", 1, static_cast<std::int64_t>(*index)}).taken) {
            ladders.lastDance = index;
            if (ladder) ladder->dancing = true;
        } else {
            o.apply(Order::Clip{"celebrate", 0.2, 0, 1});
        }
        sound(o, "happy");
    }
}

// The timeline judges the push and this plays its answer; any answer other than these three passes
// without a sound or act.
void StageChores::ladderHit(const View& v, Orders& o, double side) {
    if (!ladder || !ladder->timeline) return;
    const auto answer = ladder->timeline->hit(v.now(), side);
    const bool r = v.reducedMotion();
    if (answer == "strain" || answer == "held") {
        sound(o, "strain");
        auto line = ladderLine(answer);
        if (line.empty()) line = answer == "strain" ? "ladder.hit" : "ladder.unshaken";
        o.apply(Order::Line{std::string(line), false});
        if (!r) o.apply(Order::Pose{"squash", 0.25, 0.3});
    } else if (answer == "knocked") {
        sound(o, "surprise");
        o.apply(Order::Hold{true});
        if (v.body().has("fallright") && v.body().has("fallleft"))
            o.apply(Order::Clip{"fallright", 0.08, 0.1, Knock::fallRate(ladder->timeline->fallLength())});
        else
            o.apply(Order::Clip{"hurt", 0.08, 0, 1});
    }
}

void StageChores::ladderClick(const View& v, Orders& o, Host& h, double x, double y) {
    if (!ladder || !ladder->timeline || !std::isfinite(x) || !std::isfinite(y)) return;
    if (!h.pick(x, y)) return;
    // The best known middle of the pet comes first: the hips, then the last drawn place, then the
    // current drawing, then the window's anchor. A click exactly on it counts as the right side.
    double petX = v.size().ax;
    if (ladders.hips)
        petX = *ladders.hips;
    else if (ladder->drawn)
        petX = *ladder->drawn;
    else if (const auto d = v.drawnNow())
        petX = d->ax;
    ladderHit(v, o, x >= petX ? 1 : -1);
}

void StageChores::ladderSwipe(const View& v, Orders& o, double x, double at, bool on) {
    if (!ladder) return;
    const Ladder::Reading reading{x, at, on};
    const int side = Ladder::swipeSide(ladder->cursor, reading, v.shownHeight());
    // Kept whether or not it made a swipe, since the next reading is measured against this one.
    ladder->cursor = reading;
    if (side != 0) ladderHit(v, o, side);
}

void StageChores::ladderProps(const View& v, std::vector<FrameDescription::Prop>& out) const {
    if (!ladder || ladder->step != LadderRun::Step::play || !ladder->laid) return;
    const auto& run = *ladder;
    const double H = v.shownHeight();
    // After ladderStow the record still goes out, but with show 0.
    FrameDescription::Numbers n{{"show", run.prop ? std::clamp(run.shown, 0.0, 1.0) : 0.0},
                                {"top", run.laid->top},
                                {"rung", Ladder::rung * H},
                                {"behind", 0.7 * H},
                                {"turn", run.turned},
                                {"tip", run.tip}};
    if (run.lap) {
        n["climb"] = run.lap->share;
        n["into"] = run.lap->into;
    }
    if (run.clock > 0) n["clock"] = std::min(1.0, run.clock);
    if (ladders.floor) n["floor"] = *ladders.floor;
    out.emplace_back("ladder", std::string(ladderModel), run.laid->x, run.laid->ground, 0,
                     run.laid->ground - run.laid->top, std::nullopt, "ladder", std::move(n));
}

// Gives the floor in window coordinates. A game decides alone, even when it has none. Otherwise it
// is the visible area's bottom seen from the pet: bottom 900, pet at 850 and anchor 180 give 230.
void StageChores::onFloor(const View& v, Host& h, double anchorY) {
    if (ladder) {
        ladders.floor = ladder->floor;
        return;
    }
    // Cleared first, so an old floor does not outlast the fall or flight it belonged to.
    ladders.floor.reset();
    const auto& walker = v.walker();
    if (chore || !h.downOrFlying() || !walker) return;
    const auto& visible = walker->display().visible;
    const double floor = visible.y + visible.h - walker->py + anchorY;
    if (std::isfinite(floor)) ladders.floor = floor;
}

// Screen position of the climber's feet, given only while the tall window is up.
std::optional<StageChores::Point> StageChores::ladderFeet() const {
    if (ladder && ladder->column && ladder->feet) return ladder->feet;
    return std::nullopt;
}

} // namespace pelorix::Brain::Activity
