/*
 * Keeps the relay client open or closed as the presence policy decides, and spreads what arrives
 * over it. Changes on the computer are stored in fields and followed by a refresh; follow() then
 * puts them together for the policy and opens, closes or sends a status. Messages and ticks go
 * through the client, and the events it returns pass through handle(), which updates presence_
 * before any other piece acts. showPartner() turns presence_ into what the screens and the session
 * see. sentStatus_ remembers the status the link last accepted.
 */
#include "together/TogetherLink.h"

#include "together/GiftsAndLetters.h"
#include "together/TogetherSession.h"

#include "pairing/PairStore.h"

#include <algorithm>

namespace pelorix {

// startedAt_ must stay declared before filter_, since members are initialised in declaration order
// and filter_ is built from it. The core's host is asked for the time here, so it must already be
// available.
TogetherLink::TogetherLink(TogetherCore& core, TogetherSession& session, GiftsAndLetters& gifts)
    : core_(core), session_(session), gifts_(gifts), startedAt_(core.host().now()), filter_(startedAt_) {}

// ---------------------------------------------------------------------------------------------
// What the computer says of the user

void TogetherLink::setInputs(const PresenceInputs& inputs) {
    TogetherCore::Batch batch(core_);
    if (inputs == base_) return;
    base_ = inputs;
    core_.refresh();
}

void TogetherLink::willSleep() {
    TogetherCore::Batch batch(core_);
    asleep_ = true;
    core_.refresh();
}

void TogetherLink::didWake() {
    TogetherCore::Batch batch(core_);
    asleep_ = false;
    // An existing client hears of the wake before the refresh, which may close it or open a new
    // one.
    distrust();
    core_.refresh();
}

void TogetherLink::sessionResigned() {
    TogetherCore::Batch batch(core_);
    locked_ = true;
    core_.refresh();
}

void TogetherLink::sessionBecameActive() {
    TogetherCore::Batch batch(core_);
    locked_ = false;
    distrust();
    core_.refresh();
}

void TogetherLink::screenLocked(bool locked) {
    TogetherCore::Batch batch(core_);
    // Kept apart from locked_, so unlocking the screen does not undo a resigned session, nor the
    // other way round.
    screenLocked_ = locked;
    core_.refresh();
}

void TogetherLink::distrust() {
    const std::int64_t now = core_.host().now();
    if (client_) client_->wake(now);
    core_.noticesSoon(now);
}

void TogetherLink::networkChanged() {
    TogetherCore::Batch batch(core_);
    const std::int64_t now = core_.host().now();
    if (client_) client_->networkChanged(now);
    core_.noticesSoon(now);
    core_.refresh();
}

// ---------------------------------------------------------------------------------------------
// Presence and the pair link

PresenceInputs TogetherLink::inputs() const {
    // These three fields overwrite whatever setInputs() was given for them. With locked_ false and
    // screenLocked_ true, the policy sees locked as true.
    PresenceInputs in = base_;
    in.paired = core_.paired();
    in.locked = locked_ || screenLocked_;
    in.macAsleep = asleep_;
    return in;
}

void TogetherLink::follow(std::int64_t now) {
    const auto decision = policy_.decide(inputs(), now);
    const auto* connected = std::get_if<PresencePolicy::Connected>(&decision);
    const bool here = connected && connected->status == PresencePolicy::Status::here;
    // A status other than here ends Together mode even if the link stays open. This comes before
    // disconnect(), while the client still exists.
    if (!here && !std::holds_alternative<TogetherMode::Off>(session_.mode().phase())) session_.end();
    if (!connected) {
        disconnect();
    } else {
        if (!client_) openPair(now);
        // openPair() may leave no client, and a send may be refused; sentStatus_ then stays empty
        // and the next follow() tries again.
        if (!sentStatus_ || *sentStatus_ != connected->status) sendStatus(connected->status, now);
    }
}

void TogetherLink::tick(std::int64_t now) {
    if (client_) handle(client_->tick(now));
}

std::optional<std::int64_t> TogetherLink::nextWake() const {
    // The earlier of the two waits wins: 5000 from the policy and 3000 from the client give 3000.
    // If one is absent the other is used.
    const auto policy = policy_.nextWake();
    const auto link = client_ ? client_->nextWake() : std::nullopt;
    if (!policy) return link;
    if (!link) return policy;
    return std::min(*policy, *link);
}

void TogetherLink::disconnect() {
    close();
    lostPartner();
}

// Destroys the client, so pointers taken from client() end here. Clearing sentStatus_ makes the
// next link send the status afresh, even if it has not changed.
void TogetherLink::close() {
    if (client_) {
        client_->stop();
        client_.reset();
    }
    core_.host().closePairSocket();
    sentStatus_.reset();
}

void TogetherLink::openPair(std::int64_t now) {
    const auto& folder = core_.folder();
    const SecretStore* keys = core_.keys();
    // Each missing condition leaves the link closed without an error; a later follow() finds no
    // client and tries again.
    if (!core_.relay() || core_.needsUpdate() || !folder || !keys) return;
    const auto loaded = PairFile::load(*folder);
    // Loading can fail, or succeed and find no pair; neither opens a link.
    if (!loaded.ok() || !loaded->has_value()) return;
    auto identity = IdentityStore::load(*keys);
    if (!identity) return;
    TogetherHost& host = core_.host();
    const std::weak_ptr<bool> alive = core_.alive();
    // Both callbacks capture the host by reference, so they ask alive first and touch it only
    // while the controller lives.
    client_.emplace(host.pairSocket(), PairChannel(**loaded, std::move(*identity)), filter_,
                    [&host, alive] { return alive.lock() && *alive.lock() ? host.random() : 0.5; },
                    [&host, alive](std::size_t n) {
                        return alive.lock() && *alive.lock() ? host.randomBytes(n) : std::vector<std::uint8_t>(n, 0);
                    });
    // Set before start(), so a loss during the start is heard. The client stays in place, and the
    // timer is set for its next wake.
    client_->socketLost = [this, alive] {
        const auto held = alive.lock();
        if (!held || !*held) return;
        TogetherCore::Batch batch(core_);
        lostPartner();
        core_.schedule();
    };
    sentStatus_.reset();
    client_->start(now);
}

void TogetherLink::opened() {
    TogetherCore::Batch batch(core_);
    if (!client_) return;
    client_->opened(core_.host().now());
    core_.schedule();
}

void TogetherLink::text(const std::string& text) {
    TogetherCore::Batch batch(core_);
    if (!client_) return;
    // No schedule() is needed here, as handle() ends with it.
    handle(client_->received(text, core_.host().now()));
}

void TogetherLink::frame(const std::vector<std::uint8_t>& frame) {
    TogetherCore::Batch batch(core_);
    if (!client_) return;
    handle(client_->receivedFrame(frame, core_.host().now()));
}

void TogetherLink::pong() {
    TogetherCore::Batch batch(core_);
    if (!client_) return;
    client_->pong(core_.host().now());
    core_.schedule();
}

void TogetherLink::closed() {
    TogetherCore::Batch batch(core_);
    if (client_) client_->closed(core_.host().now());
    // Runs even without a client, so the friend's presence never outlasts the socket.
    lostPartner();
    core_.schedule();
}

void TogetherLink::sendStatus(PresencePolicy::Status status, std::int64_t now) {
    if (!client_) return;
    // Recorded only when the client returned an id, so a refused status is sent again by the next
    // follow().
    if (client_->sendActed("status", {{"s", std::string(rawValue(status))}}, now)) sentStatus_ = status;
}

void TogetherLink::lostPartner() {
    // Must come before showPartner(), which reads presence_.
    presence_.disconnected();
    showPartner();
    gifts_.linkLost();
}

// partner_ and markShown_ keep their old values until showPartner() runs.
void TogetherLink::forgetPresence() { presence_ = PartnerPresence{}; }

// Reads partner_, the presence last shown, not presence_. While handle() goes through its events,
// this still answers by the state before them, unless a piece calls showPartner() meanwhile.
bool TogetherLink::canSend() const {
    return client_ && client_->state().kind == RelayClient::State::Kind::open && client_->isSecure() &&
           partner_ == PartnerPresence::Shown::here;
}

std::optional<std::string> TogetherLink::sendActed(const std::string& t, std::map<std::string, JSONText::Value> fields,
                                                   std::int64_t at) {
    if (!client_) return std::nullopt;
    return client_->sendActed(t, std::move(fields), at);
}

// ---------------------------------------------------------------------------------------------
// What arrives over the link

void TogetherLink::handle(const RelayClient::Events& events) {
    TogetherCore::Batch batch(core_);
    const std::int64_t now = core_.host().now();
    for (const auto& event : events) {
        presence_.apply(event);
        if (std::holds_alternative<PairChannel::Ready>(event)) {
            gifts_.ready();
        } else if (const auto* message = std::get_if<PairChannel::Message>(&event)) {
            core_.received(message->message, now);
        } else if (std::holds_alternative<PairChannel::PartnerUnpaired>(event)) {
            core_.partnerEnded();
        } else if (const auto* refused = std::get_if<PairChannel::Refused>(&event)) {
            gifts_.refused(*refused);
        } else if (const auto* kept = std::get_if<PairChannel::Kept>(&event)) {
            gifts_.arrived(kept->id, kept->message, kept->ephemeral);
        } else if (const auto* done = std::get_if<PairChannel::Posted>(&event)) {
            gifts_.posted(done->id);
        } else if (std::holds_alternative<PairChannel::Secure>(event)) {
            greet(now);
        } else if (std::holds_alternative<PairChannel::VersionUnsupported>(event)) {
            core_.mustUpdate();
        }
    }
    // Told once after the loop, so the session sees the state the last event left.
    showPartner();
    core_.schedule();
}

void TogetherLink::greet(std::int64_t now) {
    // A newly secure channel gets the status again even if unchanged. Clearing first means that a
    // failed send is retried by follow().
    sentStatus_.reset();
    const auto decision = policy_.decide(inputs(), now);
    if (const auto* connected = std::get_if<PresencePolicy::Connected>(&decision); connected && client_) {
        if (client_->sendActed("status", {{"s", std::string(rawValue(connected->status))}}, now))
            sentStatus_ = connected->status;
    }
    // Tested apart from the policy's decision: the card goes out even when no status did. Its
    // result is dropped, so a card that failed waits for the next secure channel.
    if (client_) {
        const auto card = core_.myCard();
        (void)client_->sendActed("card", PartnerCard::fields(card), now);
    }
}

void TogetherLink::showPartner() {
    partner_ = presence_.shown();
    // Unpaired, the mark shows nothing, while partner_ still holds a value.
    markShown_ = core_.paired() ? std::optional<PartnerPresence::Shown>(partner_) : std::nullopt;
    if (partner_ != PartnerPresence::Shown::here) {
        // Not connected to the relay at all: the friend may well still be there, only this side's
        // link is away (a relay outage or the network), and the line says so instead of "left".
        const bool linkAway = partner_ == PartnerPresence::Shown::unknown;
        // Either call to the session is made on each pass, also when the presence did not change.
        session_.partnerGone(linkAway ? TogetherMode::Note::linkLost : TogetherMode::Note::partnerLeft);
    } else {
        session_.partnerBack();
    }
}

} // namespace pelorix
