// The pet's state, needs and pet time: decided and run on the activity tick.
#include "pet/PetController.h"
#include "pet/PetInside.h"

#include "protocol/ShellText.h"
#include "storage/Profile.h"

namespace pelorix {

// A shown window is not enough: a paused recovery, or either the held or the unseen choice, makes
// the pet count as out of sight. reconsiderState() passes the result to the activity.
bool PetController::visible() const {
    const PetChoices& choices = in_->settings.choices();
    return panels_->petPanel().visible() && !in_->session.link.recovery().paused && !choices.held && !choices.unseen;
}

// Works the state out afresh from all its inputs and does the rest only when it differs, so
// callers may ask as often as they like. `state_` is set before the calls below, since
// keepNeeds(), tickNeeds() and others read it; `onState` is told last, when the feed and the
// schedule already follow the new state.
void PetController::reconsiderState() {
    const double now = desktop_.uptime();
    // With the choice off the idle time is passed as 0, so the activity sees a person who has just
    // been busy.
    const double idle = in_->settings.choices().sleepsWhenIdle ? desktop_.idleSeconds() : 0;
    const bool reacting = in_->session.reacting(now);
    const auto& daytime = in_->upkeep.daytime();
    const bool bedtime = daytime && daytime->bed;
    PetState next = activity_.state(visible(), idle, pointer_->decided(), reacting, now, desktop_.now(), bedtime);
    if (in_->hooks.forcedState) next = *in_->hooks.forcedState;
    if (next == state_) return;
    const PetState old = state_;
    state_ = next;
    const bool asleepBefore = old == PetState::asleepPresent || old == PetState::asleepIdle;
    const bool awakeNow = next == PetState::idle || next == PetState::active;
    // Only a turn from one of the two sleeping states to idle or active at bedtime counts as
    // woken; asleepIdle to hidden, or to asleepPresent, does not.
    if (realRun() && bedtime && asleepBefore && awakeNow) {
        in_->upkeep.count(DayCount::woken, 1, desktop_.now());
        in_->upkeep.writeTime();
    }
    timeState(old, next);
    sendState();
    feed_->setState(state_);
    scheduleActivity();
    if (onState) onState(next);
}

// Tells the upkeep whether the pet is going into hiding or coming out of it. When that returns
// true, the story of the absence is said, if sendAway() has one to give.
void PetController::timeState(PetState from, PetState to) {
    if (!realRun()) return;
    const bool personAway = in_->settings.choices().personAway;
    if (in_->upkeep.turned(to == PetState::hidden, from == PetState::hidden, personAway, desktop_.now()))
        say(sendAway());
}

// The absence is taken from the upkeep only after all three checks pass, so one that cannot be
// told yet stays pending for the stage's next ready message. The stage gets the absence itself
// here; the story goes back to the caller, who picks the moment to say it.
std::optional<std::string> PetController::sendAway() {
    if (!ready() || !in_->stage.talks() || !in_->upkeep.pendingAway()) return std::nullopt;
    const auto away = in_->upkeep.takeAway();
    relay(ShellText::away(away->absence));
    return away->story;
}

void PetController::tickNeeds() {
    if (!realRun()) return;
    const double now = desktop_.uptime();
    const bool shown = state_ != PetState::hidden && !in_->session.link.recovery().paused;
    const bool asleep = state_ == PetState::asleepIdle || state_ == PetState::asleepPresent;
    if (!in_->upkeep.pass(now, shown, asleep)) return;
    // Sent before the ready check below because sendFun() checks that itself. A wish is asked for
    // only once the stage is ready to hear it.
    sendFun(false);
    if (!ready()) return;
    const auto kind = in_->upkeep.wish(now);
    if (!kind) return;
    record("activity." + std::string(rawValue(*kind)) + ".asked", now);
    relay(ShellText::activity(*kind));
}

// The ready handler passes true for a stage that has just started, the other callers false.
// Nothing is sent when the upkeep gives no level.
void PetController::sendFun(bool again) {
    if (!ready() || options_.mode == LaunchOptions::Mode::measure) return;
    if (const auto level = in_->upkeep.fun(again)) relay(ShellText::fun(*level));
}

void PetController::tickTime() {
    if (!realRun() || state_ == PetState::hidden || in_->session.link.recovery().paused) {
        in_->upkeep.hiddenSecond();
        return;
    }
    const double now = desktop_.now();
    in_->upkeep.shownSecond(in_->session.link.character == Profile::defaultCharacter, now);
    // Comes before the celebration: a turn to bedtime can change `state_` through
    // reconsiderState(), and celebrateIfDue() goes by that state.
    refreshDaytime(now);
    celebrateIfDue(now);
    if (in_->upkeep.sinceWritten() >= 60) in_->upkeep.writeTime();
}

void PetController::refreshDaytime(double date) {
    if (!realRun()) return;
    const auto region = desktop_.region();
    const PetChoices& choices = in_->settings.choices();
    // The string view borrows from `region`, so that local must outlive this call.
    const DayTime dt = DayTime::at(date, desktop_.calendar(), choices.bedtimeHours, choices.quietHours, choices.seasons,
                                   region ? std::optional<std::string_view>(*region) : std::nullopt);
    const auto quietTurned = in_->upkeep.setDaytime(dt);
    // Three outcomes: empty ends here; false still updates the quiet flag, the stage and the
    // state; true also sets the sound levels again, after the sounds have the new quiet flag.
    if (!quietTurned) return;
    in_->sounds.setQuiet(dt.quiet);
    if (*quietTurned) in_->sounds.setLevels();
    if (ready()) relay(ShellText::daytime(dt.hour, dt.week, dt.season, dt.bed));
    reconsiderState();
}

// Needs a ready stage and an awake pet; otherwise the upkeep is not even asked for an occasion.
void PetController::celebrateIfDue(double date) {
    if (!ready() || (state_ != PetState::idle && state_ != PetState::active)) return;
    const auto occasion = in_->upkeep.occasionDue(date);
    if (!occasion) return;
    relay(ShellText::celebrate(occasion->kind()));
    say(PetUpkeep::words(*occasion));
    in_->upkeep.count(DayCount::celebrated, 1, date);
    in_->upkeep.writeTime();
}

void PetController::keepNeeds() { in_->upkeep.keep(state_ != PetState::hidden); }

void PetController::noteKindTouches(std::int64_t n) {
    if (!realRun() || n < 1) return;
    in_->upkeep.count(DayCount::affection, n, desktop_.now());
    in_->upkeep.writeTime();
}

// The needs, the time and the link's kept numbers are all cleared before the stage loads again.
// While recovery is paused, nothing is loaded here.
void PetController::forgetMemory() {
    in_->upkeep.forgetNeeds();
    sendFun(false);
    in_->upkeep.forgetTime(desktop_.now());
    in_->session.link.forgetKept();
    if (!in_->session.link.recovery().paused) loadStage();
}

bool PetController::canShowStage(StageShow::Moment moment) {
    if (stageShow_ || !realRun() || !ready() || in_->session.link.recovery().paused || !panels_->petPanel().visible() ||
        (state_ != PetState::idle && state_ != PetState::active))
        return false;
    // In quiet hours only the launch moment may have its show.
    if (const auto& daytime = in_->upkeep.daytime(); daytime && daytime->quiet) return moment == StageShow::Moment::launch;
    return true;
}

void PetController::playStageShow(const std::string& character, bool reduced, std::function<void()> swap) {
    if (stageShow_) {
        // One show at a time; the change it carries is never lost.
        if (swap) swap();
        return;
    }
    // Every callback below checks this token before it touches the controller, as the show's
    // timers may fire after the controller is gone.
    const std::weak_ptr<bool> alive = weak();
    StageUpShow::Pet pet;
    pet.send = [this, alive](ShellText::LevelPhase phase) {
        if (alive.lock()) relay(ShellText::levelup(phase));
    };
    pet.applause = [this, alive] {
        if (alive.lock()) in_->sounds.playApplause();
    };
    pet.frame = [this, alive] { return alive.lock() ? panels_->petPanel().frame() : WorldRect{}; };
    auto later = [this, alive](double seconds, std::function<void()> action) {
        if (alive.lock()) desktop_.later(seconds, std::move(action));
    };
    stageShow_ = std::make_unique<StageUpShow>(
        character, reduced, std::move(pet), std::move(swap), later,
        [this, later](WorldPoint at, std::vector<std::uint32_t> palette, bool calm, double longest) {
            return std::make_unique<StageUpOverlay>(later, desktop_.overlay(at, 1.0), std::move(palette), calm,
                                                    longest, desktop_.seed());
        });
    // Kept only to compare with: by the time the delayed release runs, `stageShow_` may hold
    // another show, which must stay.
    StageUpShow* show = stageShow_.get();
    auto forget = [this, alive, show] {
        // Released from the loop, not from inside the show's own call.
        desktop_.later(0, [this, alive, show] {
            if (alive.lock() && stageShow_.get() == show) stageShow_.reset();
        });
    };
    // The show may already have ended while it was being built, before `onEnd` could be set, so
    // its release is then scheduled directly.
    if (show->ended())
        forget();
    else
        show->onEnd = forget;
}

} // namespace pelorix
