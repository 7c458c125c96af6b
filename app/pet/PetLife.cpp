// The pet's state, needs and pet time: decided and run on the activity tick.
#include "pet/PetController.h"

#include "petlife/NeedsFile.h"
#include "petlife/TimeFile.h"
#include "protocol/ShellText.h"
#include "storage/Log.h"
#include "storage/Profile.h"

#include <cmath>

namespace pelorix {

bool PetController::visible() const {
    return panel_->visible() && !link_.recovery().paused && !held_ && !unseen_;
}

void PetController::reconsiderState() {
    const double now = desktop_.uptime();
    const double idle = sleepsWhenIdle_ ? desktop_.idleSeconds() : 0;
    const bool reacting = reactingUntil_ > now || motionPlaying_;
    const bool bedtime = daytime_ && daytime_->bed;
    PetState next = activity_.state(visible(), idle, decided_, reacting, now, desktop_.now(), bedtime);
    if (forcedState) next = *forcedState;
    if (next == state_) return;
    const PetState old = state_;
    state_ = next;
    const bool asleepBefore = old == PetState::asleepPresent || old == PetState::asleepIdle;
    const bool awakeNow = next == PetState::idle || next == PetState::active;
    if (options_.mode == LaunchOptions::Mode::show && daytime_ && daytime_->bed && asleepBefore && awakeNow) {
        time_.count(DayCount::woken, 1, desktop_.now(), desktop_.calendar());
        writeTime();
    }
    timeState(old, next);
    sendState();
    feed_->setState(state_);
    scheduleActivity();
    if (onState) onState(next);
}

void PetController::timeState(PetState from, PetState to) {
    if (options_.mode != LaunchOptions::Mode::show) return;
    const double now = desktop_.now();
    if (to == PetState::hidden) {
        leftAt_ = personAway_ ? std::optional<double>(now) : std::nullopt;
        time_.seen(now);
        writeTime();
        return;
    }
    if (from != PetState::hidden) return;
    const std::optional<double> left = leftAt_;
    const Needs before = driftedFrom_ ? *driftedFrom_ : needs_;
    leftAt_.reset();
    driftedFrom_.reset();
    time_.seen(now);
    writeTime();
    if (!left) return;
    const auto absence = absenceOf(*left, now, desktop_.calendar());
    if (!absence) return;
    std::optional<std::string> story;
    if (const auto made = AwayStory::make(*left, now, before, needs_, desktop_.calendar())) story = words(*made);
    pendingAway_ = PendingAway{*absence, story};
    say(sendAway());
}

void PetController::setPersonAway(bool away) {
    personAway_ = away;
    if (away && state_ == PetState::hidden && !leftAt_) leftAt_ = desktop_.now();
}

std::optional<std::string> PetController::sendAway() {
    if (!ready() || (!host_ && !brain_) || !pendingAway_) return std::nullopt;
    const PendingAway away = *pendingAway_;
    pendingAway_.reset();
    relay(ShellText::away(away.absence));
    return away.story;
}

void PetController::tickNeeds() {
    if (options_.mode != LaunchOptions::Mode::show) return;
    const double now = desktop_.uptime();
    const bool shown = state_ != PetState::hidden && !link_.recovery().paused;
    const auto seconds = needsTicker_.step(now, shown);
    if (!seconds || !(*seconds > 0)) return;
    const bool asleep = state_ == PetState::asleepIdle || state_ == PetState::asleepPresent;
    needs_.pass(*seconds, asleep);
    if (onNeeds) onNeeds(needs_);
    sendFun(false);
    if (now - needsTicker_.writtenAt >= NeedsTicker::writeEvery) {
        needsTicker_.writtenAt = now;
        if (folder_) NeedsFile::write(needs_, *folder_);
    }
    if (!ready()) return;
    const auto kind = autonomy_.next(needs_, now);
    if (!kind) return;
    record("activity." + std::string(rawValue(*kind)) + ".asked", now);
    relay(ShellText::activity(*kind));
}

void PetController::sendFun(bool again) {
    if (!ready() || options_.mode == LaunchOptions::Mode::measure) return;
    const double level = std::round(needs_[Need::fun] * 100) / 100;
    if (!again && sentFun_ && *sentFun_ == level) return;
    sentFun_ = level;
    relay(ShellText::fun(level));
}

void PetController::tickTime() {
    if (options_.mode != LaunchOptions::Mode::show || state_ == PetState::hidden || link_.recovery().paused) {
        foxClock_ = LookClock{};
        return;
    }
    const double now = desktop_.now();
    time_.seen(now);
    if (link_.character == Profile::defaultCharacter) {
        const std::int64_t seconds = foxClock_.seconds(desktop_.uptime());
        if (seconds > 0) time_.count(DayCount::withFox, seconds, now, desktop_.calendar());
    } else {
        foxClock_ = LookClock{};
    }
    refreshDaytime(now);
    celebrateIfDue(now);
    if (desktop_.uptime() - timeWrittenAt_ >= 60) writeTime();
}

void PetController::refreshDaytime(double date) {
    if (options_.mode != LaunchOptions::Mode::show) return;
    const auto region = desktop_.region();
    const DayTime dt = DayTime::at(date, desktop_.calendar(), bedtimeHours_, quietHours_, seasons_,
                                   region ? std::optional<std::string_view>(*region) : std::nullopt);
    if (daytime_ && *daytime_ == dt) return;
    const bool quietBefore = daytime_ && daytime_->quiet;
    daytime_ = dt;
    if (quietBefore != dt.quiet) setChirpVolumes();
    if (ready()) relay(ShellText::daytime(dt.hour, dt.week, dt.season, dt.bed));
    reconsiderState();
}

void PetController::celebrateIfDue(double date) {
    if (!ready() || (state_ != PetState::idle && state_ != PetState::active)) return;
    const auto occasion = Occasion::on(date, time_.since ? std::optional<std::string_view>(*time_.since) : std::nullopt,
                                       desktop_.calendar());
    if (!occasion) return;
    const auto today = time_.record(PetTime::day(date, desktop_.calendar()));
    if (today.count(std::string(rawValue(DayCount::celebrated)))) return;
    relay(ShellText::celebrate(occasion->kind()));
    say(words(*occasion));
    time_.count(DayCount::celebrated, 1, date, desktop_.calendar());
    writeTime();
}

void PetController::writeTime() {
    if (options_.mode != LaunchOptions::Mode::show || !folder_) return;
    timeWrittenAt_ = desktop_.uptime();
    if (!TimeFile::write(time_, *folder_)) Log::problem(Log::Category::storage, "the time file was not saved");
    if (onTime) onTime(time_);
}

void PetController::startTime(const std::filesystem::path& folder) {
    const double now = desktop_.now();
    auto file = TimeFile::load(folder, now);
    if (file.found == FileFound::setAside)
        Log::note(Log::Category::storage, "the pet time file could not be read and was moved aside");
    else if (!file.writable())
        Log::problem(Log::Category::storage, "the pet time file cannot be read and is left as it is");
    time_ = std::move(file.value).value_or(PetTime{});
    leftAt_ = time_.lastShown();
    driftedFrom_ = needs_;
    const double seconds = time_.secondsAway(now);
    if (!needs_.drift(seconds).empty()) {
        NeedsFile::write(needs_, folder);
        if (onNeeds) onNeeds(needs_);
    }
    if (!time_.since) time_.since = PetTime::day(now, desktop_.calendar());
    time_.seen(now);
    time_.fold(now, desktop_.calendar());
    writeTime();
    refreshDaytime(now);
}

void PetController::keepNeeds() {
    if (options_.mode != LaunchOptions::Mode::show) return;
    if (folder_) NeedsFile::write(needs_, *folder_);
    if (state_ != PetState::hidden) time_.seen(desktop_.now());
    writeTime();
}

void PetController::noteKindTouches(std::int64_t n) {
    if (options_.mode != LaunchOptions::Mode::show || n < 1) return;
    time_.count(DayCount::affection, n, desktop_.now(), desktop_.calendar());
    writeTime();
}

void PetController::forgetMemory() {
    memory_.reset();
    needs_ = Needs{};
    autonomy_ = NeedsAutonomy{};
    if (onNeeds) onNeeds(needs_);
    sendFun(false);
    time_ = PetTime{};
    time_.since = PetTime::day(desktop_.now(), desktop_.calendar());
    if (onTime) onTime(time_);
    leftAt_.reset();
    driftedFrom_.reset();
    pendingAway_.reset();
    timeWrittenAt_ = desktop_.uptime();
    link_.forgetKept();
    if (!link_.recovery().paused) loadStage();
}

bool PetController::canShowStage(StageShow::Moment moment) {
    if (stageShow_ || options_.mode != LaunchOptions::Mode::show || !ready() || link_.recovery().paused || !panel_->visible() ||
        (state_ != PetState::idle && state_ != PetState::active))
        return false;
    if (daytime_ && daytime_->quiet) return moment == StageShow::Moment::launch;
    return true;
}

void PetController::playStageShow(const std::string& character, bool reduced, std::function<void()> swap) {
    if (stageShow_) {
        // One show at a time; the change it carries is never lost.
        if (swap) swap();
        return;
    }
    const std::weak_ptr<bool> alive = weak();
    StageUpShow::Pet pet;
    pet.send = [this, alive](ShellText::LevelPhase phase) {
        if (alive.lock()) relay(ShellText::levelup(phase));
    };
    pet.applause = [this, alive] {
        if (alive.lock()) playApplause();
    };
    pet.frame = [this, alive] { return alive.lock() ? panel_->frame() : WorldRect{}; };
    auto later = [this, alive](double seconds, std::function<void()> action) {
        if (alive.lock()) desktop_.later(seconds, std::move(action));
    };
    stageShow_ = std::make_unique<StageUpShow>(
        character, reduced, std::move(pet), std::move(swap), later,
        [this, later](WorldPoint at, std::vector<std::uint32_t> palette, bool calm, double longest) {
            return std::make_unique<StageUpOverlay>(later, desktop_.overlay(at, 1.0), std::move(palette), calm,
                                                    longest, desktop_.seed());
        });
    StageUpShow* show = stageShow_.get();
    auto forget = [this, alive, show] {
        // Released from the loop, not from inside the show's own call.
        desktop_.later(0, [this, alive, show] {
            if (alive.lock() && stageShow_.get() == show) stageShow_.reset();
        });
    };
    if (show->ended())
        forget();
    else
        show->onEnd = forget;
}

} // namespace pelorix
