// Naps: a character with a den or a cave plays it while it sleeps, holding in the scene's sleep until
// it wakes; and the small rules the sleep's drawing shares.
#include "activities/Activity.h"
#include "activities/Naps.h"
#include "activities/StageChores.h"
#include "character/Body.h"

#include <cmath>

namespace pelorix::Brain::Activity {

namespace {

bool asleepNow(std::optional<PetState> s) { return s == PetState::asleepIdle || s == PetState::asleepPresent; }

} // namespace

// Takes the share of the current breath that has gone by: with a period of 4, time 7 gives 0.75.
// The end of the smoke's range is excluded.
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

// Follows the pet's state into and out of sleep. The ladder and any chore end first, because start
// refuses while the chore slot is taken.
void Naps::follow(const View& v, Orders& o, Host& h, bool drawing) {
    const bool asleep = asleepNow(v.state());
    if (asleep) {
        crew_.ladder.end(v, o, h, false);
        const auto& setup = h.chores();
        if (!run && !napScene(setup.rig, OwnScenes(setup.scenes.begin(), setup.scenes.end())).empty()) {
            crew_.chores.end(v, o, h, "declined");
            start(v, o, h, drawing);
        }
    }
    if (run && !asleep) wake(v, o, h);
    // Held back while a nap is still waking up, since its scene brings the pet out of sleep by
    // itself.
    if (asleep || !run) o.apply(Order::Asleep{asleep, drawing});
    begin(v, o, h);
}

void Naps::start(const View& v, Orders& o, Host& h, bool drawing) {
    auto& chore = crew_.chores.run;
    const auto& setup = h.chores();
    const auto scene = napScene(setup.rig, OwnScenes(setup.scenes.begin(), setup.scenes.end()));
    const auto& walker = v.walker();
    if (scene.empty() || !walker || chore) return;
    using Mode = Placement::Walker::Mode;
    const auto mode = walker->mode();
    // The nap is not recorded yet, so the next follow during this sleep tries again.
    if (mode == Mode::fall || mode == Mode::carry || mode == Mode::fly) return;
    o.apply(Order::Stop{});
    o.apply(Order::Motion{"idle"});
    ChoreRun fresh;
    fresh.kind = "bed";
    fresh.scene = scene;
    fresh.spot = walker->px;
    fresh.ready = false;
    fresh.setOff = v.now();
    run = NapRun{!drawing};
    chore = std::move(fresh);
    occupy(o, Occupant::nap);
}

// Begins a waiting nap once: ready is set before the scene starts, so further calls do nothing.
void Naps::begin(const View& v, Orders& o, Host& h) {
    auto& chore = crew_.chores.run;
    if (!chore || !run || chore->step != ChoreRun::Step::go || chore->ready) return;
    chore->ready = true;
    crew_.chores.begin(v, o, h);
    // With no frames being drawn, nothing would carry the pet into place gradually.
    if (h.framesPerSecond() == 0 && v.state() != PetState::hidden) o.apply(Order::Snap{});
}

// A nap whose scene has not started is simply dropped. One that holds is released to play its
// waking phases, and one no longer holding is left to run on, so repeated calls do no harm.
void Naps::wake(const View& v, Orders& o, Host& h) {
    auto& chore = crew_.chores.run;
    if (!chore || !run) return;
    if (!chore->play) {
        crew_.chores.end(v, o, h, "declined");
        return;
    }
    if (!chore->play->holding()) return;
    if (chore->rest != "idle") o.apply(Order::Rest{chore->rest});
    o.apply(Order::Sleep{false, 0.3});
    chore->play->wake(v.now());
}

// Only a nap holding in its sleep counts; while the scene settles in or wakes, the prop takes no
// press here.
bool Naps::onProp(const View& v, Host& h, double x, double y) const {
    const auto& chore = crew_.chores.run;
    if (!chore || !run || chore->step != ChoreRun::Step::play || !chore->play || !chore->play->holding())
        return false;
    return crew_.chores.onProp(v, h, x, y);
}

} // namespace pelorix::Brain::Activity
