// An activity request and the run it starts: the answer at once, the queue and its retries, the walk
// to the spot, the scene's beginning and the run's end with what the shell hears of it.
#include "activities/Activity.h"
#include "activities/Chores.h"
#include "activities/StageChores.h"
#include "character/Body.h"
#include "life/SpeechLines.h"
#include "protocol/Kinds.h"

#include <cmath>
#include <numbers>

namespace pelorix::Brain::Activity {

namespace {

// One row pairs a scene name with its prop; the name is the key that choreProp compares whole,
// letter case included.
struct PropRow {
    std::string_view name;
    ChoreProp prop;
};

// The size is written out, so a new row needs a larger number too. A scene without a row has no
// prop: tryNow declines it and begin cannot play it. Lengths are in pet heights, since tryNow
// multiplies them by the shown height.
constexpr std::array<PropRow, 11> propRows{{
    {"toilet", {0.94, 1.28, 0, false, false}},
    {"fridge", {0.58, 1.2, 0.46, false, false}},
    {"bed", {1.5, 0.64, 0, false, false}},
    {"bench", {1.12, 0.62, 0, false, false}},
    {"tv", {0.5, 0.6, 0.6, false, false}},
    {"bath", {0.94, 1.28, 0, false, false}},
    {"den", {1.66, 1.04, 0, false, false}},
    {"cave", {1.66, 1.04, 0, false, false}},
    {"hoard", {1.4, 0.42, 0, false, false}},
    {"falls", {0.9, 1.62, 0.4, true, true}},
    {"rock", {1.1, 0.84, 0.3, false, false}},
}};

// An empty state equals no value, so a missing state is neither asleep nor awake, and the same
// goes for hidden.
bool asleepState(std::optional<PetState> s) { return s == PetState::asleepIdle || s == PetState::asleepPresent; }
bool awakeState(std::optional<PetState> s) { return s == PetState::idle || s == PetState::active; }

std::string_view stateText(std::optional<PetState> s) { return s ? rawValue(*s) : std::string_view(); }

} // namespace

// The pointer leads into the constant table and stays valid for the whole run of the program; an
// unknown scene gives null, which callers must test.
const ChoreProp* choreProp(std::string_view scene) {
    for (const auto& row : propRows)
        if (row.name == scene) return &row.prop;
    return nullptr;
}

// Radians: 162 degrees for the tv, 90 for the fridge and the rock, and 180 for the rest, unknown
// names included.
double backTurn(std::string_view scene) {
    if (scene == "tv") return 0.9 * std::numbers::pi;
    if (scene == "fridge" || scene == "rock") return std::numbers::pi / 2;
    return std::numbers::pi;
}

// The shell has already heard "started" for a queued ask, so one of another kind is told
// "declined" before the new ask takes its place; the same kind is replaced without a message. The
// inner answers "wait" and "after" become a queue entry here and do not reach the shell.
std::string Chores::activity(const View& v, Orders& o, Host& h, std::string_view kind) {
    if (state.queued && state.queued->kind != kind) sendActivity(o, state.queued->kind, "declined");
    state.queued.reset();
    const double now = v.now();
    const double woke = now - state.wokeAt;
    const auto answer = tryNow(v, o, h, kind);
    if (answer != "wait" && answer != "after") return answer;
    double window = choreWait;
    // An ask within 1.5 seconds of waking gets the roused line and is marked as roused, which
    // later uses to let it wait up to the full deadline.
    if (woke < 1.5) {
        o.apply(Order::Line{std::string(Speech::LINES::roused), true});
        window = sceneWait;
    } else if (answer == "after") {
        o.apply(Order::Line{std::string(Speech::LINES::after), false});
    }
    // Two limits are kept: the window for an ask that must "wait", and now + sceneWait as the
    // floor of the deadline for one that comes "after" a running scene.
    state.queued = ChoreState::Queued{std::string(kind), now, now + window, now + sceneWait, woke < 1.5};
    state.poll = now + 0.2;
    return "started";
}

// Answers "started", "declined", "wait" or "after". It is used both for the first ask and for
// retries from the queue, so it leaves the queue itself to its callers.
std::string Chores::tryNow(const View& v, Orders& o, Host& h, std::string_view kind) {
    const auto& walker = v.walker();
    if (!walker || !v.initial()) return "declined";
    using Mode = Placement::Walker::Mode;
    const bool standing = walker->mode() == Mode::stand || walker->mode() == Mode::walk;
    bool busy = !h.lifeFree();
    if (!busy) busy = h.sulking() || h.weatherPlays() || h.growing();
    const bool sulking = h.sulking();
    // A chore, a nap or a hunt fills the run slot, while a game and a ladder climb are kept
    // elsewhere, so the three are tested together.
    const bool inScene = run.has_value() || v.occupancy().game() || crew_.ladder.run.has_value();
    const auto answer = activityAnswer(v.initial()->mode, stateText(v.state()), standing, busy, sulking, inScene);
    switch (answer) {
    case Answer::wait:
        return "wait";
    case Answer::after:
        // Asking again for what is already playing is declined, or the queue would start the same
        // scene once more after it. A nap is exempt, and a ladder climbed for fun stands for "tv".
        if ((run && !crew_.naps.run && run->kind == kind) || (crew_.ladder.run && crew_.ladder.run->fun && kind == "tv"))
            return "declined";
        return "after";
    case Answer::sulk:
        o.apply(Order::Line{std::string(Speech::LINES::sulking), false});
        return "declined";
    case Answer::no:
        return "declined";
    case Answer::go:
        break;
    }
    // The ladder may take the ask for itself; no chore run is made then.
    if (crew_.ladder.forFun(v, o, h, kind)) return "started";
    const auto [left, right] = walker->run();
    const auto& setup = h.chores();
    std::string scene = sceneFor(kind, setup.rig, OwnScenes(setup.scenes.begin(), setup.scenes.end()));
    // A hunt that cannot start falls back to the scene named after the kind, which must then have
    // a prop of its own.
    if (scene == "hunt") {
        if (crew_.hunting.start(v, o, h, kind)) {
            o.apply(Order::LineSoon{std::string(Speech::LINES::hunt)});
            return "started";
        }
        scene = std::string(kind);
    }
    const ChoreProp* prop = choreProp(scene);
    if (!prop) return "declined";
    const double H = v.shownHeight();
    const double px = walker->px;
    // The room kept from the ends of the walking range: the prop's offset, half its width and a
    // little slack, but at least half a pet height. An offset of 0.4 and a width of 0.9 give 0.91
    // pet heights; an offset of 0 and a width of 0.5 give 0.31, raised to 0.5.
    const double inset = std::max(std::abs(prop->x) + prop->w * 0.5 + 0.06, 0.5) * H;
    ChoreRun fresh;
    fresh.kind = std::string(kind);
    fresh.scene = scene;
    fresh.spot = propSpot(px, left, right, inset);
    fresh.setOff = v.now();
    run = std::move(fresh);
    occupy(o, Occupant::chore);
    o.apply(Order::LineSoon{scene == "hoard" ? std::string(Speech::LINES::hoard) : std::string(kind) + ".go"});
    // Less than one unit from the spot there is nothing to walk, so a walk still under way is
    // stopped instead.
    if (std::abs(run->spot - px) < 1) {
        o.apply(Order::Stop{});
    } else {
        (void)o.apply(Order::Walk{run->spot, Order::How::walk});
    }
    return "started";
}

// Tries the queued ask once more and keeps it, starts it or gives it up. It works on a copy
// because the entry is rewritten or cleared below.
void Chores::later(const View& v, Orders& o, Host& h) {
    if (!state.queued) return;
    const auto q = *state.queued;
    const double now = v.now();
    const auto a = tryNow(v, o, h, q.kind);
    const double f = afterWait(!(run && crew_.naps.run));
    if (a == "after") {
        // While another scene runs, the ask lives until the later of its last time and its start
        // plus the wait for that scene.
        const double deadline = std::max(q.last, q.at + f);
        if (now < deadline) {
            // The "wait" limit moves along, so that an ask still has time left when the scene ends
            // and the answer turns from "after" to "wait". Without being roused it gets choreWait
            // from now, capped at the deadline.
            if (state.queued) state.queued->until = q.roused ? deadline : std::min(deadline, now + choreWait);
            return;
        }
    }
    if (a == "wait" && q.until > now) return;
    state.queued.reset();
    if (a == "started") return;
    // The shell took the queued ask as started, so giving it up has to be told. The pet says so as
    // well only when a "wait" ran out.
    sendActivity(o, q.kind, "declined");
    if (a == "wait") o.apply(Order::Line{std::string(Speech::LINES::declined), false});
}

void Chores::stateHeard(const View& v, Orders& o, Host& h, std::optional<PetState> was) {
    const double now = v.now();
    const auto s = v.state();
    // Only a direct change from asleep to awake counts as waking; coming back from hidden does
    // not.
    if (asleepState(was) && awakeState(s)) state.wokeAt = now;
    // A nap is left alone here, since the asleep states that end another run belong to it.
    if (!(run && crew_.naps.run)) {
        if (run && s == PetState::hidden) {
            // The first hidden moment is kept, so a repeated hidden state does not shorten the
            // time away.
            if (!run->away) run->away = now;
        } else if (run) {
            if (!run->away) {
                if (!awakeState(s)) end(v, o, h, "declined");
            } else if (!awakeState(s)) {
                end(v, o, h, "declined");
            } else {
                const double e = now - *run->away;
                run->away.reset();
                if (e > sceneWait) {
                    end(v, o, h, "declined");
                } else if (e > 0 && std::isfinite(e)) {
                    // The scene's clock is moved by the time away, so it goes on where it stopped:
                    // hidden at 100 and back at 104 delays it by 4 seconds. A hunt has a timeline
                    // of its own that needs the same shift.
                    if (run->play) run->play->delay(e);
                    if (crew_.hunting.run && crew_.hunting.run->timeline) crew_.hunting.run->timeline->delay(e);
                }
            }
        }
    }
    if (state.queued) {
        state.poll = now + 0.2;
        later(v, o, h);
    }
}

void Chores::begin(const View& v, Orders& o, Host& h) {
    if (!run || !v.walker()) return;
    const double now = v.now();
    const auto& nap = crew_.naps.run;
    auto play = Play::make(run->scene, now, nap ? "sleep" : "", nap && nap->deep ? "sleep" : "");
    const ChoreProp* prop = choreProp(run->scene);
    if (!play || !prop) {
        // A nap that cannot play is dropped without end, which would order a sleep-in and a calm;
        // the pet is put straight into the look of its current state.
        if (nap) {
            run.reset();
            crew_.naps.run.reset();
            release(v, o);
            o.apply(Order::Asleep{asleepState(v.state()), h.framesPerSecond() > 0});
        } else {
            end(v, o, h, "declined");
        }
        return;
    }
    run->step = ChoreRun::Step::play;
    run->play = std::move(play);
    // The run keeps its own copy of the prop; end reads it to learn whether a tall window must be
    // given back.
    run->prop = *prop;
    if (!nap) {
        const auto line = Speech::LINES::play.find(run->kind);
        if (line != Speech::LINES::play.end()) o.apply(Order::Line{std::string(line->second), false});
    }
    o.apply(Order::Turn{0});
    o.apply(Order::Motion{"idle"});
    if (prop->tall) {
        o.apply(Order::Shape{Placement::tallSize(v.shownHeight())});
        o.apply(Order::Resend{});
        o.apply(Order::Window{});
    }
}

void Chores::end(const View& v, Orders& o, Host& h, std::string_view reason) {
    if (!run) return;
    // Moving the run out leaves the slot filled with an emptied value, so it must be reset as
    // well. That happens before the orders below, and a second end returns at once.
    const ChoreRun r = std::move(*run);
    run.reset();
    // A hunt and a nap last as long as their run.
    const auto hunt = std::move(crew_.hunting.run);
    crew_.hunting.run.reset();
    // Noted before the reset, because the steps below differ for a nap: it sends the shell no
    // activity message and speaks no closing line.
    const bool nap = crew_.naps.run.has_value();
    crew_.naps.run.reset();
    release(v, o);
    const double now = v.now();
    const double H = v.shownHeight();
    if (hunt) {
        o.apply(Order::Stop{});
        o.apply(Order::Motion{"idle"});
        const auto size = h.windowFor(H);
        o.apply(Order::Shape{size});
        state.shrink.reset();
        const auto& walker = v.walker();
        const auto& asked = v.asked();
        // The interim window is the smaller overlap, touching one edge of the asked window and one
        // of the new. Asked 100 to 500 and new 150 to 350 give l = 250 and m = 350, so it spans
        // 100 to 350. It is used only if narrower than the asked window, and for at most 0.4
        // seconds.
        if (walker && asked && hunt->layout) {
            const auto n = Placement::windowOn(walker->display(), walker->px, walker->py, size);
            const double l = n.x + n.w - asked->x;
            const double m = asked->x + asked->w - n.x;
            const double d = l <= m ? l : m;
            if (d > 0 && d < asked->w)
                state.shrink = ChoreState::Shrink{size, l <= m ? asked->x : n.x, d, now + 0.4};
        }
        o.apply(Order::Resend{});
        o.apply(Order::Window{});
    } else if (r.prop && r.prop->tall) {
        o.apply(Order::Shape{h.windowFor(H)});
        o.apply(Order::Resend{});
        o.apply(Order::Window{});
    }
    if (nap) o.apply(Order::SleepIn{std::nullopt});
    if (r.rest != "idle") o.apply(Order::Rest{"idle"});
    if (r.walking) o.apply(Order::Motion{"idle"});
    o.apply(Order::Calm{now + 6});
    if (nap) {
        if (v.state() != PetState::hidden) crew_.naps.follow(v, o, h, h.framesPerSecond() > 0);
    } else {
        sendActivity(o, r.kind, reason);
        if (reason == "done") o.apply(Order::LineSoon{hunt ? std::string(Speech::LINES::huntGot) : r.kind + ".done"});
    }
    // The height held back while the hunt ran is applied now, and then no longer held.
    if (hunt && state.heldSize != 0 && !run && !state.shrink && !crew_.ladder.run && !v.occupancy().game()) {
        const double held = state.heldSize;
        state.heldSize = 0;
        o.apply(Order::Height{held});
    }
}

void Chores::sizeAfter(const View& v, Orders& o) {
    // placed normally clears the shrink; this covers the case that no window of that size was
    // reported in time.
    if (state.shrink && v.now() > state.shrink->until) {
        state.shrink.reset();
        o.apply(Order::Resend{});
    }
    // Zero stands for no held height. The value is cleared before the order goes out, so it is
    // applied once.
    if (state.heldSize != 0 && !run && !state.shrink && !crew_.ladder.run && !v.occupancy().game()) {
        const double held = state.heldSize;
        state.heldSize = 0;
        o.apply(Order::Height{held});
    }
}

// Only the newest height is kept while something holds it. When nothing does, the old one is
// forgotten, or sizeAfter would later put it over the newer height.
bool Chores::holdSize(const View& v, double height) {
    if ((run && crew_.hunting.run) || crew_.ladder.run || v.occupancy().game()) {
        state.heldSize = height;
        return true;
    }
    state.heldSize = 0;
    return false;
}

bool Chores::come(const View& v, Orders& o, Host& h) {
    if (run && run->step == ChoreRun::Step::play) return true;
    end(v, o, h, "declined");
    return false;
}

bool Chores::placed(double w, double h) {
    // The numbers are compared exactly: the narrowed width, but the height of the full new size.
    if (state.shrink && state.shrink->w == w && state.shrink->size.h == h) {
        state.shrink.reset();
        return true;
    }
    return false;
}

std::optional<Placement::Size> Chores::ownShape(const View& v) const {
    const auto& walker = v.walker();
    // The shrink counts only while the stage still has the size it was made for. The anchor is
    // moved by the narrowed window's left edge, so the pet stays in place on the screen.
    if (walker && state.shrink && state.shrink->size == v.size()) {
        const auto& s = *state.shrink;
        return Placement::Size{s.w, v.size().h, walker->px - s.left, v.size().ay};
    }
    // A scene that seats the pet on its prop's edge draws it up to a pet height right of its feet:
    // the window takes that room while the scene plays, or the pet would sit cut off beyond it.
    if (run && run->step == ChoreRun::Step::play && !crew_.hunting.run) {
        if (const Scene* scene = sceneNamed(run->scene); scene && scene->edge) {
            const auto& s = v.size();
            return Placement::Size{s.w + std::ceil(v.shownHeight()), s.h, s.ax, s.ay};
        }
    }
    return std::nullopt;
}

// Shaking shows the pet again although it is still inside.
bool Chores::hidesPet() const { return run && run->phase == "inside" && !run->shaking; }

std::optional<double> Chores::lift() const {
    if (!run) return std::nullopt;
    return run->lift;
}

std::optional<double> Chores::shownPropHeight() const {
    // The inverted test also turns away a value that is not a number.
    if (!run || !run->prop || !(run->shown > 0)) return std::nullopt;
    return run->prop->h;
}

} // namespace pelorix::Brain::Activity
