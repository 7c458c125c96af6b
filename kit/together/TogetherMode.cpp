/*
 * Turns each event into outputs for the owner, over a phase (off, asking, asked, on) and one scene
 * slot. Outgoing requests take two steps: ask and askScene only build a message, and sent and
 * sentScene record it under the number it was given, because answers are matched by that number.
 * received sorts partner messages by type and hands the two kinds of request to request and
 * sceneRequest. tick handles deadlines and the start and end of a scene, and nextWake names the
 * time it is next needed. A scene exists only while the mode is on: each way out of that phase
 * drops it.
 */
#include "together/TogetherMode.h"

#include "together/Millis.h"
#include "together/WireFields.h"

#include <algorithm>
#include <limits>

namespace pelorix {

namespace {

using WireFields::integer;
using WireFields::text;

TogetherMode::Send re(std::string t, const std::string& n) {
    return {std::move(t), {{"re", text(n)}}};
}

// An answer to an earlier request carries another number, and a message without "re" answers
// nothing, so neither can settle the request now open.
bool answers(const PartnerMessage& message, const std::string& n) {
    const auto value = message.string("re");
    return value && *value == n;
}

} // namespace

TogetherMode::TogetherMode() = default;

TogetherMode::TogetherMode(Settings settings) : settings_(settings) {}

// Empty when no request is open and no scene is held. A scene set for 5000 asks for a wake at 5000
// and, once started, at 17000 for its end.
std::optional<std::int64_t> TogetherMode::nextWake() const {
    std::optional<std::int64_t> wake;
    const auto consider = [&](std::int64_t at) { wake = wake ? std::min(*wake, at) : at; };
    if (const auto* asking = std::get_if<Asking>(&phase_)) consider(asking->untilMs);
    if (const auto* asked = std::get_if<Asked>(&phase_)) consider(asked->untilMs);
    if (scene_) consider(scene_->started ? Millis::plus(scene_->startMs, sceneMs) : scene_->startMs);
    return wake;
}

// When the budget is spent the message is dropped silently. The replies that switch the mode on do
// not pass through here, since losing one would leave only this side on.
void TogetherMode::reply(Outputs& out, Send send, std::int64_t at) {
    if (replies_.take(1, at)) out.emplace_back(std::move(send));
}

void TogetherMode::dropScene(Outputs& out) {
    // A scene still waiting has put out no Play, so there is nothing to stop.
    if (scene_ && scene_->started) out.emplace_back(StopScene{});
    scene_.reset();
}

void TogetherMode::tellUpdate(Outputs& out) {
    // The flag outlasts the mode going off and on again, so the note is not repeated for each
    // message that has unknown ids.
    if (toldUpdate_) return;
    toldUpdate_ = true;
    out.emplace_back(Note::update);
}

std::optional<TogetherMode::Send> TogetherMode::ask(bool partnerHere) const {
    if (!partnerHere || settings_.paused || !std::holds_alternative<Off>(phase_)) return std::nullopt;
    return Send{"together.ask", {}};
}

// The phase is tested again because a partner's request may have arrived since ask; that phase
// then stands. Sent at 10000, the request stays open until 40000.
void TogetherMode::sent(std::string_view name, const std::string& n, std::int64_t at) {
    if (name == "together.ask" && std::holds_alternative<Off>(phase_)) phase_ = Asking{n, Millis::plus(at, askMs)};
}

TogetherMode::Outputs TogetherMode::answer(bool accept, std::int64_t at) {
    const auto* asked = std::get_if<Asked>(&phase_);
    if (!asked) return {};
    // A copy, because assigning phase_ below destroys the Asked that the pointer refers to.
    const std::string n = asked->n;
    // The deadline itself is already too late: the asking side gives up on its own clock, so no
    // answer goes out, only the note.
    if (at >= asked->untilMs) {
        phase_ = Off{};
        return {Note::notSent};
    }
    if (accept && !settings_.paused) {
        phase_ = On{};
        return {re("together.ok", n), Started{}};
    }
    phase_ = Off{};
    return {re("together.no", n)};
}

TogetherMode::Outputs TogetherMode::end() {
    Outputs out;
    // Withdrawing an own request sends "together.end", which closes the question on the partner's
    // side.
    if (std::holds_alternative<Asking>(phase_)) {
        phase_ = Off{};
        out = {Send{"together.end", {}}, Stopped{}};
    } else if (const auto* asked = std::get_if<Asked>(&phase_)) {
        // The refusal is built before phase_ changes, while the number can still be read.
        out = {re("together.no", asked->n)};
        phase_ = Off{};
    } else if (isOn()) {
        phase_ = Off{};
        dropScene(out);
        out.emplace_back(Send{"together.end", {}});
        out.emplace_back(Stopped{});
    }
    return out;
}

// Pausing also ends the mode or refuses an open request; lifting the pause does not bring either
// back.
TogetherMode::Outputs TogetherMode::pause(bool value) {
    settings_.paused = value;
    return value ? end() : Outputs{};
}

TogetherMode::Outputs TogetherMode::mute(bool value) {
    settings_.muted = value;
    if (!value || !scene_) return {};
    // The cancel needs the scene's number, so it is built before dropScene clears it. The mode
    // itself stays on.
    Outputs out{re("scene.cancel", scene_->n)};
    dropScene(out);
    return out;
}

// Sends nothing, as the partner is out of reach. A request still open closes with the note alone.
TogetherMode::Outputs TogetherMode::partnerGone(Note why) {
    Outputs out;
    if (isOn()) {
        phase_ = Off{};
        dropScene(out);
        out.emplace_back(Stopped{});
        out.emplace_back(why);
    } else if (!std::holds_alternative<Off>(phase_)) {
        phase_ = Off{};
        out.emplace_back(why);
    }
    return out;
}

std::optional<TogetherMode::Send> TogetherMode::askScene(std::string_view name, std::int64_t seed) const {
    if (!isOn() || settings_.paused || settings_.muted || scene_ || !WireFields::listed("scenes", name) || seed < 0 ||
        seed > maxSeed)
        return std::nullopt;
    return Send{"scene.ask", {{"scene", text(name)}, {"seed", integer(seed)}, {"delay", integer(sceneDelayMs)}}};
}

// The lead does not wait for "scene.ok": tick starts the scene 800 ms after sending unless a
// refusal or cancel comes first.
void TogetherMode::sentScene(const Send& send, const std::string& n, std::int64_t at) {
    if (send.t != "scene.ask" || !isOn() || scene_) return;
    const auto name = send.fields.find("scene");
    const auto seed = send.fields.find("seed");
    if (name == send.fields.end() || seed == send.fields.end()) return;
    const auto* nameText = std::get_if<std::string>(&name->second);
    const auto* seedValue = std::get_if<std::int64_t>(&seed->second);
    if (!nameText || !seedValue) return;
    scene_ = Scene{*nameText, *seedValue, Role::lead, n, Millis::plus(at, sceneDelayMs), false};
}

TogetherMode::Outputs TogetherMode::request(const std::string& n, std::int64_t at) {
    Outputs out;
    if (settings_.paused) {
        reply(out, re("together.no", n), at);
    } else if (isOn()) {
        // A partner that asks while this side is on gets the yes again, without a second Started.
        reply(out, re("together.ok", n), at);
    } else if (std::holds_alternative<Asking>(phase_)) {
        // Both asked at once: each side turns on at the other's request.
        phase_ = On{};
        out = {re("together.ok", n), Started{}};
    } else if (!asks_.take(1, at)) {
        // Tested before autoAccept, so automatic acceptance is held to the same budget.
        reply(out, re("together.no", n), at);
    } else if (settings_.autoAccept) {
        phase_ = On{};
        out = {re("together.ok", n), Started{}};
    } else {
        // A newer request replaces one still open: the answer goes to the latest number, and its
        // 30 seconds start afresh.
        phase_ = Asked{n, Millis::plus(at, askMs)};
        out = {Note::asked};
    }
    return out;
}

TogetherMode::Outputs TogetherMode::sceneRequest(const PartnerMessage& message, const std::string& n,
                                                 std::int64_t localAt, std::int64_t at) {
    // Starts out as the refusal, so each early return below declines the scene.
    Outputs out{re("scene.no", n)};
    if (!isOn() || settings_.paused || settings_.muted) return out;
    const auto name = message.string("scene");
    const auto seed = message.integer("seed");
    const auto delay = message.integer("delay");
    if (!message.unknownIds().empty() || !name || !seed || !delay || *seed < 0 || *seed > maxSeed) {
        tellUpdate(out);
        return out;
    }
    if (scene_) {
        // Both asked for a scene at once: the request whose number sorts first survives on both sides.
        if (scene_->started || !(n < scene_->n)) return out;
        // The own scene has not started, so no StopScene is due. The partner's refusal of it will
        // carry a number that no longer matches and is ignored.
        scene_.reset();
    }
    if (!scenes_.take(1, at)) return out;
    // With localAt 10000 and a delay of 800 the start is 10800. Arriving at 10300 the scene waits
    // for tick, at 12000 it is joined 1200 ms in, and at 13000 it is 2200 ms late and cancelled.
    const std::int64_t startMs = std::min(Millis::plus(localAt, *delay), Millis::plus(at, latestStartMs));
    if (startMs >= at) {
        scene_ = Scene{*name, *seed, Role::follow, n, startMs, false};
        return {re("scene.ok", n)};
    }
    const std::int64_t late = Millis::minus(at, startMs);
    if (late > lateJoinMs) return {re("scene.cancel", n), Note::sceneDeclined};
    // Marked as started because Play goes out right here; otherwise tick would put out a second
    // one.
    scene_ = Scene{*name, *seed, Role::follow, n, startMs, true};
    return {re("scene.ok", n), Play{*name, *seed, Role::follow, late}};
}

TogetherMode::Outputs TogetherMode::received(const PartnerMessage& message, std::int64_t localAt, std::int64_t at) {
    const std::string n = message.string("n").value_or("");
    const std::string& t = message.t();
    Outputs out;
    if (t == "together.ask") return request(n, at);
    if (t == "together.ok") {
        // After both sides asked at once, the partner's yes arrives when the mode is already on
        // and changes nothing.
        if (isOn()) return out;
        if (const auto* asking = std::get_if<Asking>(&phase_)) {
            const bool late = at >= asking->untilMs;
            if (answers(message, asking->n) && !late) {
                if (settings_.paused) {
                    phase_ = Off{};
                    return {Send{"together.end", {}}};
                }
                phase_ = On{};
                return {Started{}};
            }
            // tick has not yet closed the expired request, so it is closed here with the same
            // outputs.
            if (late) {
                phase_ = Off{};
                out = {Stopped{}, Note::noAnswer};
            }
        }
        // The partner believes the mode on: tell it to end.
        reply(out, Send{"together.end", {}}, at);
        return out;
    }
    if (t == "together.no") {
        if (const auto* asking = std::get_if<Asking>(&phase_); asking && answers(message, asking->n)) {
            phase_ = Off{};
            out = {Note::declined};
        }
        return out;
    }
    if (t == "together.end") {
        // The partner withdrew its request before the user answered. In the asking phase this
        // message has no effect.
        if (std::holds_alternative<Asked>(phase_)) {
            phase_ = Off{};
            out = {Stopped{}};
        } else if (isOn()) {
            phase_ = Off{};
            dropScene(out);
            out.emplace_back(Stopped{});
            out.emplace_back(Note::ended);
        }
        return out;
    }
    if (t == "scene.ask") return sceneRequest(message, n, localAt, at);
    if (t == "scene.no" || t == "scene.cancel") {
        if (scene_ && answers(message, scene_->n)) {
            // Read before the reset, since it decides whether a running scene must be stopped or a
            // waiting one was merely declined.
            const bool started = scene_->started;
            scene_.reset();
            if (started)
                out = {StopScene{}, Note::sceneStopped};
            else
                out = {Note::sceneDeclined};
        }
        return out;
    }
    if (t == "touch") {
        // These tests come before the budget, so touches that arrive while muted cost no tokens.
        if (!isOn() || settings_.muted || settings_.paused || !message.unknownIds().empty()) return out;
        const auto zone = message.string("zone");
        const auto gesture = message.string("gesture");
        const auto count = message.integer("count");
        if (!zone || !gesture || !count) return out;
        // A count beyond the bucket can never be admitted; the clamp keeps it an int.
        const int tokens = static_cast<int>(std::clamp<std::int64_t>(*count, 0, touchesCapacity + 1));
        if (touches_.take(tokens, at)) out.emplace_back(Felt{*gesture, *zone, tokens});
        return out;
    }
    if (t == "emote") {
        // The token is taken before the ids are looked at, so unknown emotes use up the budget
        // too.
        if (!isOn() || settings_.muted || settings_.paused || !emotes_.take(1, at)) return out;
        if (!message.unknownIds().empty()) {
            out.emplace_back(Emote{});
            tellUpdate(out);
        } else {
            out.emplace_back(Emote{message.string("emote")});
        }
        return out;
    }
    return out;
}

TogetherMode::Outputs TogetherMode::tick(std::int64_t at) {
    Outputs out;
    // Both sides keep their own deadline, so expiry sends no message; only the side that asked
    // gets the noAnswer note.
    if (const auto* asked = std::get_if<Asked>(&phase_); asked && at >= asked->untilMs) {
        phase_ = Off{};
        out.emplace_back(Stopped{});
    } else if (const auto* asking = std::get_if<Asking>(&phase_); asking && at >= asking->untilMs) {
        phase_ = Off{};
        out.emplace_back(Stopped{});
        out.emplace_back(Note::noAnswer);
    }
    if (scene_) {
        // The end is tested before the start, so a scene whose whole time passed between two ticks
        // is dropped unplayed.
        if (at >= Millis::plus(scene_->startMs, sceneMs)) {
            dropScene(out);
        } else if (!scene_->started && at >= scene_->startMs) {
            scene_->started = true;
            // For a start at 5000, a tick at 9000 plays from 2000, not 4000; the end stays at
            // 17000.
            out.emplace_back(Play{scene_->name, scene_->seed, scene_->role,
                                  std::min(Millis::minus(at, scene_->startMs), lateJoinMs)});
        }
    }
    return out;
}

} // namespace pelorix
