/*
 * Builds the pet's pieces, wires their callbacks into one controller and runs its life from start
 * to discard. Start opens the data folder and brings up a stage when the options ask for a scene;
 * finishStart then shows the panels, loads the stage and sets the activity timer going. From there
 * each tick checks the stage, reconsiders the state and runs needs and time. A terminated or
 * stalled page goes through recover to a new load or a pause, and discard takes hooks, timer,
 * stage and panels down again.
 */
#include "pet/PetController.h"
#include "pet/PetInside.h"

#include "protocol/ShellText.h"

namespace pelorix {

// Inside is given options_, the controller's own copy, rather than the caller's object. state_ is
// declared before in_, so it already holds hidden when the settings receive it.
PetController::PetController(const LaunchOptions& options, double alpha, bool takesClicks, PetDesktop& desktop,
                             StageMaker& maker)
    : options_(options), desktop_(desktop), maker_(maker), in_(std::make_unique<Inside>(options_, desktop, maker, state_)),
      born_(desktop.uptime()) {
    panels_ = std::make_unique<PetPanels>(desktop_, in_->session, in_->stage, counts_, alpha);
    feed_ = std::make_unique<CursorFeed>(options.feed, desktop_);
    feed_->petHeight = options.petHeight;
    feed_->setPaceHeight(options.petHeight);
    // The pointer is built from the pet panel and the feed, so panels_ and feed_ have to exist
    // first.
    pointer_ = std::make_unique<PetPointer>(desktop_, panels_->petPanel(), in_->session, in_->stage, *feed_, counts_,
                                            takesClicks, born_);
    // The pointer belongs to the controller and goes with it.
    pointer_->onTouch = [this](double now) { touch(now); };
    pointer_->onChange = [this] { reconsiderState(); };
    panels_->onMoved = [this] { pointer_->panelMoved(); };
    // The pieces' hooks hold the controller weakly, as every other callback does.
    const std::weak_ptr<bool> alive = weak();
    in_->upkeep.needsChanged = [this, alive](const Needs& needs) {
        if (alive.lock() && onNeeds) onNeeds(needs);
    };
    in_->upkeep.timeChanged = [this, alive](const PetTime& time) {
        if (alive.lock() && onTime) onTime(time);
    };
    in_->stage.onMessage = [this, alive](const StageMessage& message) {
        if (alive.lock()) received(message);
    };
    in_->stage.onTerminate = [this, alive] {
        if (!alive.lock()) return;
        ++counts_.terminated;
        recover();
    };
    in_->stage.onAttached = [this, alive] {
        if (alive.lock()) sendState();
    };
    in_->stage.onLoadError = [this, alive](const std::string& error) {
        if (!alive.lock()) return;
        ++counts_.errors;
        lastError_ = error;
    };
    in_->stage.onNoWeb = [this, alive] {
        if (alive.lock()) lastError_ = "no stage";
    };
    // An error recorded earlier is kept, since it can say more about the cause than the general
    // text; onFailed is called either way.
    in_->stage.onStuck = [this, alive] {
        if (!alive.lock()) return;
        if (lastError_.empty()) lastError_ = "no stage";
        if (onFailed) onFailed();
    };
    in_->stage.reducedMotion = [this] { return in_->settings.choices().reduceMotion; };
}

// The delegated constructor binds references to the two objects before ownership moves into the
// members. Moving a unique_ptr leaves the object where it is, so those references stay good.
PetController::PetController(const LaunchOptions& options, double alpha, bool takesClicks,
                             std::unique_ptr<PetDesktop> desktop, std::unique_ptr<StageMaker> maker)
    : PetController(options, alpha, takesClicks, *desktop, *maker) {
    ownedDesktop_ = std::move(desktop);
    ownedMaker_ = std::move(maker);
}

// The session comes first because the stage takes it and the sounds take its link; the settings
// come last because they take stage, sounds and upkeep. C++ initialises members in declaration
// order, so Inside must declare them in a matching order.
PetController::Inside::Inside(const LaunchOptions& options, PetDesktop& desktop, StageMaker& maker, const PetState& state)
    : session(options.mode, options.petHeight, desktop.displays()), stage(options, desktop, maker, session),
      upkeep(desktop, options.mode == LaunchOptions::Mode::show),
      sounds(desktop, session.link, options.mode == LaunchOptions::Mode::show),
      settings(desktop, stage, sounds, upkeep, state) {}

std::unique_ptr<PetController> PetProbe::make(const LaunchOptions& options, double alpha, bool takesClicks,
                                              PetDesktop& desktop, StageMaker& maker) {
    // Plain new is needed because the constructor is private: PetProbe is a friend,
    // std::make_unique is not. The desktop and maker stay the caller's and must outlive the
    // controller.
    return std::unique_ptr<PetController>(new PetController(options, alpha, takesClicks, desktop, maker));
}

PetHooks& PetProbe::hooks() { return pet_.in_->hooks; }
PetSounds& PetProbe::sounds() { return pet_.in_->sounds; }
const StageSession& PetProbe::session() const { return pet_.in_->session; }
const PetUpkeep& PetProbe::upkeep() const { return pet_.in_->upkeep; }
const StageHolder& PetProbe::stage() const { return pet_.in_->stage; }

// ---- The steering the app model reads and sets ----

std::string PetController::character() const { return in_->session.link.character; }
void PetController::setCharacter(const std::string& character) { in_->session.link.character = character; }
bool PetController::stagePaused() const { return in_->session.link.recovery().paused; }
void PetController::setPartnerShown(bool shown) { in_->session.link.partnerShown = shown; }
PetSettingsControl& PetController::settings() { return in_->settings; }
void PetController::holdLoads() { in_->stage.holdLoads(); }
void PetController::releaseLoads() { in_->stage.releaseLoads(); }
std::weak_ptr<Lifecycle::Panel> PetController::panel() { return panels_->watched(); }
void PetController::playChirp(const std::string& name) { in_->sounds.play(name); }
bool PetController::ready() const { return in_->session.ready(); }

// After this body alive_ is the first member destroyed, being declared last, so weakly held
// callbacks find it expired while the other pieces go.
PetController::~PetController() {
    *alive_ = false;
    if (!discarded_) discard();
}

// ---- Start ----

void PetController::start(std::function<void(bool)> done) {
    const auto folder = desktop_.dataFolder(options_);
    if (!folder) {
        lastError_ = "no data folder";
        if (done) done(false);
        return;
    }
    in_->upkeep.open(*folder);
    if (realRun()) {
        in_->upkeep.loadNeeds();
        // One clock reading serves both calls, so pet time and daytime start from the same moment.
        const double date = desktop_.now();
        in_->upkeep.startTime(date);
        refreshDaytime(date);
        in_->sounds.prepare();
    }
    const std::weak_ptr<bool> alive = weak();
    panels_->petPanel().onButton = [this, alive](bool down, double x, double y) {
        if (alive.lock()) pointer_->button(down, x, y);
    };
    // Without a scene no stage is started here, but the feed, the desktop hooks and the timer are
    // still set up.
    if (!options_.scene) {
        finishStart(std::move(done));
        return;
    }
    const auto& pinned = panels_->pinned();
    const WorldRect page =
        pinned ? *pinned : StagePage::rect(in_->session.link.placement().rect, in_->session.link.displays());
    PetPanel& petPanel = panels_->petPanel();
    PetPanel& stagePanel = panels_->stagePanel();
    in_->stage.start(petPanel, stagePanel, page, *folder, [this, alive, done = std::move(done)](bool started) mutable {
        if (!started) {
            if (alive.lock()) lastError_ = "no stage";
            if (done) done(false);
            return;
        }
        finishStart(std::move(done));
    });
}

void PetController::finishStart(std::function<void(bool)> done) {
    const std::weak_ptr<bool> alive = weak();
    feed_->window = &panels_->petPanel();
    feed_->onSample = [this, alive](WorldPoint p, double at) {
        if (alive.lock()) pointer_->sample(p, at);
    };
    feed_->ballFrame = [this, alive]() -> std::optional<WorldRect> {
        if (!alive.lock()) return std::nullopt;
        return pointer_->ball().frame();
    };
    observe();
    // The stage panel is raised first so that the pet panel, which takes the clicks, ends up above
    // it. A forced hidden state leaves both unshown.
    if (in_->hooks.forcedState != PetState::hidden) {
        panels_->stagePanel().orderFront();
        panels_->petPanel().orderFront();
        if (panels_->petPanel().changed) panels_->petPanel().changed();
    }
    in_->stage.linkFrames();
    loadStage();
    reconsiderState();
    // state_ is read after reconsiderState, which may have changed it; the timer below picks its
    // interval from the same value.
    feed_->setState(state_);
    scheduleActivity();
    if (done) done(true);
}

void PetController::observe() {
    const std::weak_ptr<bool> alive = weak();
    desktop_.onScreens = [this, alive] {
        if (alive.lock()) screensChanged();
    };
    desktop_.onPower = [this, alive] {
        if (alive.lock()) sendState();
    };
}

// ---- Stages ----

void PetController::loadStage() { in_->stage.load(); }

// The pointer drops what it knew before the session is emptied, and rechecks only afterwards, so
// that its new decision rests on the reset session.
void PetController::sessionReset(double now) {
    pointer_->forget();
    in_->session.reset();
    pointer_->recheck(now);
}

// The link decides between reloading and pausing before the session is reset. On a pause nothing
// is loaded and no reload is counted; listeners are told the state instead.
void PetController::recover() {
    const double now = desktop_.uptime();
    const auto action = in_->session.link.lost(now);
    sessionReset(now);
    if (action == StageRecovery::Action::pause) {
        reconsiderState();
        if (onState) onState(state_);
    } else {
        ++counts_.reloads;
        loadStage();
    }
}

// Unlike recover, this loads without asking whether to pause, and leaves the reload count alone.
void PetController::restart() {
    in_->session.link.restart();
    sessionReset(desktop_.uptime());
    loadStage();
    reconsiderState();
}

void PetController::markTogether(std::optional<PartnerPresence::Shown> shown, bool waiting, bool askedNow) {
    if (discarded_) return;
    PetMark& mark = panels_->markBeside();
    // Cleared first, so an absent value removes what an earlier call had set.
    mark.shown.reset();
    if (shown) {
        switch (*shown) {
        case PartnerPresence::Shown::here: mark.shown = PetMark::Shown::here; break;
        case PartnerPresence::Shown::asleep: mark.shown = PetMark::Shown::asleep; break;
        case PartnerPresence::Shown::offline: mark.shown = PetMark::Shown::offline; break;
        case PartnerPresence::Shown::unknown: mark.shown = PetMark::Shown::unknown; break;
        case PartnerPresence::Shown::cannotReach: mark.shown = PetMark::Shown::cannotReach; break;
        }
    }
    mark.waiting = waiting;
    mark.askedNow = askedNow;
    mark.update();
}

void PetController::feltBy(const std::string& name, const std::string& gesture, Accent accent) {
    if (discarded_) return;
    panels_->markBeside().felt(name, gesture, accent);
}

void PetController::discard() {
    // Set before the teardown, so that a call arriving during it can no longer start a timer or
    // bring the mark back.
    discarded_ = true;
    panels_->forgetMark();
    // The desktop can outlive the controller, so its hooks are emptied here.
    desktop_.onScreens = nullptr;
    desktop_.onPower = nullptr;
    pointer_->stop();
    activityTimer_.reset();
    feed_->stop();
    in_->stage.teardown();
    panels_->petPanel().orderOut();
    panels_->stagePanel().orderOut();
    if (panels_->petPanel().changed) panels_->petPanel().changed();
    pointer_->showBall(std::nullopt);
    // A show still running ends with the pet: its window closes, its swap still runs.
    if (stageShow_) stageShow_->cancel();
    in_->sounds.hush();
}

// ---- Sending ----

void PetController::relay(std::string_view text) { in_->stage.send(text); }

void PetController::send(const std::string& text) { relay(text); }

// ---- The activity timer and the stage check ----

void PetController::scheduleActivity() {
    if (discarded_) return;
    // A hidden pet is looked at once a minute, otherwise once a second. The tolerance below is a
    // tenth of that: 6 s or 0.1 s.
    const double interval = state_ == PetState::hidden ? 60 : 1;
    if (activityTimer_) {
        // A running timer with the right interval is left alone. A new one first fires a full
        // interval from now, so replacing it on each call could put the tick off forever, for
        // example with calls every half second against a 1 s interval.
        if (activityTimer_->valid() && activityTimer_->interval() == interval) return;
        activityTimer_->invalidate();
    }
    const std::weak_ptr<bool> alive = weak();
    activityTimer_ = desktop_.repeating(interval, interval / 10, [this, alive] {
        if (alive.lock()) tick();
    });
}

void PetController::tick() {
    ++counts_.timerFires;
    // The stage is checked before the state is reconsidered, so a recovery or pause found in this
    // tick already counts in the decision.
    checkStage();
    reconsiderState();
    tickNeeds();
    tickTime();
    // The friend's pet moves about beside the pet without moving the window: the mark follows it.
    panels_->updateMark();
}

void PetController::checkStage() {
    const double now = desktop_.uptime();
    pointer_->endLostPresses(now);
    // The stall check is told how far apart its calls are, as that varies between 1 and 60
    // seconds; 1 stands in when there is no timer.
    const double every = activityTimer_ ? activityTimer_->interval() : 1;
    switch (in_->stage.stalled(now, every)) {
    // A stalled engine is replaced by the web stage, while a stalled page takes the same path as a
    // terminated one and may end in a pause. Both count as stalls.
    case StageHolder::Stall::engine:
        ++counts_.stalls;
        in_->stage.fallBackToWeb();
        break;
    case StageHolder::Stall::page:
        ++counts_.stalls;
        recover();
        break;
    case StageHolder::Stall::none:
        break;
    }
}

} // namespace pelorix
