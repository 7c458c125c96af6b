// What the controller does with each message of the stage: each goes to the pieces it concerns.
#include "pet/PetController.h"
#include "pet/PetInside.h"
#include "pet/PetWords.h"

#include "platform/SafeText.h"
#include "protocol/ShellText.h"
#include "storage/Log.h"

#include <cmath>

namespace pelorix {

void PetController::touch(double now) { activity_.touch(now); }

// Events are kept only while the measurement hook asks for them; otherwise the list does not grow.
void PetController::record(const std::string& name, double at) {
    if (in_->hooks.recordEvents) in_->hooks.events.push_back({name, at});
}

// Passes over a missing text, and equally one that ShellText::say() makes no message of.
void PetController::say(const std::optional<std::string>& text) {
    if (!text) return;
    if (const auto said = ShellText::say(*text, ShellText::Tone::plain)) relay(*said);
}

// The hook hears the message before anything acts on it. The visit picks the handle() overload by
// the message's type, so a new kind of message needs its own overload to compile. All handlers get
// the one time read here.
void PetController::received(const StageMessage& message) {
    if (in_->hooks.heard) in_->hooks.heard(message);
    const double now = desktop_.uptime();
    std::visit([&](const auto& value) { handle(value, now); }, message.value);
}

// ---- The stage session ----

void PetController::handle(const StageMessage::Hello& hello, double now) {
    ++counts_.hellos;
    const auto texts = in_->session.hello(hello, now);
    sessionReset(now);
    // Without this, pin() would return early when the page's rectangle is unchanged, and the new
    // session would never be sent its page. It must come before sendPlaced(), which pins ahead of
    // a placement text.
    panels_->unpin();
    panels_->sendPlaced(texts);
    for (const std::string& text : in_->settings.choices().greeting())
        relay(text);
}

void PetController::handle(const StageReady& ready, double now) {
    ++counts_.readies;
    in_->session.readied(ready, now);
    // Must follow readied(), as sendAway() gives nothing until the stage is ready. The story is
    // held back and said near the end, after the stage has its daytime, state, kept numbers and
    // fun level.
    const auto story = sendAway();
    // refreshDaytime() sends the daytime only when it turns and the stage is ready, so a stage
    // that has just started is told it here.
    if (const auto& daytime = in_->upkeep.daytime())
        relay(ShellText::daytime(daytime->hour, daytime->week, daytime->season, daytime->bed));
    sendState();
    if (const auto& memory = in_->upkeep.memory()) relay(ShellText::kept(*memory));
    sendFun(true);
    if (onReady) onReady();
    say(story);
    if (stageShow_) stageShow_->stageReady();
}

void PetController::handle(const StageMessage::Lost&, double) {
    ++counts_.lost;
    recover();
}

void PetController::handle(const StageMessage::Error& error, double) {
    ++counts_.errors;
    lastError_ = SafeText::clean(error.where + ": " + error.message, 200);
    // Errors from anywhere else are only counted and remembered as the last one.
    if (error.where != "start") return;
    // A stage with a brain falls back to the web stage; the log lines below are for a failure of
    // the web stage itself.
    if (in_->stage.brain()) {
        in_->stage.fallBackToWeb();
        return;
    }
    // The log takes no text of the page's; the cause a user can act on gets its own sentence.
    if (error.message == "no WebGL 2")
        Log::problem(Log::Category::stage, "the web stage's page got no WebGL 2: under a software renderer the web "
                                           "engine gives it only with QTWEBENGINE_CHROMIUM_FLAGS=--ignore-gpu-blocklist");
    else
        Log::problem(Log::Category::stage, "the web stage's page could not start");
}

void PetController::handle(const StageMessage::Motion& motion, double now) {
    in_->session.motion(motion, now);
    record("motion." + motion.name, now);
    // Follows session.motion(), because the state depends on whether the session is reacting.
    reconsiderState();
}

void PetController::handle(const StageMessage::Game& game, double now) {
    record("game." + std::string(rawValue(game.name)) + "." + std::string(rawValue(game.phase)), now);
    if (game.phase != ActivityPhase::done) return;
    // The score reaches the session even in a measuring run or when keeps are refused; only the
    // care report below is held back then.
    in_->session.scored(game);
    if (options_.mode == LaunchOptions::Mode::measure || in_->session.link.refusesKeeps()) return;
    if (onCare) onCare(CareSource::play, "game." + std::string(rawValue(game.name)), in_->session.link.character);
}

// ---- Click-through and placement ----

void PetController::handle(const StageMessage::Hit& hit, double now) {
    // An answer with a negative or outdated number is counted as stale there and changes nothing;
    // an applied one may turn the panel's click-through.
    pointer_->answer(hit, now);
}

void PetController::handle(const StageWant& want, double now) {
    ++counts_.wants;
    if (in_->hooks.recordWants) in_->hooks.wantArrivals.push_back(now);
    // A wish that is not a number anywhere has no place on the desktop: the pet stays.
    for (const double v : {want.x, want.y, want.ax, want.ay, want.w, want.h})
        if (!std::isfinite(v)) return;
    if (auto moved = in_->session.link.want(want)) {
        // The text goes first, so the page is pinned around the new placement before the pet's
        // panel moves there.
        panels_->sendPlaced({moved->text});
        panels_->move(moved->placement);
    }
}

// ---- The ball ----

void PetController::handle(const StageBall& ball, double) { pointer_->showBall(ball); }

// ---- The pet's activity ----

void PetController::handle(const StageMessage::Gesture& gesture, double now) {
    touch(now);
    record(gesture.name, now);
    // Comes after touch(), so the new state already takes this gesture into account.
    reconsiderState();
    if (onGesture) onGesture(gesture.name);
}

void PetController::handle(const StageMessage::Touch& touched, double now) {
    touch(now);
    record("touch." + touched.gesture, now);
    if (onTouch) onTouch(touched.gesture, touched.zone);
}

// ---- Sounds ----

void PetController::handle(const StageMessage::Sound& sound, double now) {
    ++counts_.sounds;
    record("sound." + sound.name, now);
    in_->sounds.play(sound.name);
}

void PetController::handle(const StageMessage::Voice& voice, double now) {
    ++counts_.voices;
    record("voice." + voice.id, now);
    // A voice may come without a sound: "none" raises only the voice count, while any other name
    // raises both counts and records two events.
    if (voice.sound != "none") {
        ++counts_.sounds;
        record("sound." + voice.sound, now);
    }
    in_->sounds.speakAloud(voice.id, voice.sound);
}

void PetController::handle(const StageMessage::Speak&, double now) {
    record("speak.busy", now);
    if (const auto text = ShellText::say(PetWords::said("Busy!"), ShellText::Tone::shout)) relay(*text);
}

// ---- Upkeep ----

void PetController::handle(const StageMessage::Keep& keep, double) {
    ++counts_.keeps;
    if (in_->session.link.refusesKeeps()) return;
    // Counts a write only when the upkeep reports one; `onKeep` hears the numbers either way.
    // Refused keeps reach neither, though they are counted as arrived.
    if (in_->upkeep.keepNumbers(keep.numbers)) ++counts_.keepWrites;
    if (onKeep) onKeep(keep.numbers, in_->session.link.character);
}

void PetController::handle(const StageMessage::Activity& activity, double now) {
    record("activity." + std::string(rawValue(activity.kind)) + "." + std::string(rawValue(activity.phase)), now);
    if (activity.phase != ActivityPhase::done) return;
    if (!realRun() || in_->session.link.refusesKeeps()) return;
    // The need is met before sendFun(), so the level sent is read after the activity has counted.
    in_->upkeep.met(activity.kind);
    sendFun(false);
    in_->upkeep.countCare(activity.kind, desktop_.now());
    if (onCare)
        onCare(CareSource::needs, "activity." + std::string(rawValue(activity.kind)), in_->session.link.character);
}

} // namespace pelorix
