#include "pet/PetController.h"

#include "life/SpeechLines.h"
#include "platform/SafeText.h"
#include "protocol/ShellText.h"
#include "storage/Log.h"

namespace pelorix {

// The pet panel as the system-state watcher sees it.
class PetController::Watched final : public Lifecycle::Panel {
  public:
    explicit Watched(PetPanel& panel) : panel_(panel) {}
    bool visible() const override { return panel_.visible(); }
    bool exposed() const override { return panel_.exposed(); }

  private:
    PetPanel& panel_;
};

PetController::PetController(const LaunchOptions& options, double alpha, bool takesClicks, PetDesktop& desktop,
                             StageMaker& maker)
    : options_(options), desktop_(desktop), maker_(maker), takesClicks_(takesClicks),
      session_(options.mode, options.petHeight, desktop.displays()), born_(desktop.uptime()),
      ball_(desktop, takesClicks), upkeep_(desktop, options.mode == LaunchOptions::Mode::show),
      sounds_(desktop, session_.link, options.mode == LaunchOptions::Mode::show) {
    const WorldRect rect = session_.link.placement().rect;
    panel_ = desktop_.makePanel(PetDesktop::PanelKind::pet, rect, alpha);
    stagePanel_ =
        desktop_.makePanel(PetDesktop::PanelKind::stage, StagePage::rect(rect, session_.link.displays()), alpha);
    watched_ = std::make_shared<Watched>(*panel_);
    // The system-state watcher hears of the pet panel's changes through its own callback.
    panel_->changed = [watched = watched_.get()] {
        if (watched->changed) watched->changed();
    };
    feed_ = std::make_unique<CursorFeed>(options.feed, desktop_);
    feed_->petHeight = options.petHeight;
    feed_->setPaceHeight(options.petHeight);
    // The pieces' hooks hold the controller weakly, as every other callback does.
    const std::weak_ptr<bool> alive = weak();
    upkeep_.needsChanged = [this, alive](const Needs& needs) {
        if (alive.lock() && onNeeds) onNeeds(needs);
    };
    upkeep_.timeChanged = [this, alive](const PetTime& time) {
        if (alive.lock() && onTime) onTime(time);
    };
    ball_.onButton = [this, alive](bool down) {
        if (alive.lock()) ballButton(down, desktop_.mouse());
    };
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

bool PetController::drawsNatively(const LaunchOptions& options) {
    return options.stage == LaunchOptions::Stage::native || options.stage == LaunchOptions::Stage::brain;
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
    panel_->onButton = [this, alive](bool down, double x, double y) {
        if (alive.lock()) button(down, x, y);
    };
    if (!options_.scene) {
        finishStart(std::move(done));
        return;
    }
    chooseStage(std::move(done));
}

void PetController::chooseStage(std::function<void(bool)> done) {
    const WorldRect rect = panel_->frame();
    auto native = drawsNatively(options_)
                      ? maker_.native(rect.w, rect.h, session_.link.placement().scale, *stagePanel_, *panel_)
                      : nullptr;
    if (native) {
        attach(std::move(native));
        linkBrain();
        finishStart(std::move(done));
        return;
    }
    startWeb(std::move(done));
}

void PetController::linkBrain() {
    const auto root = stageRoot();
    if (options_.stage == LaunchOptions::Stage::native || !root) return;
    brain_ = maker_.brain(*native_, *root, Brain::Speech::speechLanguage(desktop_.preferredLanguages()));
    if (!brain_) return;
    brain_->reducedMotion = [this] { return choices_.reduceMotion; };
    const std::weak_ptr<bool> alive = weak();
    brain_->onMessage = [this, alive](const StageMessage& message) {
        if (alive.lock()) received(message);
    };
}

void PetController::startWeb(std::function<void(bool)> done) {
    const auto root = stageRoot();
    if (!root) {
        lastError_ = "no stage";
        if (done) done(false);
        return;
    }
    if (!maker_.webInstalled(*root)) {
        // A page without its program never says hello; better to say so at once.
        lastError_ = "no stage";
        if (drawsNatively(options_))
            Log::problem(Log::Category::stage, "the native stage cannot draw here and the web stage is not installed");
        else
            Log::problem(Log::Category::stage, "the web stage is not installed");
        if (done) done(false);
        return;
    }
    // The start keeps the controller's work going even when the app model dropped it meanwhile; the
    // model ignores that answer.
    const std::weak_ptr<bool> alive = weak();
    const WorldRect content = stagePanel_->frame();
    maker_.web(*root, *upkeep_.folder(), content.w, content.h, options_.mode != LaunchOptions::Mode::show,
               *stagePanel_, [this, alive, done = std::move(done)](std::unique_ptr<WebStage> host) mutable {
                   if (!alive.lock()) {
                       if (done) done(false);
                       return;
                   }
                   if (!host) {
                       lastError_ = "no stage";
                       if (done) done(false);
                       return;
                   }
                   attach(std::move(host));
                   finishStart(std::move(done));
               });
}

void PetController::finishStart(std::function<void(bool)> done) {
    const std::weak_ptr<bool> alive = weak();
    feed_->window = panel_.get();
    feed_->onSample = [this, alive](WorldPoint p, double at) {
        if (alive.lock()) sample(p, at);
    };
    feed_->ballFrame = [this, alive]() -> std::optional<WorldRect> {
        if (!alive.lock()) return std::nullopt;
        return ball_.frame();
    };
    observe();
    if (forcedState != PetState::hidden) {
        stagePanel_->orderFront();
        panel_->orderFront();
        if (panel_->changed) panel_->changed();
    }
    if (native_ && native_->inWindow()) {
        native_->makeLink();
        native_->setRate(native_->framesPerSecond());
    }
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

void PetController::attach(std::unique_ptr<DrawnStage> native) {
    const WorldRect page =
        pinned_ ? *pinned_ : StagePage::rect(session_.link.placement().rect, session_.link.displays());
    const auto before = native->page();
    native->setPage(page);
    if ((!before || !(*before == page)) && native->framesPerSecond() == 0) native->drawSoon();
    native->place(session_.link.placement());
    DrawnStage* stage = native.get();
    native->onWindow = [stage] {
        if (stage->inWindow()) {
            stage->makeLink();
            stage->setRate(stage->framesPerSecond());
        }
    };
    native_ = std::move(native);
    sendState();
}

void PetController::attach(std::unique_ptr<WebStage> host) {
    const std::weak_ptr<bool> alive = weak();
    host->onMessage = [this, alive](const StageMessage& message) {
        if (alive.lock()) received(message);
    };
    host->onTerminate = [this, alive] {
        if (!alive.lock()) return;
        ++counts_.terminated;
        recover();
    };
    host_ = std::move(host);
}

void PetController::loadStage() {
    if (!host_ && !native_ && !brain_) return;
    if (loadsHeld_ > 0) {
        loadOwed_ = true;
        return;
    }
    if (brain_) {
        session_.loading(desktop_.uptime());
        brain_->load();
    } else if (native_) {
        loadNative();
    } else if (host_) {
        session_.loading(desktop_.uptime());
        host_->load();
    }
}

void PetController::loadNative() {
    const auto root = stageRoot();
    if (!root || !native_) return;
    const std::weak_ptr<bool> alive = weak();
    DrawnStage* stage = native_.get();
    native_->load(session_.link.character, session_.link.petHeight(), *root, [this, alive, stage](DrawnStage::Loaded outcome) {
        if (!alive.lock() || native_.get() != stage) return;
        switch (outcome) {
        case DrawnStage::Loaded::loaded:
            native_->place(session_.link.placement());
            break;
        case DrawnStage::Loaded::failed:
            ++counts_.errors;
            lastError_ = SafeText::clean("native: " + native_->loadError(), 200);
            break;
        case DrawnStage::Loaded::superseded:
            break;
        }
    });
}

void PetController::fallBackToWeb() {
    const auto root = stageRoot();
    const auto& folder = upkeep_.folder();
    if (!StageFallback::toWeb(options_.stage, options_.mode) || !native_ || fellBack_ || stuck_ || !folder) return;
    if (!root || !maker_.webInstalled(*root)) {
        stageStuck();
        return;
    }
    fellBack_ = true;
    Log::problem(Log::Category::stage, "the native stage could not start: the web view draws the pet");
    if (brain_) brain_->teardown();
    brain_.reset();
    native_->teardown();
    native_.reset();
    // The native stage's session ends here without counting as a loss: losses of the stage that gave
    // way must not pause the one that replaces it.
    session_.link.forget();
    const std::weak_ptr<bool> alive = weak();
    const WorldRect frame = stagePanel_->frame();
    maker_.web(*root, *folder, frame.w, frame.h, options_.mode != LaunchOptions::Mode::show,
               *stagePanel_, [this, alive](std::unique_ptr<WebStage> host) {
                   if (!alive.lock()) return;
                   if (!host) {
                       lastError_ = "no stage";
                       return;
                   }
                   attach(std::move(host));
                   loadStage();
               });
}

void PetController::stageStuck() {
    // The native stage stays as it is; the app model shows the failure and its retry starts afresh.
    stuck_ = true;
    session_.link.forget();
    session_.wait.end();
    Log::problem(Log::Category::stage, "the native stage could not start and the web stage is not installed");
    if (lastError_.empty()) lastError_ = "no stage";
    if (onFailed) onFailed();
}

void PetController::sessionReset(double now) {
    inside_ = false;
    showBall(std::nullopt);
    session_.reset();
    policy_.reset();
    apply(now, now, Flip::Cause::other);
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

PetMark& PetController::markBeside() {
    if (!mark_) {
        mark_ = std::make_unique<PetMark>(desktop_);
        // The pet's own rectangle, not the stage's page: the page can span the whole screen, which
        // would put the mark in the screen's corner, far from the pet.
        mark_->attach(panel_.get());
    }
    return *mark_;
}

void PetController::markTogether(std::optional<PartnerPresence::Shown> shown, bool waiting, bool askedNow) {
    if (discarded_ || !stagePanel_) return;
    PetMark& mark = markBeside();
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
    if (discarded_ || !stagePanel_) return;
    markBeside().felt(name, gesture, accent);
}

void PetController::discard() {
    discarded_ = true;
    mark_.reset();
    desktop_.onScreens = nullptr;
    desktop_.onPower = nullptr;
    expiry_.reset();
    activityTimer_.reset();
    feed_->stop();
    if (host_) host_->teardown();
    host_.reset();
    if (brain_) brain_->teardown();
    brain_.reset();
    if (native_) native_->teardown();
    native_.reset();
    panel_->orderOut();
    stagePanel_->orderOut();
    if (panel_->changed) panel_->changed();
    showBall(std::nullopt);
    // A show still running ends with the pet: its window closes, its swap still runs.
    if (stageShow_) stageShow_->cancel();
    sounds_.hush();
}

// ---- Sending ----

void PetController::relay(std::string_view text) {
    if (host_) host_->send(text);
    if (brain_) brain_->send(text);
}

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
}

void PetController::checkStage() {
    const double now = desktop_.uptime();
    const bool buttonsUp = desktop_.pressedButtons() == 0;
    StageLink& link = session_.link;
    if (ball_.pressed() && buttonsUp) ballButton(false, lastPoint_ ? *lastPoint_ : desktop_.mouse());
    if (link.lease().pressed && buttonsUp) {
        ++counts_.pressesEnded;
        link.release();
        const WorldPoint p = lastPoint_ ? *lastPoint_ : desktop_.mouse();
        const WorldRect frame = panel_->frame();
        relay(ShellText::button(false, p.x - frame.x, p.y - frame.y));
        apply(now, now, Flip::Cause::other);
    }
    const auto since = link.loadingSince();
    if (!since) session_.wait.end();
    const double every = activityTimer_ ? activityTimer_->interval() : 1;
    const bool overdue = since && session_.wait.overdue(now, brain_ && brain_->working(), every);
    if (brain_ && !link.recovery().paused && overdue && !stuck_ &&
        StageFallback::toWeb(options_.stage, options_.mode)) {
        ++counts_.stalls;
        fallBackToWeb();
        return;
    }
    if (host_ && !link.recovery().paused) {
        const bool stalled = since ? overdue : host_->frozen(now);
        if (stalled) {
            ++counts_.stalls;
            recover();
        }
    }
}

} // namespace pelorix
