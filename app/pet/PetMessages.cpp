// What the controller does with each message of the stage.
#include "pet/PetController.h"

#include "platform/SafeText.h"
#include "petlife/NeedsFile.h"
#include "petlife/PetMemory.h"
#include "protocol/ShellText.h"

#include <cmath>

namespace pelorix {

namespace {

template <class... F> struct Overload : F... {
    using F::operator()...;
};
template <class... F> Overload(F...) -> Overload<F...>;

bool isShortReaction(const std::string& name) {
    return name == "eager" || name == "boop" || name == "shake" || name == "stretch" || name == "tremble";
}

} // namespace

void PetController::touch(double now) { activity_.touch(now); }

void PetController::record(const std::string& name, double at) {
    if (recordEvents) events.push_back({name, at});
}

void PetController::say(const std::optional<std::string>& text) {
    if (!text) return;
    if (const auto said = ShellText::say(*text, ShellText::Tone::plain)) relay(*said);
}

void PetController::received(const StageMessage& message) {
    if (heard) heard(message);
    const double now = desktop_.uptime();
    const bool show = options_.mode == LaunchOptions::Mode::show;
    std::visit(
        Overload{
            [&](const StageMessage::Hello& hello) {
                ++counts_.hellos;
                stageVersion_ = std::make_pair(hello.version, hello.three);
                const auto texts = link_.hello(now);
                sessionReset(now);
                pinned_.reset();
                sendPinned(texts);
                relay(ShellText::wander(wanders_));
                relay(ShellText::pace(fastWalk_));
                if (!outfit_.empty()) relay(ShellText::outfit(outfit_));
            },
            [&](const StageReady& ready) {
                ++counts_.readies;
                link_.readied(ready);
                readyAt_ = now;
                const auto story = sendAway();
                if (daytime_) relay(ShellText::daytime(daytime_->hour, daytime_->week, daytime_->season, daytime_->bed));
                sendState();
                if (memory_) relay(ShellText::kept(*memory_));
                sendFun(true);
                if (onReady) onReady();
                say(story);
            },
            [&](const StageMessage::Hit& hit) {
                // No cursor sample is ever numbered below 1: a negative number answers none.
                if (hit.seq < 0) {
                    ++counts_.staleAnswers;
                    return;
                }
                answer(hit.on, std::uint64_t(hit.seq), now);
            },
            [&](const StageWant& want) {
                ++counts_.wants;
                if (recordWants) wantArrivals.push_back(now);
                // A wish that is not a number anywhere has no place on the desktop: the pet stays.
                for (const double v : {want.x, want.y, want.ax, want.ay, want.w, want.h})
                    if (!std::isfinite(v)) return;
                if (auto moved = link_.want(want)) {
                    sendPinned({moved->text});
                    move(moved->placement);
                }
            },
            [&](const StageBall& ball) { showBall(ball); },
            [&](const StageMessage::Gesture& gesture) {
                touch(now);
                record(gesture.name, now);
                reconsiderState();
                if (onGesture) onGesture(gesture.name);
            },
            [&](const StageMessage::Touch& touched) {
                touch(now);
                record("touch." + touched.gesture, now);
                if (onTouch) onTouch(touched.gesture, touched.zone);
            },
            [&](const StageMessage::Motion& motion) {
                if (motion.name == "idle" || motion.name == "doze")
                    motionPlaying_ = false;
                else if (isShortReaction(motion.name))
                    reactingUntil_ = now + 1.5;
                else
                    motionPlaying_ = true;
                record("motion." + motion.name, now);
                reconsiderState();
            },
            [&](const StageMessage::Sound& sound) {
                ++counts_.sounds;
                record("sound." + sound.name, now);
            },
            [&](const StageMessage::Voice& voice) {
                ++counts_.voices;
                record("voice." + voice.id, now);
                if (voice.sound != "none") {
                    ++counts_.sounds;
                    record("sound." + voice.sound, now);
                }
            },
            [&](const StageMessage::Keep& keep) {
                ++counts_.keeps;
                if (link_.refusesKeeps()) return;
                memory_ = keep.numbers;
                // The memory file is the real run's: a trial or a measurement never writes it.
                if (folder_ && show && PetMemory::write(keep.numbers, *folder_)) ++counts_.keepWrites;
                if (onKeep) onKeep(keep.numbers, link_.character);
            },
            [&](const StageMessage::Lost&) {
                ++counts_.lost;
                recover();
            },
            [&](const StageMessage::Report&) {},
            [&](const StageMessage::Stats&) {},
            [&](const StageMessage::Activity& activity) {
                record("activity." + std::string(rawValue(activity.kind)) + "." +
                           std::string(rawValue(activity.phase)),
                       now);
                if (activity.phase != ActivityPhase::done) return;
                if (!show || link_.refusesKeeps()) return;
                const Need filled = need(activity.kind);
                needs_.met(filled);
                autonomy_.forget(filled);
                if (folder_) NeedsFile::write(needs_, *folder_);
                if (onNeeds) onNeeds(needs_);
                sendFun(false);
                const double date = desktop_.now();
                time_.count(DayCount::needs, 1, date, desktop_.calendar());
                time_.count(dayCount(activity.kind), 1, date, desktop_.calendar());
                writeTime();
                if (onCare) onCare(CareSource::needs, "activity." + std::string(rawValue(activity.kind)), link_.character);
            },
            [&](const StageMessage::Game& game) {
                record("game." + std::string(rawValue(game.name)) + "." + std::string(rawValue(game.phase)), now);
                if (game.phase != ActivityPhase::done) return;
                gameScores_[std::string(rawValue(game.name))] = game.score;
                if (options_.mode == LaunchOptions::Mode::measure || link_.refusesKeeps()) return;
                if (onCare) onCare(CareSource::play, "game." + std::string(rawValue(game.name)), link_.character);
            },
            [&](const StageMessage::Error& error) {
                ++counts_.errors;
                lastError_ = SafeText::clean(error.where + ": " + error.message, 200);
                if (brain_ && error.where == "start") fallBackToWeb();
            },
            [&](const StageMessage::Speak&) {
                record("speak.busy", now);
                if (const auto text = ShellText::say("Busy!", ShellText::Tone::shout)) relay(*text);
            },
        },
        message.value);
}

} // namespace pelorix
