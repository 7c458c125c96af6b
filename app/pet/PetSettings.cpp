// The app model's steering of the pet: showing, size, settings, requests, the state message, the
// screens, and the pet's sentences.
#include "pet/PetController.h"

#include "platform/NumberText.h"
#include "protocol/ShellText.h"

namespace pelorix {

void PetController::show(bool shown) {
    if (shown) {
        stagePanel_->orderFront();
        panel_->orderFront();
        if (native_ && native_->inWindow()) {
            native_->makeLink();
            native_->setRate(native_->framesPerSecond());
        }
    } else {
        panel_->orderOut();
        stagePanel_->orderOut();
        if (const auto voice = voicePlaying_.lock()) voice->stop();
        voicePlaying_.reset();
        voicePlayingIsLine_ = false;
        showBall(std::nullopt);
        if (stageShow_) stageShow_->cancel();
    }
    if (panel_->changed) panel_->changed();
    reconsiderState();
}

void PetController::overFullScreen(bool over) {
    panel_->setOverFullScreen(over);
    stagePanel_->setOverFullScreen(over);
}

void PetController::resize(double h) {
    if (h == link_.petHeight()) return;
    feed_->petHeight = h;
    feed_->setPaceHeight(h);
    if (loadsHeld_ == 0) {
        if (const auto text = link_.grow(h)) {
            relay(*text);
            return;
        }
    }
    link_.resize(h);
    move(link_.placement());
    loadStage();
}

void PetController::setWanders(bool wanders) {
    const bool changed = wanders != wanders_;
    wanders_ = wanders;
    if (changed) relay(ShellText::wander(wanders));
}

void PetController::setReduceMotion(bool on) {
    reduceMotion_ = on;
}

void PetController::setFastWalk(bool fast) {
    const bool changed = fast != fastWalk_;
    fastWalk_ = fast;
    if (changed) relay(ShellText::pace(fast));
}

void PetController::setOutfit(const std::vector<std::string>& outfit) {
    if (outfit == outfit_) return;
    outfit_ = outfit;
    relay(ShellText::outfit(outfit_));
}

void PetController::sendNeed(Need need) {
    if (options_.mode == LaunchOptions::Mode::measure || !ready() || state_ == PetState::hidden ||
        link_.recovery().paused)
        return;
    const double now = desktop_.uptime();
    if (PetActivity::wakesFor(state_)) {
        touch(now);
        reconsiderState();
    }
    const NeedActivity kind = pelorix::activity(need);
    record("activity." + std::string(rawValue(kind)) + ".asked", now);
    relay(ShellText::activity(kind));
}

void PetController::playGame(SoloGame game) {
    if (options_.mode == LaunchOptions::Mode::measure || !ready() || state_ == PetState::hidden ||
        link_.recovery().paused)
        return;
    record("game." + std::string(rawValue(game)) + ".asked", desktop_.uptime());
    relay(ShellText::game(game));
}

void PetController::sendState() {
    const bool hot = desktop_.thermalHot();
    const bool lowPower = desktop_.lowPower();
    if (native_) native_->show(state_, lowPower || hot);
    if (ready() && (host_ || brain_)) relay(ShellText::state(state_, lowPower, hot));
}

void PetController::screensChanged() {
    ++counts_.worlds;
    sendPinned(link_.world(desktop_.displays()));
    move(link_.placement());
}

std::string PetController::words(const AwayStory& story) {
    using Kind = AwayStory::Gone::Kind;
    const std::string n = platform::formatNumber(double(story.gone.count));
    std::string text;
    switch (story.gone.kind) {
    case Kind::days: text = n + " days without you! Welcome back."; break;
    case Kind::weeks: text = n + " weeks without you! I'm so glad you're back."; break;
    case Kind::hours: text = "You were gone a while. Welcome back!"; break;
    case Kind::overnight: text = "You were away all night. Welcome back!"; break;
    case Kind::oneDay: text = "A whole day without you! Welcome back."; break;
    case Kind::oneWeek: text = "You were away a whole week!"; break;
    case Kind::longer: text = "It's been so long! You're back at last."; break;
    }
    if (story.feel) {
        switch (*story.feel) {
        case Need::hunger: text += " I got hungry."; break;
        case Need::energy: text += " I got sleepy."; break;
        case Need::bladder: text += " I really need the toilet."; break;
        case Need::hygiene: text += " I got a bit dusty."; break;
        case Need::fun: text += " I got bored."; break;
        case Need::rest: text += " I'm tired."; break;
        }
    }
    return text;
}

std::string PetController::words(const Occasion& occasion) {
    if (const auto* birthday = std::get_if<Occasion::Birthday>(&occasion.value)) {
        if (birthday->years == 1) return "It's my birthday! One year with you today.";
        return "It's my birthday! " + platform::formatNumber(double(birthday->years)) + " years with you today.";
    }
    const auto& milestone = std::get<Occasion::Milestone>(occasion.value);
    return "Day " + platform::formatNumber(double(milestone.days)) + " together! Thank you for having me.";
}

} // namespace pelorix
