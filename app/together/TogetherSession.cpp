#include "together/TogetherSession.h"

#include "together/Together.h"

#include "pairing/PartnerCatalog.h"

#include <algorithm>

namespace pelorix {

void TogetherSession::update(bool togetherPaused, bool muted, bool autoAccept) {
    Together::Batch batch(owner_);
    mode_.setAutoAccept(autoAccept);
    if (togetherPaused != mode_.settings().paused) act(mode_.pause(togetherPaused));
    if (muted != mode_.settings().muted) act(mode_.mute(muted));
}

void TogetherSession::ask() {
    Together::Batch batch(owner_);
    auto& pub = owner_.pub_;
    // Asked from a sleeping pet, the request would reach a friend who never sees it.
    if (owner_.pub_.petAsleep) return;
    const std::int64_t now = owner_.host_.now();
    if (owner_.canSend()) {
        if (const auto message = mode_.ask(pub.partner == PartnerPresence::Shown::here)) {
            if (const auto n = owner_.sendActed(message->t, message->fields, now)) {
                if (message->t == "together.ask" && std::holds_alternative<TogetherMode::Off>(mode_.phase()))
                    mode_.sent(message->t, *n, now);
                pub.note.reset();
                sync();
                owner_.schedule();
                return;
            }
        }
    }
    pub.note = TogetherMode::Note::notDelivered;
    sync();
}

void TogetherSession::answer(bool yes) {
    Together::Batch batch(owner_);
    act(mode_.answer(yes, owner_.host_.now()));
}

void TogetherSession::end() {
    Together::Batch batch(owner_);
    act(mode_.end());
}

void TogetherSession::playScene(const std::string& name) {
    Together::Batch batch(owner_);
    const std::int64_t now = owner_.host_.now();
    if (!owner_.canSend()) {
        owner_.pub_.note = TogetherMode::Note::notDelivered;
        sync();
        return;
    }
    const auto bytes = owner_.host_.randomBytes(4);
    std::int64_t seed = 0;
    for (const auto byte : bytes) seed = (seed << 8) | byte;
    const auto message = mode_.askScene(name, seed);
    if (!message) return;
    if (const auto n = owner_.sendActed(message->t, message->fields, now)) {
        mode_.sentScene(*message, *n, now);
        owner_.schedule();
    }
}

void TogetherSession::sendEmote(const std::string& name) {
    Together::Batch batch(owner_);
    const std::int64_t now = owner_.host_.now();
    if (!mode_.isOn() || mode_.settings().paused) return;
    const auto& ids = PartnerCatalog::ids();
    const auto emotes = ids.find("emotes");
    if (emotes == ids.end() || std::find(emotes->second.begin(), emotes->second.end(), name) == emotes->second.end())
        return;
    if (owner_.canSend()) {
        if (emotesOut_.take(1, now) && owner_.sendActed("emote", {{"emote", name}}, now)) {
            owner_.toStage(ShellText::emote(name));
            return;
        }
        owner_.pub_.note = TogetherMode::Note::notSent;
    } else {
        owner_.pub_.note = TogetherMode::Note::notDelivered;
    }
    sync();
}

void TogetherSession::touched(const std::string& gesture, const std::string& zone) {
    Together::Batch batch(owner_);
    const std::int64_t now = owner_.host_.now();
    if (!mode_.isOn() || mode_.settings().paused) return;
    const auto shared = TouchLimiter::partnerGesture(gesture);
    if (!shared) return;
    if (!owner_.canSend()) {
        owner_.pub_.note = TogetherMode::Note::notDelivered;
        sync();
        return;
    }
    if (const auto touch = touches_.add(*shared, zone, now)) sendTouch(*touch, now);
    owner_.schedule();
}

void TogetherSession::sendTouch(const TouchLimiter::Touch& touch, std::int64_t at) {
    if (mode_.isOn() && owner_.canSend() &&
        owner_.sendActed("touch",
                         {{"zone", touch.zone}, {"gesture", touch.gesture}, {"count", std::int64_t{touch.count}}}, at))
        return;
    if (!mode_.isOn()) return;
    owner_.pub_.note = owner_.canSend() ? TogetherMode::Note::notSent : TogetherMode::Note::notDelivered;
    sync();
}

void TogetherSession::tick(std::int64_t now) { act(mode_.tick(now)); }

void TogetherSession::tickTouches(std::int64_t now) {
    if (const auto touch = touches_.tick(now)) sendTouch(*touch, now);
}

void TogetherSession::received(const PartnerMessage& message, std::int64_t now) {
    const bool wasAsking = std::holds_alternative<TogetherMode::Asking>(mode_.phase());
    std::int64_t localAt = now;
    if (const auto at = message.integer("at")) localAt = owner_.link_.client() ? owner_.link_.client()->clock().local(*at) : *at;
    const auto outputs = mode_.received(message, localAt, now);
    act(outputs);
    const bool started = std::any_of(outputs.begin(), outputs.end(), [](const TogetherMode::Output& output) {
        return std::holds_alternative<TogetherMode::Started>(output);
    });
    if (wasAsking && started) playScene("greet");
}

void TogetherSession::partnerGone(TogetherMode::Note why) {
    if (!std::holds_alternative<TogetherMode::Off>(mode_.phase())) act(mode_.partnerGone(why));
    touches_.reset();
}

std::optional<std::int64_t> TogetherSession::nextWake() const {
    const auto mode = mode_.nextWake();
    const auto touches = touches_.nextWake();
    if (!mode) return touches;
    if (!touches) return mode;
    return std::min(*mode, *touches);
}

void TogetherSession::act(const TogetherMode::Outputs& outputs) {
    Together::Batch batch(owner_);
    auto& pub = owner_.pub_;
    const std::int64_t now = owner_.host_.now();
    bool okFailed = false;
    for (const auto& output : outputs) {
        if (const auto* message = std::get_if<TogetherMode::Send>(&output)) {
            std::optional<std::string> n;
            if (owner_.canSend()) n = owner_.sendActed(message->t, message->fields, now);
            if (n && message->t == "together.ask" && std::holds_alternative<TogetherMode::Off>(mode_.phase()))
                mode_.sent(message->t, *n, now);
            if (!n && message->t == "together.ok") okFailed = true;
        } else if (const auto* play = std::get_if<TogetherMode::Play>(&output)) {
            const auto text = ShellText::scene(play->name, play->seed, rawValue(play->role), play->into);
            if (text) {
                owner_.toStage(text);
                if (owner_.onScenePlayed) owner_.onScenePlayed(play->name);
            }
        } else if (const auto* touch = std::get_if<TogetherMode::Felt>(&output)) {
            owner_.toStage(ShellText::felt(touch->gesture, touch->zone, touch->count));
            if (owner_.felt)
                owner_.felt(pub.card ? pub.card->nickname : std::string(), touch->gesture,
                            pub.card ? pub.card->accent : Accent::slate);
        } else if (const auto* emote = std::get_if<TogetherMode::Emote>(&output)) {
            owner_.toStage(ShellText::emote(emote->name));
        } else if (const auto* note = std::get_if<TogetherMode::Note>(&output)) {
            pub.note = *note;
            sync();
        } else if (std::holds_alternative<TogetherMode::Started>(output)) {
            if (okFailed) continue;
            // A new session: what ended in the last one is no longer news.
            pub.note.reset();
            pub.gameEnd.reset();
            pub.lastRound.reset();
            owner_.figure_.show(true);
        } else if (std::holds_alternative<TogetherMode::Stopped>(output)) {
            owner_.figure_.show(false);
            owner_.games_.cut();
        } else if (std::holds_alternative<TogetherMode::StopScene>(output)) {
            owner_.toStage(std::string(ShellText::sceneStop));
        }
    }
    if (okFailed) {
        if (mode_.isOn()) (void)mode_.end();
        // The partner's figure may have been shown by an earlier batch; this side is not on.
        if (owner_.figure_.shown()) owner_.figure_.show(false);
        pub.note = owner_.canSend() ? TogetherMode::Note::notSent : TogetherMode::Note::notDelivered;
        sync();
    }
    sync();
    owner_.schedule();
}

void TogetherSession::sync() {
    auto& pub = owner_.pub_;
    pub.phase = mode_.phase();
    pub.sceneOn = mode_.scene().has_value();
    pub.mark.askedNow = std::holds_alternative<TogetherMode::Asked>(pub.phase);
}

} // namespace pelorix
