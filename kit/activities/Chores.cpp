// An activity request and the run it starts: the answer at once, the queue and its retries, the walk
// to the spot, the scene's beginning and the run's end with what the shell hears of it.
#include "activities/Activity.h"
#include "activities/StageChores.h"
#include "character/Body.h"
#include "life/SpeechLines.h"
#include "protocol/Kinds.h"

#include <cmath>
#include <numbers>

namespace pelorix::Brain::Activity {

namespace {

struct PropRow {
    std::string_view name;
    ChoreProp prop;
};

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

bool asleepState(std::optional<PetState> s) { return s == PetState::asleepIdle || s == PetState::asleepPresent; }
bool awakeState(std::optional<PetState> s) { return s == PetState::idle || s == PetState::active; }

std::string_view stateText(std::optional<PetState> s) { return s ? rawValue(*s) : std::string_view(); }

} // namespace

const ChoreProp* choreProp(std::string_view scene) {
    for (const auto& row : propRows)
        if (row.name == scene) return &row.prop;
    return nullptr;
}

double backTurn(std::string_view scene) {
    if (scene == "tv") return 0.9 * std::numbers::pi;
    if (scene == "fridge" || scene == "rock") return std::numbers::pi / 2;
    return std::numbers::pi;
}

void StageChores::sendActivity(Orders& o, std::string_view kind, std::string_view phase) {
    const auto k = fromRaw<NeedActivity>(kind);
    const auto p = fromRaw<ActivityPhase>(phase);
    if (!k || !p) return;
    o.apply(Order::Message{Bridge::StageMessage(StageActivity{*k, *p})});
}

void StageChores::sound(Orders& o, std::string_view name) { o.apply(Order::Sound{std::string(name)}); }

void StageChores::occupy(const View&, Orders& o, Occupant by) { o.apply(Order::Occupy{by}); }

void StageChores::release(const View& v, Orders& o) {
    for (const auto by : {Occupant::chore, Occupant::nap, Occupant::ladder})
        if (v.occupancy().has(by)) o.apply(Order::Occupy{by, false});
}

StageChores::Point StageChores::feetPoint(const View& v) const {
    if (const auto d = v.drawnNow()) return {d->ax, d->ay};
    return {v.size().ax, v.size().ay};
}

std::string StageChores::activity(const View& v, Orders& o, Host& h, std::string_view kind) {
    if (chores.queued && chores.queued->kind != kind) sendActivity(o, chores.queued->kind, "declined");
    chores.queued.reset();
    const double now = v.now();
    const double woke = now - chores.wokeAt;
    const auto answer = choreNow(v, o, h, kind);
    if (answer != "wait" && answer != "after") return answer;
    double window = choreWait;
    if (woke < 1.5) {
        o.apply(Order::Line{std::string(Speech::LINES::roused), true});
        window = sceneWait;
    } else if (answer == "after") {
        o.apply(Order::Line{std::string(Speech::LINES::after), false});
    }
    chores.queued = ChoreState::Queued{std::string(kind), now, now + window, now + sceneWait, woke < 1.5};
    chores.poll = now + 0.2;
    return "started";
}

std::string StageChores::choreNow(const View& v, Orders& o, Host& h, std::string_view kind) {
    const auto& walker = v.walker();
    if (!walker || !v.initial()) return "declined";
    using Mode = Placement::Walker::Mode;
    const bool standing = walker->mode() == Mode::stand || walker->mode() == Mode::walk;
    bool busy = !h.lifeFree();
    if (!busy) busy = h.sulking() || h.weatherPlays() || h.growing();
    const bool sulking = h.sulking();
    const bool inScene = chore.has_value() || v.occupancy().game() || ladder.has_value();
    const auto answer = activityAnswer(v.initial()->mode, stateText(v.state()), standing, busy, sulking, inScene);
    switch (answer) {
    case Answer::wait:
        return "wait";
    case Answer::after:
        if ((chore && !chore->nap && chore->kind == kind) || (ladder && ladder->fun && kind == "tv"))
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
    if (ladderForFun(v, o, h, kind)) return "started";
    const auto [left, right] = walker->run();
    const auto& setup = h.chores();
    std::string scene = sceneFor(kind, setup.rig, OwnScenes(setup.scenes.begin(), setup.scenes.end()));
    if (scene == "hunt") {
        if (startHunt(v, o, h, kind)) {
            o.apply(Order::LineSoon{std::string(Speech::LINES::hunt)});
            return "started";
        }
        scene = std::string(kind);
    }
    const ChoreProp* prop = choreProp(scene);
    if (!prop) return "declined";
    const double H = v.shownHeight();
    const double px = walker->px;
    const double inset = std::max(std::abs(prop->x) + prop->w * 0.5 + 0.06, 0.5) * H;
    ChoreRun run;
    run.kind = std::string(kind);
    run.scene = scene;
    run.spot = propSpot(px, left, right, inset);
    run.setOff = v.now();
    chore = std::move(run);
    occupy(v, o, Occupant::chore);
    o.apply(Order::LineSoon{scene == "hoard" ? std::string(Speech::LINES::hoard) : std::string(kind) + ".go"});
    if (std::abs(chore->spot - px) < 1) {
        o.apply(Order::Stop{});
    } else {
        (void)o.apply(Order::Walk{chore->spot, Order::How::walk});
    }
    return "started";
}

void StageChores::choreLater(const View& v, Orders& o, Host& h) {
    if (!chores.queued) return;
    const auto q = *chores.queued;
    const double now = v.now();
    const auto a = choreNow(v, o, h, q.kind);
    const double f = afterWait(!(chore && chore->nap));
    if (a == "after") {
        const double deadline = std::max(q.last, q.at + f);
        if (now < deadline) {
            if (chores.queued) chores.queued->until = q.roused ? deadline : std::min(deadline, now + choreWait);
            return;
        }
    }
    if (a == "wait" && q.until > now) return;
    chores.queued.reset();
    if (a == "started") return;
    sendActivity(o, q.kind, "declined");
    if (a == "wait") o.apply(Order::Line{std::string(Speech::LINES::declined), false});
}

void StageChores::state(const View& v, Orders& o, Host& h, std::optional<PetState> was) {
    const double now = v.now();
    const auto s = v.state();
    if (asleepState(was) && awakeState(s)) chores.wokeAt = now;
    if (!(chore && chore->nap)) {
        if (chore && s == PetState::hidden) {
            if (!chore->away) chore->away = now;
        } else if (chore) {
            if (!chore->away) {
                if (!awakeState(s)) endChore(v, o, h, "declined");
            } else if (!awakeState(s)) {
                endChore(v, o, h, "declined");
            } else {
                const double e = now - *chore->away;
                chore->away.reset();
                if (e > sceneWait) {
                    endChore(v, o, h, "declined");
                } else if (e > 0 && std::isfinite(e)) {
                    if (chore->play) chore->play->delay(e);
                    if (chore->hunt && chore->hunt->timeline) chore->hunt->timeline->delay(e);
                }
            }
        }
    }
    if (chores.queued) {
        chores.poll = now + 0.2;
        choreLater(v, o, h);
    }
}

void StageChores::beginChore(const View& v, Orders& o, Host& h) {
    if (!chore || !v.walker()) return;
    const double now = v.now();
    auto play = Play::make(chore->scene, now, chore->nap ? "sleep" : "", chore->nap && chore->deep ? "sleep" : "");
    const ChoreProp* prop = choreProp(chore->scene);
    if (!play || !prop) {
        if (chore->nap) {
            chore.reset();
            release(v, o);
            o.apply(Order::Asleep{asleepState(v.state()), h.framesPerSecond() > 0});
        } else {
            endChore(v, o, h, "declined");
        }
        return;
    }
    chore->step = ChoreRun::Step::play;
    chore->play = std::move(play);
    chore->prop = *prop;
    if (!chore->nap) {
        const auto line = Speech::LINES::play.find(chore->kind);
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

void StageChores::endChore(const View& v, Orders& o, Host& h, std::string_view reason) {
    if (!chore) return;
    const ChoreRun r = std::move(*chore);
    chore.reset();
    release(v, o);
    const double now = v.now();
    const double H = v.shownHeight();
    if (r.hunt) {
        o.apply(Order::Stop{});
        o.apply(Order::Motion{"idle"});
        const auto size = h.windowFor(H);
        o.apply(Order::Shape{size});
        chores.shrink.reset();
        const auto& walker = v.walker();
        const auto& asked = v.asked();
        if (walker && asked && r.hunt->layout) {
            const auto n = Placement::windowOn(walker->display(), walker->px, walker->py, size);
            const double l = n.x + n.w - asked->x;
            const double m = asked->x + asked->w - n.x;
            const double d = l <= m ? l : m;
            if (d > 0 && d < asked->w)
                chores.shrink = ChoreState::Shrink{size, l <= m ? asked->x : n.x, d, now + 0.4};
        }
        o.apply(Order::Resend{});
        o.apply(Order::Window{});
    } else if (r.prop && r.prop->tall) {
        o.apply(Order::Shape{h.windowFor(H)});
        o.apply(Order::Resend{});
        o.apply(Order::Window{});
    }
    if (r.nap) o.apply(Order::SleepIn{std::nullopt});
    if (r.rest != "idle") o.apply(Order::Rest{"idle"});
    if (r.walking) o.apply(Order::Motion{"idle"});
    o.apply(Order::Calm{now + 6});
    if (r.nap) {
        if (v.state() != PetState::hidden) sleepFollows(v, o, h, h.framesPerSecond() > 0);
    } else {
        sendActivity(o, r.kind, reason);
        if (reason == "done") o.apply(Order::LineSoon{r.hunt ? std::string(Speech::LINES::huntGot) : r.kind + ".done"});
    }
    // The height held back while the hunt ran is applied now, and then no longer held.
    if (r.hunt && chores.heldSize != 0 && !chore && !chores.shrink && !ladder && !v.occupancy().game()) {
        const double held = chores.heldSize;
        chores.heldSize = 0;
        o.apply(Order::Height{held});
    }
}

void StageChores::huntSizeAfter(const View& v, Orders& o) {
    if (chores.shrink && v.now() > chores.shrink->until) {
        chores.shrink.reset();
        o.apply(Order::Resend{});
    }
    if (chores.heldSize != 0 && !chore && !chores.shrink && !ladder && !v.occupancy().game()) {
        const double held = chores.heldSize;
        chores.heldSize = 0;
        o.apply(Order::Height{held});
    }
}

bool StageChores::holdSize(const View& v, double height) {
    if ((chore && chore->hunt) || ladder || v.occupancy().game()) {
        chores.heldSize = height;
        return true;
    }
    chores.heldSize = 0;
    return false;
}

bool StageChores::come(const View& v, Orders& o, Host& h) {
    if (chore && chore->step == ChoreRun::Step::play) return true;
    endChore(v, o, h, "declined");
    return false;
}

bool StageChores::placed(double w, double h) {
    if (chores.shrink && chores.shrink->w == w && chores.shrink->size.h == h) {
        chores.shrink.reset();
        return true;
    }
    return false;
}

std::optional<Placement::Size> StageChores::ownShape(const View& v) const {
    const auto& walker = v.walker();
    if (walker && chores.shrink && chores.shrink->size == v.size()) {
        const auto& s = *chores.shrink;
        return Placement::Size{s.w, v.size().h, walker->px - s.left, v.size().ay};
    }
    // A scene that seats the pet on its prop's edge draws it up to a pet height right of its feet:
    // the window takes that room while the scene plays, or the pet would sit cut off beyond it.
    if (chore && chore->step == ChoreRun::Step::play && !chore->hunt) {
        if (const Scene* scene = sceneNamed(chore->scene); scene && scene->edge) {
            const auto& s = v.size();
            return Placement::Size{s.w + std::ceil(v.shownHeight()), s.h, s.ax, s.ay};
        }
    }
    return std::nullopt;
}

bool StageChores::hidesPet() const { return chore && chore->phase == "inside" && !chore->shaking; }

std::optional<double> StageChores::lift() const {
    if (!chore) return std::nullopt;
    return chore->lift;
}

std::optional<double> StageChores::shownPropHeight() const {
    if (!chore || !chore->prop || !(chore->shown > 0)) return std::nullopt;
    return chore->prop->h;
}

std::optional<double> StageChores::ladderToward() const {
    if (!ladder) return std::nullopt;
    return ladder->spot.toward;
}

} // namespace pelorix::Brain::Activity
