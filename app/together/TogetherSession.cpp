/*
 * Runs user actions, friend messages and timer ticks through mode_, and act() turns the outputs
 * into link messages, stage text, figure changes and news. Touches first pass through touches_,
 * which may hold them back, so they have their own tick. mode_ is told of a sent request or scene
 * only once the link has returned an id for it. The screens read copies made by sync(), so a
 * change in mode_ shows only after that call.
 */
#include "together/TogetherSession.h"

#include "together/PartnerFigure.h"
#include "together/TogetherGames.h"
#include "together/TogetherLink.h"

#include "pairing/PartnerCatalog.h"
#include "protocol/ShellText.h"

#include <algorithm>

namespace pelorix {

// Pause and mute are compared with the mode's current settings, so repeating the same values
// produces no outputs. Auto-accept is set first and applies by the time the others act.
void TogetherSession::update(bool togetherPaused, bool muted, bool autoAccept) {
    TogetherCore::Batch batch(core_);
    mode_.setAutoAccept(autoAccept);
    if (togetherPaused != mode_.settings().paused) act(mode_.pause(togetherPaused));
    if (muted != mode_.settings().muted) act(mode_.mute(muted));
}

void TogetherSession::ask() {
    TogetherCore::Batch batch(core_);
    // Asked from a sleeping pet, the request would reach a friend who never sees it.
    if (link_.petAsleep()) return;
    const std::int64_t now = core_.host().now();
    if (link_.canSend()) {
        if (const auto message = mode_.ask(link_.partner() == PartnerPresence::Shown::here)) {
            // An id comes back only if the message went out. With no link, no message from the
            // mode or a refused send, control falls through to the notDelivered note.
            if (const auto n = link_.sendActed(message->t, message->fields, now)) {
                // mode_.sent() is for a request made from Off; other message types, or a phase
                // that has already moved on, need no such record.
                if (message->t == "together.ask" && std::holds_alternative<TogetherMode::Off>(mode_.phase()))
                    mode_.sent(message->t, *n, now);
                note_.reset();
                sync();
                core_.schedule();
                return;
            }
        }
    }
    note_ = TogetherMode::Note::notDelivered;
    sync();
}

void TogetherSession::answer(bool yes) {
    TogetherCore::Batch batch(core_);
    act(mode_.answer(yes, core_.host().now()));
}

void TogetherSession::end() {
    TogetherCore::Batch batch(core_);
    act(mode_.end());
}

// askScene() decides whether a scene may be asked for now; if it declines, nothing is sent and the
// note stays as it was.
void TogetherSession::playScene(const std::string& name) {
    TogetherCore::Batch batch(core_);
    const std::int64_t now = core_.host().now();
    if (!link_.canSend()) {
        note_ = TogetherMode::Note::notDelivered;
        sync();
        return;
    }
    const auto bytes = core_.host().randomBytes(4);
    std::int64_t seed = 0;
    // Joins four random bytes, first byte highest: 1, 2, 3, 4 give 16909060. The largest result is
    // 4294967295, so the signed 64-bit seed is never negative.
    for (const auto byte : bytes) seed = (seed << 8) | byte;
    const auto message = mode_.askScene(name, seed);
    if (!message) return;
    if (const auto n = link_.sendActed(message->t, message->fields, now)) {
        mode_.sentScene(*message, *n, now);
        core_.schedule();
    }
}

// Ignored without a note while the mode is off or paused, or when the catalogue doesn't list the
// name.
void TogetherSession::sendEmote(const std::string& name) {
    TogetherCore::Batch batch(core_);
    const std::int64_t now = core_.host().now();
    if (!mode_.isOn() || mode_.settings().paused) return;
    const auto& ids = PartnerCatalog::ids();
    const auto emotes = ids.find("emotes");
    if (emotes == ids.end() || std::find(emotes->second.begin(), emotes->second.end(), name) == emotes->second.end())
        return;
    if (link_.canSend()) {
        // The budget is asked first, so nothing is sent once it refuses. The own pet plays the
        // emote only after the send succeeded, which keeps both sides showing the same.
        if (emotesOut_.take(1, now) && link_.sendActed("emote", {{"emote", name}}, now)) {
            core_.toStage(ShellText::emote(name));
            return;
        }
        note_ = TogetherMode::Note::notSent;
    } else {
        note_ = TogetherMode::Note::notDelivered;
    }
    sync();
}

void TogetherSession::touched(const std::string& gesture, const std::string& zone) {
    TogetherCore::Batch batch(core_);
    const std::int64_t now = core_.host().now();
    if (!mode_.isOn() || mode_.settings().paused) return;
    const auto shared = TouchLimiter::partnerGesture(gesture);
    if (!shared) return;
    if (!link_.canSend()) {
        note_ = TogetherMode::Note::notDelivered;
        sync();
        return;
    }
    // add() returns a touch to send at once, or nothing when it is held back; held touches go out
    // through tickTouches(), at the time nextWake() reports.
    if (const auto touch = touches_.add(*shared, zone, now)) sendTouch(*touch, now);
    core_.schedule();
}

void TogetherSession::sendTouch(const TouchLimiter::Touch& touch, std::int64_t at) {
    if (mode_.isOn() && link_.canSend() &&
        link_.sendActed("touch",
                         {{"zone", touch.zone}, {"gesture", touch.gesture}, {"count", std::int64_t{touch.count}}}, at))
        return;
    // A held touch can come due after the mode has ended. It is then dropped without a note, since
    // there is no session left for the news to concern.
    if (!mode_.isOn()) return;
    // notSent means that the link could send but this message was refused; notDelivered means that
    // the link itself couldn't send.
    note_ = link_.canSend() ? TogetherMode::Note::notSent : TogetherMode::Note::notDelivered;
    sync();
}

void TogetherSession::tick(std::int64_t now) { act(mode_.tick(now)); }

void TogetherSession::tickTouches(std::int64_t now) {
    if (const auto touch = touches_.tick(now)) sendTouch(*touch, now);
}

void TogetherSession::received(const PartnerMessage& message, std::int64_t now) {
    // Read before mode_.received(), which may move the phase on from Asking.
    const bool wasAsking = std::holds_alternative<TogetherMode::Asking>(mode_.phase());
    std::int64_t localAt = now;
    // The message's `at` is converted to this computer's clock through the link's client; without
    // a client it is taken as it stands, and without `at` the arrival time is used.
    if (const auto at = message.integer("at")) localAt = link_.client() ? link_.client()->clock().local(*at) : *at;
    const auto outputs = mode_.received(message, localAt, now);
    act(outputs);
    const bool started = std::any_of(outputs.begin(), outputs.end(), [](const TogetherMode::Output& output) {
        return std::holds_alternative<TogetherMode::Started>(output);
    });
    // Only the side that was asking opens with the greeting, so the one that accepted doesn't
    // request it as well. It comes after act(), when the start has been carried out.
    if (wasAsking && started) playScene("greet");
}

void TogetherSession::partnerGone(TogetherMode::Note why) {
    if (!std::holds_alternative<TogetherMode::Off>(mode_.phase())) act(mode_.partnerGone(why));
    // Done even when the mode was already off, so touches held for the friend who left aren't sent
    // later.
    touches_.reset();
}

// The earlier of the two times: 1200 and 900 give 900. If only one is set it is returned, and if
// neither is, the result is empty.
std::optional<std::int64_t> TogetherSession::nextWake() const {
    const auto mode = mode_.nextWake();
    const auto touches = touches_.nextWake();
    if (!mode) return touches;
    if (!touches) return mode;
    return std::min(*mode, *touches);
}

// Outputs are carried out in order, and that order matters: a failed together.ok must come before
// Started for Started to be skipped.
void TogetherSession::act(const TogetherMode::Outputs& outputs) {
    TogetherCore::Batch batch(core_);
    const std::int64_t now = core_.host().now();
    bool okFailed = false;
    for (const auto& output : outputs) {
        if (const auto* message = std::get_if<TogetherMode::Send>(&output)) {
            std::optional<std::string> n;
            if (link_.canSend()) n = link_.sendActed(message->t, message->fields, now);
            if (n && message->t == "together.ask" && std::holds_alternative<TogetherMode::Off>(mode_.phase()))
                mode_.sent(message->t, *n, now);
            if (!n && message->t == "together.ok") okFailed = true;
        } else if (const auto* play = std::get_if<TogetherMode::Play>(&output)) {
            const auto text = ShellText::scene(play->name, play->seed, rawValue(play->role), play->into);
            // With no text for the scene, it is neither staged nor reported as played.
            if (text) {
                core_.toStage(text);
                core_.scenePlayed(play->name);
            }
        } else if (const auto* touch = std::get_if<TogetherMode::Felt>(&output)) {
            core_.toStage(ShellText::felt(touch->gesture, touch->zone, touch->count));
            const auto& card = figure_.card();
            core_.tellFelt(card ? card->nickname : std::string(), touch->gesture, card ? card->accent : Accent::slate);
        } else if (const auto* emote = std::get_if<TogetherMode::Emote>(&output)) {
            core_.toStage(ShellText::emote(emote->name));
        } else if (const auto* note = std::get_if<TogetherMode::Note>(&output)) {
            note_ = *note;
            sync();
        } else if (std::holds_alternative<TogetherMode::Started>(output)) {
            if (okFailed) continue;
            // A new session: what ended in the last one is no longer news.
            note_.reset();
            games_.forgetLast();
            figure_.show(true);
        } else if (std::holds_alternative<TogetherMode::Stopped>(output)) {
            figure_.show(false);
            games_.cut();
        } else if (std::holds_alternative<TogetherMode::StopScene>(output)) {
            core_.toStage(std::string(ShellText::sceneStop));
        }
    }
    if (okFailed) {
        // The mode may have turned on while accepting, although the friend never got the reply. It
        // is ended here and its outputs are discarded, so no further messages go out for a session
        // that didn't begin.
        if (mode_.isOn()) (void)mode_.end();
        // The partner's figure may have been shown by an earlier batch; this side is not on.
        if (figure_.shown()) figure_.show(false);
        note_ = link_.canSend() ? TogetherMode::Note::notSent : TogetherMode::Note::notDelivered;
        sync();
    }
    sync();
    core_.schedule();
}

void TogetherSession::sync() {
    phase_ = mode_.phase();
    sceneOn_ = mode_.scene().has_value();
    askedNow_ = std::holds_alternative<TogetherMode::Asked>(phase_);
}

void TogetherSession::partnerBack() {
    // Other news, such as notSent, stays, because the friend's return doesn't make it untrue.
    if (note_ == TogetherMode::Note::partnerLeft || note_ == TogetherMode::Note::linkLost) note_.reset();
}

} // namespace pelorix
