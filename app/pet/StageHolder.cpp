/*
 * Starts one stage, passes it loads, texts and placements, and swaps a failing native stage for
 * the web one. The start tries the native stage first when the options ask for it and turns to the
 * web stage when none can be made. Starting only attaches a stage; its owner must then call load,
 * except after a fallback, which loads the web stage itself. Answers come back through callbacks
 * that check a weak pointer before touching the holder, and the session shared with the owner
 * carries the link and the wait that the stall check reads.
 */
#include "pet/StageHolder.h"

#include "life/SpeechLines.h"
#include "platform/SafeText.h"
#include "storage/Log.h"

namespace pelorix {

StageHolder::StageHolder(const LaunchOptions& options, PetDesktop& desktop, StageMaker& maker, StageSession& session)
    : options_(options), desktop_(desktop), maker_(maker), session_(session) {}

StageHolder::~StageHolder() { *alive_ = false; }

bool StageHolder::drawsNatively(const LaunchOptions& options) {
    return options.stage == LaunchOptions::Stage::native || options.stage == LaunchOptions::Stage::brain;
}

// ---- Start ----

void StageHolder::start(PetPanel& petPanel, PetPanel& stagePanel, const WorldRect& page,
                        const std::filesystem::path& data, std::function<void(bool)> done) {
    // Both are kept before any stage is made, because startWeb and a later fallBackToWeb read them
    // again.
    stagePanel_ = &stagePanel;
    data_ = data;
    const WorldRect rect = petPanel.frame();
    auto native = drawsNatively(options_)
                      ? maker_.native(rect.w, rect.h, session_.link.placement().scale, stagePanel, petPanel)
                      : nullptr;
    if (native) {
        // The stage must be attached first: linkBrain hands *native_ to the maker.
        attach(std::move(native), page);
        linkBrain();
        if (done) done(true);
        return;
    }
    startWeb(std::move(done));
}

void StageHolder::linkBrain() {
    const auto folder = root();
    if (options_.stage == LaunchOptions::Stage::native || !folder) return;
    brain_ = maker_.brain(*native_, *folder, Brain::Speech::speechLanguage(desktop_.preferredLanguages()));
    // Without a brain the native stage stays attached, and load() then takes the loadNative path.
    if (!brain_) return;
    brain_->reducedMotion = reducedMotion;
    const std::weak_ptr<bool> alive = alive_;
    brain_->onMessage = [this, alive](const StageMessage& message) {
        if (alive.lock() && onMessage) onMessage(message);
    };
}

void StageHolder::startWeb(std::function<void(bool)> done) {
    const auto folder = root();
    if (!folder) {
        if (done) done(false);
        return;
    }
    if (!maker_.webInstalled(*folder)) {
        // A page without its program never says hello; better to say so at once.
        if (drawsNatively(options_))
            Log::problem(Log::Category::stage, "the native stage cannot draw here and the web stage is not installed");
        else
            Log::problem(Log::Category::stage, "the web stage is not installed");
        if (done) done(false);
        return;
    }
    // The start keeps the controller's work going even when the app model dropped it meanwhile; the
    // model ignores that answer.
    const std::weak_ptr<bool> alive = alive_;
    // The web view gets the stage panel's size, not the pet panel's size that the native stage was
    // made with.
    const WorldRect content = stagePanel_->frame();
    maker_.web(*folder, *data_, content.w, content.h, options_.mode != LaunchOptions::Mode::show, *stagePanel_,
               [this, alive, done = std::move(done)](std::unique_ptr<WebStage> host) mutable {
                   if (!alive.lock() || !host) {
                       if (done) done(false);
                       return;
                   }
                   attach(std::move(host));
                   if (done) done(true);
               });
}

void StageHolder::attach(std::unique_ptr<DrawnStage> native, const WorldRect& page) {
    // Stored before setPage, which does nothing while native_ is empty.
    native_ = std::move(native);
    setPage(page);
    native_->place(session_.link.placement());
    DrawnStage* stage = native_.get();
    // The callback captures the stage that holds it, not this holder, so it needs no alive_ check.
    // A stage attached before it has a window gets its frame link and rate here, once the window
    // is there.
    native_->onWindow = [stage] {
        if (stage->inWindow()) {
            stage->makeLink();
            stage->setRate(stage->framesPerSecond());
        }
    };
    if (onAttached) onAttached();
}

void StageHolder::attach(std::unique_ptr<WebStage> host) {
    const std::weak_ptr<bool> alive = alive_;
    // The hooks are set before the host is stored, so they are in place before load() can reach
    // it.
    host->onMessage = [this, alive](const StageMessage& message) {
        if (alive.lock() && onMessage) onMessage(message);
    };
    host->onTerminate = [this, alive] {
        if (alive.lock() && onTerminate) onTerminate();
    };
    host->reducedMotion = reducedMotion;
    host_ = std::move(host);
}

// ---- Loads ----

void StageHolder::load() {
    // With no stage there is nothing to load, and no load becomes owed either.
    if (!host_ && !native_ && !brain_) return;
    // Loads asked for during a hold merge into one: three calls under two holds lead to a single
    // load at the second release.
    if (loadsHeld > 0) {
        loadOwed = true;
        return;
    }
    // The brain is asked first because native_ exists beside it; testing native_ first would
    // bypass the brain. Only brain and web loads are reported to the session here, while the plain
    // native load answers through its own callback.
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

void StageHolder::releaseLoads() {
    // From two holds this goes to one and loads nothing. From one, or from a release without a
    // hold, the count ends at zero and never below.
    if (loadsHeld >= 2) {
        --loadsHeld;
        return;
    }
    loadsHeld = 0;
    if (!loadOwed) return;
    // Cleared before the call, so that a load held back while load() runs stays owed.
    loadOwed = false;
    load();
}

void StageHolder::loadNative() {
    const auto folder = root();
    if (!folder || !native_) return;
    const std::weak_ptr<bool> alive = alive_;
    DrawnStage* stage = native_.get();
    native_->load(session_.link.character, session_.link.petHeight(), *folder,
                  [this, alive, stage](DrawnStage::Loaded outcome) {
                      // The captured pointer is only compared, never followed: after a fallback or
                      // teardown native_ no longer matches it, and the late answer is dropped.
                      if (!alive.lock() || native_.get() != stage) return;
                      switch (outcome) {
                      case DrawnStage::Loaded::loaded:
                          native_->place(session_.link.placement());
                          break;
                      case DrawnStage::Loaded::failed:
                          if (onLoadError) onLoadError(SafeText::clean("native: " + native_->loadError(), 200));
                          break;
                      case DrawnStage::Loaded::superseded:
                          break;
                      }
                  });
}

// ---- Falling back and stalls ----

void StageHolder::fallBackToWeb() {
    const auto folder = root();
    // The two flags let this happen once per holder: a second call after a fallback or after
    // getting stuck returns here. data_ is empty until start has run.
    if (!StageFallback::toWeb(options_.stage, options_.mode) || !native_ || fellBack_ || stuck_ || !data_) return;
    if (!folder || !maker_.webInstalled(*folder)) {
        becomeStuck();
        return;
    }
    fellBack_ = true;
    Log::problem(Log::Category::stage, "the native stage could not start: the web view draws the pet");
    // The brain was made on the native stage, so it is taken down before the stage it uses.
    if (brain_) brain_->teardown();
    brain_.reset();
    native_->teardown();
    native_.reset();
    // The native stage's session ends here without counting as a loss: losses of the stage that gave
    // way must not pause the one that replaces it.
    session_.link.forget();
    const std::weak_ptr<bool> alive = alive_;
    const WorldRect frame = stagePanel_->frame();
    // Until the maker answers there is no stage at all, so a load() asked for meanwhile returns
    // without effect; the load after attach makes up for it. That one still respects holds and may
    // become owed.
    maker_.web(*folder, *data_, frame.w, frame.h, options_.mode != LaunchOptions::Mode::show, *stagePanel_,
               [this, alive](std::unique_ptr<WebStage> host) {
                   if (!alive.lock()) return;
                   if (!host) {
                       if (onNoWeb) onNoWeb();
                       return;
                   }
                   attach(std::move(host));
                   load();
               });
}

void StageHolder::becomeStuck() {
    // The native stage stays as it is; the app model shows the failure and its retry starts afresh.
    stuck_ = true;
    session_.link.forget();
    // Drops the idle seconds gathered so far, so that they don't count towards a later load.
    session_.wait.end();
    Log::problem(Log::Category::stage, "the native stage could not start and the web stage is not installed");
    if (onStuck) onStuck();
}

// Only reports what it finds; acting on it is left to the caller. It must be called regularly
// while a load is pending, since the idle time grows only through these calls.
StageHolder::Stall StageHolder::stalled(double now, double every) {
    const StageLink& link = session_.link;
    const auto since = link.loadingSince();
    if (!since) session_.wait.end();
    // Worked out even while recovery is paused, because the call also moves the wait's clock
    // forward; skipping it would make the next check see a longer gap.
    const bool overdue = since && session_.wait.overdue(now, brain_ && brain_->working(), every);
    // A stalled brain is reported only where the web stage may replace it, by the same rule
    // fallBackToWeb applies.
    if (brain_ && !link.recovery().paused && overdue && !stuck_ &&
        StageFallback::toWeb(options_.stage, options_.mode))
        return Stall::engine;
    // A page still loading is judged by its idle wait alone; the frozen test applies only once no
    // load is pending.
    if (host_ && !link.recovery().paused && (since ? overdue : host_->frozen(now))) {
        if (since)
            Log::problem(Log::Category::stage, "the web stage's page did not answer its load in time");
        else
            Log::problem(Log::Category::stage, "the web stage's page stopped answering");
        return Stall::page;
    }
    return Stall::none;
}

void StageHolder::teardown() {
    if (host_) host_->teardown();
    host_.reset();
    // Brain before native stage, as in the fallback.
    if (brain_) brain_->teardown();
    brain_.reset();
    if (native_) native_->teardown();
    native_.reset();
}

// ---- What the stage is told ----

void StageHolder::send(std::string_view text) {
    if (host_) host_->send(text);
    if (brain_) brain_->send(text);
}

void StageHolder::setPage(const WorldRect& page) {
    if (!native_) return;
    // Read before setPage overwrites it, to tell a real change from the same page set again. At a
    // rate of 0 no coming frame would show the new page, so one is asked for.
    const auto before = native_->page();
    native_->setPage(page);
    if ((!before || !(*before == page)) && native_->framesPerSecond() == 0) native_->drawSoon();
}

void StageHolder::place(const WorldPlacement& placement) {
    if (native_) native_->place(placement);
}

void StageHolder::linkFrames() {
    // Without a window nothing happens; the onWindow callback does the same work when one appears.
    if (native_ && native_->inWindow()) {
        native_->makeLink();
        native_->setRate(native_->framesPerSecond());
    }
}

void StageHolder::aim(double x, double y) {
    if (!brain_ && native_) native_->aim(x, y);
}

void StageHolder::show(PetState state, bool calm) {
    if (native_) native_->show(state, calm);
}

} // namespace pelorix
