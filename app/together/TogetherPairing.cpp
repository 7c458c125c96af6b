/*
 * Passes the user's actions, the room's reports and the relay's answers to window_, whose effects
 * apply() carries out in order before publishing what the screens read. The two HTTP posts answer
 * later, through callbacks that lead back into apply(). A failure found while apply() runs, such
 * as a missing identity, changes window_ directly and is shown by the publish() that ends the same
 * call. roomOpen_ ties reports to a room that is still wanted, and pairSwitch_ is asked at the
 * start and end of an attempt whether multiplayer must be switched.
 */
#include "together/TogetherPairing.h"

#include "pairing/RelayCatalog.h"
#include "pairing/RelayMessage.h"
#include "pairing/SafetyCode.h"
#include "pairing/Wire.h"
#include "storage/Log.h"

#include <algorithm>

namespace pelorix {

namespace {

// Floor for the button timer's delay, in milliseconds, so that a time already reached still gives
// a positive delay.
constexpr std::int64_t shortestArmMs = 10;

// Gives null for an absent answer, a missing name or a value of another type, so callers needn't
// tell these apart. The pointer leads into `fields` and lasts no longer than it.
template <class T> const T* fieldOf(const std::optional<RelayMessage::Fields>& fields, const char* name) {
    if (!fields) return nullptr;
    const auto found = fields->find(name);
    if (found == fields->end()) return nullptr;
    return std::get_if<T>(&found->second);
}

std::optional<std::string> textField(const std::optional<RelayMessage::Fields>& fields, const char* name) {
    if (const auto* text = fieldOf<std::string>(fields, name)) return *text;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> bytesField(const std::optional<RelayMessage::Fields>& fields,
                                                    const char* name) {
    if (const auto* bytes = fieldOf<std::vector<std::uint8_t>>(fields, name)) return *bytes;
    return std::nullopt;
}

} // namespace

// More than a test: when it returns true it may also have turned multiplayer on. The refusals come
// first, so a refused start leaves the switch alone. Idle, Ended and Paired states may start
// again, Paired only if the core no longer counts as paired.
bool TogetherPairing::starts() {
    if (!core_.relay() || core_.paired() || core_.pairFileUnreadable() || !core_.keys()) return false;
    const auto& state = window_.state();
    if (std::holds_alternative<PairingWindow::Invite>(state) ||
        std::holds_alternative<PairingWindow::Comparing>(state) ||
        std::holds_alternative<PairingWindow::Working>(state) ||
        std::holds_alternative<PairingWindow::Confirmed>(state))
        return false;
    if (pairSwitch_.starting(core_.multiplayerIsOn())) core_.turnMultiplayer(true);
    return true;
}

void TogetherPairing::pairWithSomeone() {
    TogetherCore::Batch batch(core_);
    if (!starts()) return;
    apply(window_.invite(core_.paired()));
}

void TogetherPairing::enter(const std::string& code) {
    TogetherCore::Batch batch(core_);
    if (!starts()) return;
    apply(window_.enter(code, core_.paired()));
}

void TogetherPairing::consent(bool yes) {
    TogetherCore::Batch batch(core_);
    apply(window_.consent(yes, core_.host().now()));
}

void TogetherPairing::pairWindow(bool key) {
    TogetherCore::Batch batch(core_);
    apply(window_.window(key, core_.host().now()));
}

void TogetherPairing::cancelPairing() {
    TogetherCore::Batch batch(core_);
    apply(window_.cancel());
}

// A report that comes after the room was closed or lost is dropped here, so it can't act on a
// later state of the window.
void TogetherPairing::roomOpened() {
    TogetherCore::Batch batch(core_);
    if (roomOpen_) apply(window_.roomOpened(core_.host().now()));
}

void TogetherPairing::roomText(const std::string& text) {
    TogetherCore::Batch batch(core_);
    if (roomOpen_) apply(window_.roomText(text, core_.host().now()));
}

void TogetherPairing::roomLost() {
    TogetherCore::Batch batch(core_);
    if (!roomOpen_) return;
    // Cleared before the window reacts: a CloseRoom among its effects then doesn't close a socket
    // that is already gone, and a second loss report is ignored.
    roomOpen_ = false;
    apply(window_.roomLost(core_.host().now()));
}

void TogetherPairing::armFired() {
    TogetherCore::Batch batch(core_);
    window_.armCheck(core_.host().now());
    // armCheck() hands back no effects, so an empty list is applied just to publish the new armed_
    // value.
    apply({});
}

void TogetherPairing::forget() { apply(window_.forget()); }

// Effects run in the order given, so a Send placed before CloseRoom still goes out. The screens'
// values are published once, after the last effect, and also when the list is empty.
void TogetherPairing::apply(const PairingWindow::Effects& effects) {
    TogetherCore::Batch batch(core_);
    TogetherHost& host = core_.host();
    for (const auto& effect : effects) {
        if (const auto* invite = std::get_if<PairingWindow::PostInvite>(&effect)) {
            postInvite(invite->attempt);
        } else if (const auto* redeem = std::get_if<PairingWindow::PostRedeem>(&effect)) {
            postRedeem(redeem->code, redeem->attempt);
        } else if (const auto* open = std::get_if<PairingWindow::OpenRoom>(&effect)) {
            // Set before the host is called, so a report that arrives during openRoom() already
            // counts. It means that a room is wanted, not that its socket has connected.
            roomOpen_ = true;
            host.openRoom(RelayCatalog::roomPath(open->room));
        } else if (const auto* text = std::get_if<PairingWindow::Send>(&effect)) {
            if (roomOpen_) host.sendRoom(text->text);
        } else if (const auto* save = std::get_if<PairingWindow::Save>(&effect)) {
            savePair(save->record);
        } else if (const auto* arm = std::get_if<PairingWindow::ArmAt>(&effect)) {
            if (!arm->time) {
                host.armButtons(std::nullopt);
            } else {
                // With the time at 5000 and the clock at 4200 the timer gets 800 ms; with the
                // clock at 5003 the difference is -3 and the floor of 10 ms is used.
                host.armButtons(std::max(shortestArmMs, *arm->time - host.now()));
            }
        } else if (const auto* arrival = std::get_if<PairingWindow::Arrival>(&effect)) {
            waiting_ = arrival->waiting;
        } else if (const auto* cut = std::get_if<PairingWindow::InterruptedToday>(&effect)) {
            Log::count(Log::Category::together, "rooms interrupted after the code, today",
                       static_cast<std::int64_t>(cut->count));
        } else if (std::holds_alternative<PairingWindow::CloseRoom>(effect)) {
            if (roomOpen_) host.closeRoom();
            // From here on, late reports from the closing socket are ignored.
            roomOpen_ = false;
        }
    }
    publish();
}

// Copies the window's state into the values the screens read. A state that matches no branch is
// shown as Idle.
void TogetherPairing::publish() {
    const auto& state = window_.state();
    Shown shown = PairingWindow::Idle{};
    if (const auto* invite = std::get_if<PairingWindow::Invite>(&state)) {
        shown = InviteShown{invite->code};
    } else if (const auto* comparing = std::get_if<PairingWindow::Comparing>(&state)) {
        ComparingShown pictures;
        // If the code yields no pictures, the list stays empty and the comparing view is still
        // published.
        if (const auto four = SafetyCode::shown(comparing->code))
            for (const auto picture : *four) pictures.pictures.emplace_back(picture);
        shown = std::move(pictures);
    } else if (const auto* ended = std::get_if<PairingWindow::Ended>(&state)) {
        shown = EndedShown{ended->ending};
    } else if (std::holds_alternative<PairingWindow::Working>(state)) {
        shown = PairingWindow::Working{};
    } else if (std::holds_alternative<PairingWindow::Confirmed>(state)) {
        shown = PairingWindow::Confirmed{};
    } else if (std::holds_alternative<PairingWindow::Paired>(state)) {
        shown = PairingWindow::Paired{};
    }
    // Must be worked out before shown_ is overwritten, or the old and new values would always be
    // equal.
    const bool rewritten = !(shown == shown_);
    shown_ = shown;
    armed_ = window_.armed();
    interference_ = window_.interference();
    const bool closing = std::holds_alternative<PairingWindow::Idle>(shown) ||
                         std::holds_alternative<EndedShown>(shown) ||
                         std::holds_alternative<PairingWindow::Paired>(shown);
    // Only a change to a closing value reaches pairSwitch_. Publishing the same Ended twice tells
    // it once, while Ended followed by Idle tells it twice. The first screen value is Idle, so
    // publishing Idle at the outset does nothing here.
    if (rewritten && closing) {
        const bool paired = std::holds_alternative<PairingWindow::Paired>(shown);
        if (pairSwitch_.ended(paired)) core_.turnMultiplayer(false);
    }
}

// Empty both when there is no key store and when the identity can't be loaded or made; only the
// second case is logged.
std::optional<Identity> TogetherPairing::loadIdentity() {
    if (!core_.keys()) return std::nullopt;
    auto made = IdentityStore::loadOrCreate(*core_.keys());
    if (!made.ok()) {
        Log::problem(Log::Category::together, "the identity could not be made");
        return std::nullopt;
    }
    return std::move(*made);
}

// Every early return marks this attempt as failed in window_ without publishing; apply(), which
// called this, does that at its end.
void TogetherPairing::postInvite(std::int64_t attempt) {
    const std::int64_t t = core_.host().wallSeconds();
    const auto identity = loadIdentity();
    if (!identity) return window_.failed(attempt);
    // The signature covers the same sk and t that go into the request below, so t is read once and
    // used for both. It is wall time, because the host's now() is no calendar time.
    const auto signature = identity->sign(Wire::inviteLayout(identity->sk(), static_cast<std::uint64_t>(t)));
    if (!signature) return window_.failed(attempt);
    const auto body =
        RelayMessage::request("invite", {{"v", std::int64_t{1}}, {"sk", identity->sk()}, {"t", t}, {"sig", *signature}});
    if (!body) return window_.failed(attempt);
    const std::weak_ptr<bool> alive = core_.alive();
    // The answer may come after the controller is gone, so `this` is not touched until the weak
    // flag has been checked. The identity is copied into the callback because the local one ends
    // with this method.
    core_.host().post("invite", *body, [this, alive, attempt, id = *identity](TogetherHost::Answer answer) {
        const auto held = alive.lock();
        if (!held || !*held) return;
        TogetherCore::Batch batch(core_);
        // Stays empty unless the status is 200. The window then gets the status with no code, room
        // or token, and decides what the failure means.
        std::optional<RelayMessage::Fields> fields;
        if (answer.status == 200) fields = RelayMessage::response("invite", answer.body);
        const auto r = core_.host().randomBytes(32);
        apply(window_.inviteAnswered(attempt, answer.status, textField(fields, "code"), bytesField(fields, "room"),
                                     bytesField(fields, "token"), id, r));
    });
}

// The redeem request carries no signature. The identity is needed only when the answer comes, but
// it is loaded before posting so that the code isn't sent when there is no identity to go on with.
void TogetherPairing::postRedeem(const std::string& code, std::int64_t attempt) {
    const auto body = RelayMessage::request("redeem", {{"v", std::int64_t{1}}, {"code", code}});
    if (!body) return window_.failed(attempt);
    const auto identity = loadIdentity();
    if (!identity) return window_.failed(attempt);
    const std::weak_ptr<bool> alive = core_.alive();
    core_.host().post("redeem", *body, [this, alive, attempt, id = *identity](TogetherHost::Answer answer) {
        const auto held = alive.lock();
        if (!held || !*held) return;
        TogetherCore::Batch batch(core_);
        std::optional<RelayMessage::Fields> fields;
        if (answer.status == 200) fields = RelayMessage::response("redeem", answer.body);
        const auto r = core_.host().randomBytes(32);
        apply(window_.redeemAnswered(attempt, answer.status, bytesField(fields, "room"), bytesField(fields, "token"),
                                     id, r));
    });
}

// Without a folder, or when the existing pair file can't be read, nothing is written, so an
// unreadable file is not overwritten. Both cases count as not saved.
void TogetherPairing::savePair(const PairRecord& record) {
    bool saved = false;
    const auto& folder = core_.folder();
    if (folder && !core_.pairFileUnreadable()) {
        saved = PairFile::save(record, *folder).ok();
        if (!saved) Log::problem(Log::Category::storage, "the pairing was not saved");
    }
    // The window learns the outcome either way, and before the core hears of a new pair, so
    // pairSaved() runs with the window already up to date.
    window_.saved(saved);
    if (saved) core_.pairSaved();
}

} // namespace pelorix
