#include "pet/PetController.h"

#include "protocol/ShellText.h"

namespace pelorix {

PetController::PetController(const LaunchOptions& options, double alpha, bool takesClicks, PetDesktop& desktop,
                             StageMaker& maker)
    : options_(options), desktop_(desktop), maker_(maker),
      session_(options.mode, options.petHeight, desktop.displays()), stage_(options_, desktop, maker, session_),
      born_(desktop.uptime()),
      upkeep_(desktop, options.mode == LaunchOptions::Mode::show),
      sounds_(desktop, session_.link, options.mode == LaunchOptions::Mode::show),
      settings_(desktop, stage_, sounds_, upkeep_, state_) {
    panels_ = std::make_unique<PetPanels>(desktop_, session_, stage_, counts_, alpha);
    feed_ = std::make_unique<CursorFeed>(options.feed, desktop_);
    feed_->petHeight = options.petHeight;
    feed_->setPaceHeight(options.petHeight);
    pointer_ = std::make_unique<PetPointer>(desktop_, panels_->petPanel(), session_, stage_, *feed_, counts_,
                                            takesClicks, born_);
    // The pointer belongs to the controller and goes with it.
    pointer_->onTouch = [this](double now) { touch(now); };
    pointer_->onChange = [this] { reconsiderState(); };
    panels_->onMoved = [this] { pointer_->panelMoved(); };
    // The pieces' hooks hold the controller weakly, as every other callback does.
    const std::weak_ptr<bool> alive = weak();
    upkeep_.needsChanged = [this, alive](const Needs& needs) {
        if (alive.lock() && onNeeds) onNeeds(needs);
    };
    upkeep_.timeChanged = [this, alive](const PetTime& time) {
        if (alive.lock() && onTime) onTime(time);
    };
    stage_.onMessage = [this, alive](const StageMessage& message) {
        if (alive.lock()) received(message);
    };
    stage_.onTerminate = [this, alive] {
        if (!alive.lock()) return;
        ++counts_.terminated;
        recover();
    };
    stage_.onAttached = [this, alive] {
        if (alive.lock()) sendState();
    };
    stage_.onLoadError = [this, alive](const std::string& error) {
        if (!alive.lock()) return;
        ++counts_.errors;
        lastError_ = error;
    };
    stage_.onNoWeb = [this, alive] {
        if (alive.lock()) lastError_ = "no stage";
    };
    stage_.onStuck = [this, alive] {
        if (!alive.lock()) return;
        if (lastError_.empty()) lastError_ = "no stage";
        if (onFailed) onFailed();
    };
    stage_.reducedMotion = [this] { return settings_.choices().reduceMotion; };
}

PetController::PetController(const LaunchOptions& options, double alpha, bool takesClicks,
                             std::unique_ptr<PetDesktop> desktop, std::unique_ptr<StageMaker> maker)
    : PetController(options, alpha, takesClicks, *desktop, *maker) {
    ownedDesktop_ = std::move(desktop);
    ownedMaker_ = std::move(maker);
}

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
    upkeep_.open(*folder);
    if (realRun()) {
        upkeep_.loadNeeds();
        const double date = desktop_.now();
        upkeep_.startTime(date);
        refreshDaytime(date);
        sounds_.prepare();
    }
    const std::weak_ptr<bool> alive = weak();
    panels_->petPanel().onButton = [this, alive](bool down, double x, double y) {
        if (alive.lock()) pointer_->button(down, x, y);
    };
    if (!options_.scene) {
        finishStart(std::move(done));
        return;
    }
    const auto& pinned = panels_->pinned();
    const WorldRect page =
        pinned ? *pinned : StagePage::rect(session_.link.placement().rect, session_.link.displays());
    PetPanel& petPanel = panels_->petPanel();
    PetPanel& stagePanel = panels_->stagePanel();
    stage_.start(petPanel, stagePanel, page, *folder, [this, alive, done = std::move(done)](bool started) mutable {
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
    if (forcedState != PetState::hidden) {
        panels_->stagePanel().orderFront();
        panels_->petPanel().orderFront();
        if (panels_->petPanel().changed) panels_->petPanel().changed();
    }
    stage_.linkFrames();
    loadStage();
    reconsiderState();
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

void PetController::loadStage() { stage_.load(); }

void PetController::sessionReset(double now) {
    pointer_->forget();
    session_.reset();
    pointer_->recheck(now);
}

void PetController::recover() {
    const double now = desktop_.uptime();
    const auto action = session_.link.lost(now);
    sessionReset(now);
    if (action == StageRecovery::Action::pause) {
        reconsiderState();
        if (onState) onState(state_);
    } else {
        ++counts_.reloads;
        loadStage();
    }
}

void PetController::restart() {
    session_.link.restart();
    sessionReset(desktop_.uptime());
    loadStage();
    reconsiderState();
}

void PetController::markTogether(std::optional<PartnerPresence::Shown> shown, bool waiting, bool askedNow) {
    if (discarded_) return;
    PetMark& mark = panels_->markBeside();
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
    discarded_ = true;
    panels_->forgetMark();
    desktop_.onScreens = nullptr;
    desktop_.onPower = nullptr;
    pointer_->stop();
    activityTimer_.reset();
    feed_->stop();
    stage_.teardown();
    panels_->petPanel().orderOut();
    panels_->stagePanel().orderOut();
    if (panels_->petPanel().changed) panels_->petPanel().changed();
    pointer_->showBall(std::nullopt);
    // A show still running ends with the pet: its window closes, its swap still runs.
    if (stageShow_) stageShow_->cancel();
    sounds_.hush();
}

// ---- Sending ----

void PetController::relay(std::string_view text) { stage_.send(text); }

void PetController::send(const std::string& text) { relay(text); }

// ---- The activity timer and the stage check ----

void PetController::scheduleActivity() {
    if (discarded_) return;
    const double interval = state_ == PetState::hidden ? 60 : 1;
    if (activityTimer_) {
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
    const double every = activityTimer_ ? activityTimer_->interval() : 1;
    switch (stage_.stalled(now, every)) {
    case StageHolder::Stall::engine:
        ++counts_.stalls;
        stage_.fallBackToWeb();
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
