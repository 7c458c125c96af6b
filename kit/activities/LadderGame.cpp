// The ladder game: its own timer, when a game may start (on the timer, in place of the
// television, or when asked), the walk to the spot under the menu-bar clock, the climb in a tall column
// window frame by frame, the pet's acts and lines at each moment, the user's pushes, and the end.
#include "activities/LadderGame.h"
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

// These are phase names set by Climb's frames. The first group keeps the hips pinned to the
// ladder, and the second gives the pet a floor to lie on.
constexpr std::array<std::string_view, 6> ladderHeld{"mount", "climb", "reach", "slip", "take", "down"};
constexpr std::array<std::string_view, 3> ladderDown{"fall", "dizzy", "rise"};
constexpr std::string_view ladderModel = "assets/props/ladder.glb";

template <std::size_t N> bool among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool awakeNow(std::optional<PetState> s) { return s == PetState::idle || s == PetState::active; }

double drawRandom(const Host& h) { return h.random() ? h.random()() : 0; }

// An unknown key gives an empty view, which frame treats as nothing to say and hit replaces with a
// fallback.
std::string_view ladderLine(std::string_view key) {
    const auto found = Speech::LINES::ladder.find(key);
    return found == Speech::LINES::ladder.end() ? std::string_view() : found->second;
}

} // namespace

void LadderGame::clockFrame(const View& v, Orders& o, Host& h) {
    if (!v.initial()) return;
    const double now = v.now();
    if (!state.clock) state.clock.emplace(now, h.random());
    // While can is false the clock does not redraw, so a game that falls due at a bad moment stays
    // due and starts on the first frame that allows it.
    const bool can = mayStart(v, h);
    if (state.clock->due(now, can)) (void)start(v, o, h, false);
}

// Stricter than start: a game nobody asked for needs an awake pet that is standing still, with no
// chore, guest, weather or sulk in the way. start repeats only part of this, so a requested game
// can also interrupt a walk.
bool LadderGame::mayStart(const View& v, Host& h) const {
    if (!v.body().has("climb")) return false;
    const auto& walker = v.walker();
    if (!walker || !v.initial() || v.mode() != RunMode::show || !awakeNow(v.state())) return false;
    if (walker->mode() != Placement::Walker::Mode::stand || v.body().busy(false)) return false;
    if (h.weatherPlays() || h.growing()) return false;
    const auto& occ = v.occupancy();
    if (occ.chore() || occ.ladder() || occ.game() || crew_.chores.run || run) return false;
    if (!h.lifeFree() || h.sulking()) return false;
    if (occ.scene() || h.partnerAround()) return false;
    return !crew_.chores.state.shrink && crew_.chores.state.heldSize == 0;
}

// Every refusal comes before run is set and the stage is occupied, so a false answer leaves the
// game's state as it was.
bool LadderGame::start(const View& v, Orders& o, Host& h, bool fun) {
    const auto& walker = v.walker();
    if (!v.body().has("climb") || !walker || !v.initial()) return false;
    if (crew_.chores.run || run || v.occupancy().scene() || v.occupancy().game() || h.growing() || h.partnerAround())
        return false;
    if (crew_.chores.state.shrink || crew_.chores.state.heldSize != 0 || h.weatherPlays()) return false;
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
    LadderRun game;
    game.spot = *spot;
    game.centre = spot->x;
    game.since = v.now();
    game.setOff = v.now();
    // A missing model does not stop the walk. frame looks at this on arrival and ends the game
    // there.
    game.ok = h.ladders().model;
    game.fun = fun;
    run = std::move(game);
    state.lastFun = "ladder";
    occupy(o, Occupant::ladder);
    // Closer than 1 counts as already there. frame accepts up to 2 after the walk, so a stop at
    // 1.5 is not sent off again.
    if (std::abs(walker->px - spot->x) < 1)
        o.apply(Order::Stop{});
    else
        (void)o.apply(Order::Walk{spot->x, Order::How::walk});
    return true;
}

bool LadderGame::forFun(const View& v, Orders& o, Host& h, std::string_view kind) {
    // Drawn before the kind is looked at, so each call uses up one random number, whatever was
    // asked for.
    const double r = drawRandom(h);
    const bool climbs = v.body().has("climb") && !(v.initial() && v.initial()->mode == "measure");
    if (kind == "tv" && climbs && Ladder::funByLadder(kind, r, climbs, state.lastFun) && start(v, o, h, true))
        return true;
    // Reached when the ladder was not chosen or could not start. Remembering the television lets
    // the next choice take it into account.
    if (kind == "tv") state.lastFun = "tv";
    return false;
}

void LadderGame::asked(const View& v, Orders& o, Host& h) {
    // Only a game that really started pushes the timer back; a refused request leaves the due time
    // alone.
    if (start(v, o, h, false) && state.clock) state.clock->reset(v.now());
}

// Turns the finished walk into the climb. The timeline starts at the current time, and no fall
// side is given, so a slip goes away from the ladder's lean.
void LadderGame::begin(const View& v, Orders& o, Host& h) {
    const auto& walker = v.walker();
    if (!run || !walker) return;
    // Checked again because the model may have changed since start noted it.
    if (!h.ladders().model) {
        end(v, o, h, false);
        return;
    }
    const bool clip = v.body().has("fallright") && v.body().has("fallleft");
    const double H = v.shownHeight();
    auto& game = *run;
    game.timeline.emplace(v.now(), game.spot.rise, game.spot.toward, std::nullopt, clip, Ladder::walk);
    game.step = LadderRun::Step::play;
    game.prop = true;
    game.column = true;
    // Taken from where the walker really stands, which can be up to 2 away from the spot, so the
    // first column frame does not jump.
    game.feet = Point{walker->px, walker->py};
    game.centre = walker->px;
    o.apply(Order::Shape{Placement::columnSize(H, walker->display(), Placement::windowSize(H, 1).ax)});
    o.apply(Order::Turn{0});
    o.apply(Order::Motion{"idle"});
    o.apply(Order::Resend{});
    o.apply(Order::Window{});
}

// Ends the game from either stage. A game still on its way only gives up the stage, while one that
// began also has its effects, held pose and column window undone.
void LadderGame::end(const View& v, Orders& o, Host& h, bool done) {
    if (!run) return;
    const LadderRun game = std::move(*run);
    // run is emptied before any order goes out, so a second call to end finds nothing to do.
    run.reset();
    release(v, o);
    const bool began = game.step == LadderRun::Step::play;
    if (began) {
        o.apply(Order::Fade{"daze", 0.25});
        o.apply(Order::Motion{"idle"});
        o.apply(Order::Hold{false});
    }
    if (v.body().home().slot != "idle") o.apply(Order::Rest{"idle"});
    const auto& walker = v.walker();
    if (began && walker) {
        // In the column the feet move without the walker, so the walker is put under them before
        // the window shrinks. A walker that no longer stands keeps its own position.
        if (game.column && game.feet && walker->mode() == Placement::Walker::Mode::stand) o.apply(Order::Place{game.feet->x});
        o.apply(Order::Shape{h.windowFor(v.shownHeight())});
        o.apply(Order::Resend{});
        o.apply(Order::Window{});
    }
    o.apply(Order::Calm{v.now() + 6});
    crew_.chores.sizeAfter(v, o);
    // A game played in place of the television answers that request, and one that stops early
    // answers "declined".
    if (game.fun) sendActivity(o, "tv", done ? "done" : "declined");
}

// Only the ladder and the column go; the timeline stays. frame then skips the column block but
// goes on stepping, telling moments and playing sounds. The feet are copied first because the
// reset would lose them.
void LadderGame::stow(const View& v, Orders& o, Host& h) {
    if (!run || !v.walker()) return;
    const auto feet = run->feet;
    run->prop = false;
    run->column = false;
    run->feet.reset();
    run->pin = 0;
    run->ramp = 0;
    if (feet) o.apply(Order::Place{feet->x});
    o.apply(Order::Shape{h.windowFor(v.shownHeight())});
    o.apply(Order::Resend{});
}

// Runs in two stages: on the way it watches the walk and decides when to begin or give up, and in
// play it steps the timeline and turns the result into window, shifts, prop values and acts.
void LadderGame::frame(const View& v, Orders& o, Host& h, double dt) {
    const auto& walker = v.walker();
    if (!run || !walker) return;
    using Mode = Placement::Walker::Mode;
    const double now = v.now();
    if (run->step == LadderRun::Step::go) {
        const auto mode = walker->mode();
        if (mode == Mode::fall || mode == Mode::carry || mode == Mode::fly) {
            end(v, o, h, false);
            return;
        }
        // A spot the walk never reaches would hold the pet walking there, or sending it again, for good.
        if (now - run->setOff > walkTimeout) {
            o.apply(Order::Stop{});
            o.apply(Order::Motion{"idle"});
            end(v, o, h, false);
            return;
        }
        if (mode == Mode::walk) return;
        const bool free = h.lifeFree() && !h.sulking();
        if (std::abs(walker->px - run->spot.x) > 2) {
            // A walk that stopped short is sent again, but only while the pet is free. Otherwise
            // the game waits, at most until the timeout above.
            if (free && !v.body().busy(false)) {
                const auto answer = o.apply(Order::Walk{run->spot.x, Order::How::walk});
                if (!answer.event) end(v, o, h, false);
            }
        } else if (now > run->since && free) {
            if (run->ok)
                begin(v, o, h);
            else
                end(v, o, h, false);
        }
        return;
    }
    if (!run->timeline) return;
    // The walker stands still for the whole climb, since the timeline moves the feet. Any other
    // mode means something else has taken hold of the pet.
    if (walker->mode() != Mode::stand) {
        end(v, o, h, false);
        return;
    }
    auto stepped = run->timeline->step(now);
    for (const auto& s : stepped.sounds) playSound(o, s);
    if (!run) return;
    const auto& f = stepped.frame;
    const double H = v.shownHeight();
    auto& game = *run;
    if (game.column && game.prop) {
        const auto& spot = game.spot;
        // Frame offsets are in pet heights and y grows downwards: with H 100 and the ground at
        // 900, a lift of 0.5 puts the feet at 850.
        game.feet = Point{spot.x + H * f.aside, spot.ground - H * f.lift};
        // With the ladder fully out, the window centres halfway between feet and ladder: feet 40
        // to the right of the spot give a centre 20 to the right. As the ladder rolls up, the
        // centre moves onto the feet.
        game.centre = game.feet->x + (spot.x - game.feet->x) * f.ladder * 0.5;
        o.apply(Order::Window{});
        const auto placed = h.heardPlaced();
        const auto& asked = v.asked();
        Point origin{placed.x, placed.y};
        // The asked position is used when no placement has been heard yet or when the heard size
        // already matches. While the sizes differ, the window still has its old shape, and the
        // heard position is the one that fits it.
        if (asked && (placed.w == 0 || (placed.w == asked->w && placed.h == asked->h))) origin = {asked->x, asked->y};
        game.laid = LadderRun::Laid{spot.x - origin.x, spot.top - origin.y, spot.ground - origin.y};
        game.floor = among(ladderDown, f.phase) ? std::optional<double>(game.laid->ground) : std::nullopt;
        game.shown = f.ladder;
        // Must come before the shift below, which uses the ramp set here.
        climbFrame(v, o, h, f, dt);
        o.apply(Order::Shift{0, H * game.ramp});
        // Compares the hips with the place drawn on the previous frame, since game.drawn is
        // renewed further down. Outside the held phases the target is 0 and the correction fades
        // out.
        const double target =
            state.hips && game.drawn && among(ladderHeld, f.phase) ? *state.hips - *game.drawn : 0;
        // Exponential easing makes the speed independent of the frame rate. At 60 frames a second
        // about half of the remaining distance is left after each frame.
        game.pin = target + std::exp(-40 * dt) * (game.pin - target);
        o.apply(Order::Shift{-game.pin, 0});
    }
    const double back = f.back * std::numbers::pi;
    // Eased more slowly than the pin, so jumps in f.back, such as at the start of the walk back,
    // show as a turn. About 82 percent of the gap is left after one frame at 60 a second.
    game.turned = back + std::exp(-12 * dt) * (game.turned - back);
    // A tip of a quarter turn shifts by 0.45 of the pet's height along both axes, and a small tip
    // almost only sideways.
    if (f.tip != 0) o.apply(Order::Shift{std::sin(f.tip) * 0.45 * H, -(1 - std::cos(f.tip)) * 0.45 * H});
    const auto drawnAt = v.drawnNow();
    game.drawn = (drawnAt ? drawnAt->ax : v.size().ax) + h.feetShift().x;
    game.tip = f.tip;
    game.clock = f.clock;
    if (game.dancing && !f.dance) {
        game.dancing = false;
        o.apply(Order::Motion{"idle"});
    }
    const int attempt = game.timeline->attempt();
    for (const auto& m : stepped.moments) {
        moment(v, o, h, m);
        std::string_view key = m;
        // The final attempt was already announced by "last", so its mount stays silent, and
        // reaching the top uses a line of its own.
        if (attempt >= Ladder::tries && m == "mount") continue;
        if (attempt >= Ladder::tries && m == "top") key = "sure";
        const auto line = ladderLine(key);
        if (!line.empty()) o.apply(Order::Line{std::string(line), m == "knocked" || m == "missed" || m == "got"});
    }
    // Must stay last: end empties run, and game refers into it.
    if (f.done && run) end(v, o, h, true);
}

// Drives the climbing pose in one of two ways. With loop data the clip stands still at rate 0 and
// the height picks the point in it, so limbs and rungs keep step; without it the clip simply plays
// at a matching rate.
void LadderGame::climbFrame(const View& v, Orders& o, Host& h, const Ladder::Frame& f, double dt) {
    auto& game = *run;
    const double H = v.shownHeight();
    if (f.phase == "mount" || f.climbing) {
        const double into = f.phase == "mount" ? f.into : 1;
        const auto& setup = h.ladders();
        if (v.body().has("climb") && setup.climbLoop) {
            o.apply(Order::Loop{"climb", 0, std::nullopt});
            const auto share = Ladder::climbShare(f.lift, *setup.climbLoop);
            game.lap = LadderRun::Lap{share.share, into};
            // The ramp waits until the mount is complete, so the pet is not lifted while still
            // stepping on.
            game.ramp = into < 1 ? 0 : share.ramp;
        } else {
            double rate = 1;
            if (game.timeline && setup.climbSpeed * H > 0)
                rate = std::clamp(game.timeline->speed() / setup.climbSpeed, 0.25, 3.5);
            o.apply(Order::Loop{"climb", rate, std::nullopt});
            game.lap.reset();
            game.ramp = 0;
        }
    } else if (!among(ladderHeld, f.phase)) {
        game.ramp = std::exp(-40 * dt) * game.ramp;
    }
}

// Gives each moment told by the timeline its act. With reduced motion the body poses are left out
// and the particle counts drop to 1.
void LadderGame::moment(const View& v, Orders& o, Host& h, std::string_view name) {
    const bool r = v.reducedMotion();
    const double H = v.shownHeight();
    const auto pose = [&](std::string_view kind, double amount, double seconds) {
        o.apply(Order::Pose{std::string(kind), amount, seconds});
    };
    const bool ownFalls = v.body().has("fallright") && v.body().has("fallleft");
    if (name == "top") {
        if (!r) pose("tremble", 0.8, 1.8);
    } else if (name == "slip") {
        o.apply(Order::Hold{true});
        o.apply(Order::Clip{"hurt", 0.2, 0, 1});
    } else if (name == "land") {
        o.apply(Order::Hold{true});
        const bool knocked = run && run->timeline && run->timeline->kicked();
        // A knocked pet with fall clips of its own is already playing one from hit, and a tumble
        // would cut it off.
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
        // Releases the hold set by the slip, the knock or the landing; end does the same for a
        // game stopped before this moment.
        o.apply(Order::Hold{false});
    } else if (name == "back") {
        o.apply(Order::Motion{"walk"});
    } else if (name == "again" || name == "last" || name == "down") {
        o.apply(Order::Motion{"idle"});
    } else if (name == "got") {
        playSound(o, "happy");
        if (!r) pose("squash", 0.3, 0.3);
    } else if (name == "won") {
        const auto& slots = v.body().slots();
        const auto found = slots.find("dance");
        const std::vector<double> durations = found == slots.end() ? std::vector<double>{} : found->second;
        const auto index = Ladder::danceClip(durations, state.lastDance, drawRandom(h));
        // Without a dance clip, or when the loop is not taken, the pet celebrates once instead.
        // dancing is set only when the loop runs, because frame uses it to know that there is a
        // loop to stop.
        if (index && o.apply(Order::Loop{"dance", 1, static_cast<std::int64_t>(*index)}).taken) {
            state.lastDance = index;
            if (run) run->dancing = true;
        } else {
            o.apply(Order::Clip{"celebrate", 0.2, 0, 1});
        }
        playSound(o, "happy");
    }
}

// The timeline decides what a push does, and an empty answer leaves the pet alone. Strained and
// held pushes share one act and differ only in their line.
void LadderGame::hit(const View& v, Orders& o, double side) {
    if (!run || !run->timeline) return;
    const auto answer = run->timeline->hit(v.now(), side);
    const bool r = v.reducedMotion();
    if (answer == "strain" || answer == "held") {
        playSound(o, "strain");
        auto line = ladderLine(answer);
        if (line.empty()) line = answer == "strain" ? "ladder.hit" : "ladder.unshaken";
        o.apply(Order::Line{std::string(line), false});
        if (!r) o.apply(Order::Pose{"squash", 0.25, 0.3});
    } else if (answer == "knocked") {
        playSound(o, "surprise");
        o.apply(Order::Hold{true});
        // A knock always sends the pet to the same side, so only "fallright" is played. Its rate
        // is fitted to the length of this fall.
        if (v.body().has("fallright") && v.body().has("fallleft"))
            o.apply(Order::Clip{"fallright", 0.08, 0.1, Knock::fallRate(run->timeline->fallLength())});
        else
            o.apply(Order::Clip{"hurt", 0.08, 0, 1});
    }
}

void LadderGame::click(const View& v, Orders& o, Host& h, double x, double y) {
    if (!run || !run->timeline || !std::isfinite(x) || !std::isfinite(y)) return;
    if (!h.pick(x, y)) return;
    // Uses the best position known: the seen hips, then the place last drawn by frame, then the
    // current drawing, and the window's anchor if there is nothing else.
    double petX = v.size().ax;
    if (state.hips)
        petX = *state.hips;
    else if (run->drawn)
        petX = *run->drawn;
    else if (const auto d = v.drawnNow())
        petX = d->ax;
    hit(v, o, x >= petX ? 1 : -1);
}

void LadderGame::swipe(const View& v, Orders& o, double x, double at, bool on) {
    if (!run) return;
    const Ladder::Reading reading{x, at, on};
    const int side = Ladder::swipeSide(run->cursor, reading, v.shownHeight());
    // Saved even when there was no push, since the next reading is judged against this one. This
    // also goes on during the walk, where hit does nothing.
    run->cursor = reading;
    if (side != 0) hit(v, o, side);
}

// Sends nothing until the first column frame has laid the ladder out. After stow the prop is still
// sent, but with "show" at 0.
void LadderGame::props(const View& v, std::vector<FrameDescription::Prop>& out) const {
    if (!run || run->step != LadderRun::Step::play || !run->laid) return;
    const auto& game = *run;
    const double H = v.shownHeight();
    FrameDescription::Numbers n{{"show", game.prop ? std::clamp(game.shown, 0.0, 1.0) : 0.0},
                                {"top", game.laid->top},
                                {"rung", Ladder::rung * H},
                                {"behind", 0.7 * H},
                                {"turn", game.turned},
                                {"tip", game.tip}};
    if (game.lap) {
        n["climb"] = game.lap->share;
        n["into"] = game.lap->into;
    }
    if (game.clock > 0) n["clock"] = std::min(1.0, game.clock);
    if (state.floor) n["floor"] = *state.floor;
    out.emplace_back("ladder", std::string(ladderModel), game.laid->x, game.laid->ground, 0,
                     game.laid->ground - game.laid->top, std::nullopt, "ladder", std::move(n));
}

// A running game decides the floor alone, even when it has none. Otherwise only a falling or
// flying pet gets one, from the bottom of the visible area: bottom 1000, walker at 700 and anchor
// at 150 give 450 in the window.
void LadderGame::onFloor(const View& v, Host& h, double anchorY) {
    if (run) {
        state.floor = run->floor;
        return;
    }
    state.floor.reset();
    const auto& walker = v.walker();
    if (crew_.chores.run || !h.downOrFlying() || !walker) return;
    const auto& visible = walker->display().visible;
    const double floor = visible.y + visible.h - walker->py + anchorY;
    if (std::isfinite(floor)) state.floor = floor;
}

std::optional<LadderGame::Point> LadderGame::feet() const {
    if (run && run->column && run->feet) return run->feet;
    return std::nullopt;
}

// The anchor moves within the column as the feet leave its centre: in a window 300 wide, feet 20
// to the right of the centre give 170. The height is counted from the top of the display, where
// the column begins.
std::optional<Placement::Size> LadderGame::shape(const View& v) const {
    const auto& walker = v.walker();
    if (!walker || !run || !run->column) return std::nullopt;
    const auto& size = v.size();
    const auto at = run->feet.value_or(Point{walker->px, walker->py});
    return Placement::Size{size.w, size.h, at.x - (run->centre - 0.5 * size.w), at.y - walker->display().frame.y};
}

std::optional<double> LadderGame::toward() const {
    if (!run) return std::nullopt;
    return run->spot.toward;
}

} // namespace pelorix::Brain::Activity
