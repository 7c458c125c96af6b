// Naps: a character with a den or a cave plays it while it sleeps, holding in the scene's sleep until
// it wakes; and the small rules the sleep's drawing shares.
#include "activities/Activity.h"
#include "activities/StageChores.h"
#include "character/Body.h"

#include <cmath>

namespace pelorix::Brain::Activity {

namespace {

bool asleepNow(std::optional<PetState> s) { return s == PetState::asleepIdle || s == PetState::asleepPresent; }

} // namespace

bool Nap::exhaling(double t) {
    if (!std::isfinite(t)) return false;
    double p = t / breath.period - std::floor(t / breath.period);
    if (p < 0) p += 1;
    return p >= smoke.from && p < smoke.to;
}

Nap::PressTarget Nap::pressRoute(PressKind kind, bool playing, bool held, bool onBody, bool pressed) {
    if (!playing) return PressTarget::pet;
    if (kind == PressKind::down) return held && onBody ? PressTarget::pet : PressTarget::prop;
    return held || pressed ? PressTarget::pet : PressTarget::prop;
}

void StageChores::sleepFollows(const View& v, Orders& o, Host& h, bool drawing) {
    const bool asleep = asleepNow(v.state());
    if (asleep) {
        endLadder(v, o, h, false);
        const auto& setup = h.chores();
        if (!(chore && chore->nap) && !napScene(setup.rig, OwnScenes(setup.scenes.begin(), setup.scenes.end())).empty()) {
            endChore(v, o, h, "declined");
            startNap(v, o, h, drawing);
        }
    }
    if (chore && chore->nap && !asleep) wakeNap(v, o, h);
    if (asleep || !(chore && chore->nap)) o.apply(Order::Asleep{asleep, drawing});
    napBegin(v, o, h);
}

void StageChores::startNap(const View& v, Orders& o, Host& h, bool drawing) {
    const auto& setup = h.chores();
    const auto scene = napScene(setup.rig, OwnScenes(setup.scenes.begin(), setup.scenes.end()));
    const auto& walker = v.walker();
    if (scene.empty() || !walker || chore) return;
    using Mode = Placement::Walker::Mode;
    const auto mode = walker->mode();
    if (mode == Mode::fall || mode == Mode::carry || mode == Mode::fly) return;
    o.apply(Order::Stop{});
    o.apply(Order::Motion{"idle"});
    ChoreRun run;
    run.kind = "bed";
    run.scene = scene;
    run.spot = walker->px;
    run.ready = false;
    run.nap = true;
    run.deep = !drawing;
    run.setOff = v.now();
    chore = std::move(run);
    occupy(v, o, Occupant::nap);
}

void StageChores::napBegin(const View& v, Orders& o, Host& h) {
    if (!chore || !chore->nap || chore->step != ChoreRun::Step::go || chore->ready) return;
    chore->ready = true;
    beginChore(v, o, h);
    if (h.framesPerSecond() == 0 && v.state() != PetState::hidden) o.apply(Order::Snap{});
}

void StageChores::wakeNap(const View& v, Orders& o, Host& h) {
    if (!chore || !chore->nap) return;
    if (!chore->play) {
        endChore(v, o, h, "declined");
        return;
    }
    if (!chore->play->holding()) return;
    if (chore->rest != "idle") o.apply(Order::Rest{chore->rest});
    o.apply(Order::Sleep{false, 0.3});
    chore->play->wake(v.now());
}

StagePart::Stillness StageChores::stillness(const View&) const {
    if (ladder) return {false, false};
    if (!chore) return {true, false};
    if (chore->phase == "inside" && !chore->shaking) return {true, true};
    if (chore->nap && chore->step == ChoreRun::Step::play && chore->play && chore->play->holding())
        return {!chore->shaking, false};
    return {false, false};
}

} // namespace pelorix::Brain::Activity
