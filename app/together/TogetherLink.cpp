#include "together/TogetherLink.h"

#include "together/Together.h"

#include <algorithm>

namespace pelorix {

TogetherLink::TogetherLink(Together& owner)
    : owner_(owner), startedAt_(owner.host_.now()), filter_(startedAt_) {}

// ---------------------------------------------------------------------------------------------
// What the computer says of the user

void TogetherLink::setInputs(const PresenceInputs& inputs) {
    Together::Batch batch(owner_);
    if (inputs == base_) return;
    base_ = inputs;
    owner_.pub_.petAsleep = inputs.petAsleep;
    owner_.refresh();
}

void TogetherLink::willSleep() {
    Together::Batch batch(owner_);
    asleep_ = true;
    owner_.refresh();
}

void TogetherLink::didWake() {
    Together::Batch batch(owner_);
    asleep_ = false;
    distrust();
    owner_.refresh();
}

void TogetherLink::sessionResigned() {
    Together::Batch batch(owner_);
    locked_ = true;
    owner_.refresh();
}

void TogetherLink::sessionBecameActive() {
    Together::Batch batch(owner_);
    locked_ = false;
    distrust();
    owner_.refresh();
}

void TogetherLink::screenLocked(bool locked) {
    Together::Batch batch(owner_);
    screenLocked_ = locked;
    owner_.refresh();
}

void TogetherLink::distrust() {
    const std::int64_t now = owner_.host_.now();
    if (client_) client_->wake(now);
    owner_.noticeSender_.soon(now);
}

void TogetherLink::networkChanged() {
    Together::Batch batch(owner_);
    const std::int64_t now = owner_.host_.now();
    if (client_) client_->networkChanged(now);
    owner_.noticeSender_.soon(now);
    owner_.refresh();
}

// ---------------------------------------------------------------------------------------------
// Presence and the pair link

PresenceInputs TogetherLink::inputs() const {
    PresenceInputs in = base_;
    in.paired = owner_.pub_.paired;
    in.locked = locked_ || screenLocked_;
    in.macAsleep = asleep_;
    return in;
}

void TogetherLink::follow(std::int64_t now) {
    const auto decision = policy_.decide(inputs(), now);
    const auto* connected = std::get_if<PresencePolicy::Connected>(&decision);
    const bool here = connected && connected->status == PresencePolicy::Status::here;
    if (!here && !std::holds_alternative<TogetherMode::Off>(owner_.session_.mode().phase())) owner_.session_.end();
    if (!connected) {
        disconnect();
    } else {
        if (!client_) openPair(now);
        if (!sentStatus_ || *sentStatus_ != connected->status) sendStatus(connected->status, now);
    }
}

void TogetherLink::tick(std::int64_t now) {
    if (client_) handle(client_->tick(now));
}

std::optional<std::int64_t> TogetherLink::nextWake() const {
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

void TogetherLink::close() {
    if (client_) {
        client_->stop();
        client_.reset();
    }
    owner_.host_.closePairSocket();
    sentStatus_.reset();
}

void TogetherLink::openPair(std::int64_t now) {
    const auto& folder = owner_.folder_;
    const SecretStore* keys = owner_.keys_;
    if (!owner_.relay() || owner_.pub_.needsUpdate || !folder || !keys) return;
    const auto loaded = PairFile::load(*folder);
    if (!loaded.ok() || !loaded->has_value()) return;
    auto identity = IdentityStore::load(*keys);
    if (!identity) return;
    TogetherHost& host = owner_.host_;
    const std::weak_ptr<bool> alive = owner_.alive_;
    client_.emplace(host.pairSocket(), PairChannel(**loaded, std::move(*identity)), filter_,
                    [&host, alive] { return alive.lock() && *alive.lock() ? host.random() : 0.5; },
                    [&host, alive](std::size_t n) {
                        return alive.lock() && *alive.lock() ? host.randomBytes(n) : std::vector<std::uint8_t>(n, 0);
                    });
    client_->socketLost = [this, alive] {
        const auto held = alive.lock();
        if (!held || !*held) return;
        Together::Batch batch(owner_);
        lostPartner();
        owner_.schedule();
    };
    sentStatus_.reset();
    client_->start(now);
}

void TogetherLink::opened() {
    Together::Batch batch(owner_);
    if (!client_) return;
    client_->opened(owner_.host_.now());
    owner_.schedule();
}

void TogetherLink::text(const std::string& text) {
    Together::Batch batch(owner_);
    if (!client_) return;
    handle(client_->received(text, owner_.host_.now()));
}

void TogetherLink::frame(const std::vector<std::uint8_t>& frame) {
    Together::Batch batch(owner_);
    if (!client_) return;
    handle(client_->receivedFrame(frame, owner_.host_.now()));
}

void TogetherLink::pong() {
    Together::Batch batch(owner_);
    if (!client_) return;
    client_->pong(owner_.host_.now());
    owner_.schedule();
}

void TogetherLink::closed() {
    Together::Batch batch(owner_);
    if (client_) client_->closed(owner_.host_.now());
    lostPartner();
    owner_.schedule();
}

void TogetherLink::sendStatus(PresencePolicy::Status status, std::int64_t now) {
    if (!client_) return;
    if (client_->sendActed("status", {{"s", std::string(rawValue(status))}}, now)) sentStatus_ = status;
}

void TogetherLink::lostPartner() {
    presence_.disconnected();
    showPartner();
    owner_.gifts_.linkLost();
}

void TogetherLink::forgetPresence() { presence_ = PartnerPresence{}; }

bool TogetherLink::canSend() const {
    return client_ && client_->state().kind == RelayClient::State::Kind::open && client_->isSecure() &&
           owner_.pub_.partner == PartnerPresence::Shown::here;
}

std::optional<std::string> TogetherLink::sendActed(const std::string& t, std::map<std::string, JSONText::Value> fields,
                                                   std::int64_t at) {
    if (!client_) return std::nullopt;
    return client_->sendActed(t, std::move(fields), at);
}

// ---------------------------------------------------------------------------------------------
// What arrives over the link

void TogetherLink::handle(const RelayClient::Events& events) {
    Together::Batch batch(owner_);
    const std::int64_t now = owner_.host_.now();
    for (const auto& event : events) {
        presence_.apply(event);
        if (std::holds_alternative<PairChannel::Ready>(event)) {
            owner_.gifts_.ready();
        } else if (const auto* message = std::get_if<PairChannel::Message>(&event)) {
            owner_.received(message->message, now);
        } else if (std::holds_alternative<PairChannel::PartnerUnpaired>(event)) {
            owner_.partnerEnded();
        } else if (const auto* refused = std::get_if<PairChannel::Refused>(&event)) {
            owner_.gifts_.refused(*refused);
        } else if (const auto* kept = std::get_if<PairChannel::Kept>(&event)) {
            owner_.gifts_.arrived(kept->id, kept->message, kept->ephemeral);
        } else if (const auto* done = std::get_if<PairChannel::Posted>(&event)) {
            owner_.gifts_.posted(done->id);
        } else if (std::holds_alternative<PairChannel::Secure>(event)) {
            greet(now);
        } else if (std::holds_alternative<PairChannel::VersionUnsupported>(event)) {
            owner_.pub_.needsUpdate = true;
        }
    }
    showPartner();
    owner_.schedule();
}

void TogetherLink::greet(std::int64_t now) {
    sentStatus_.reset();
    const auto decision = policy_.decide(inputs(), now);
    if (const auto* connected = std::get_if<PresencePolicy::Connected>(&decision); connected && client_) {
        if (client_->sendActed("status", {{"s", std::string(rawValue(connected->status))}}, now))
            sentStatus_ = connected->status;
    }
    if (client_) {
        const auto card = owner_.mine ? owner_.mine() : PartnerCard::Mine{};
        (void)client_->sendActed("card", PartnerCard::fields(card), now);
    }
}

void TogetherLink::showPartner() {
    auto& pub = owner_.pub_;
    pub.partner = presence_.shown();
    pub.mark.shown = pub.paired ? std::optional<PartnerPresence::Shown>(pub.partner) : std::nullopt;
    if (pub.partner != PartnerPresence::Shown::here) {
        // Not connected to the relay at all: the friend may well still be there, only this side's
        // link is away (a relay outage or the network), and the line says so instead of "left".
        const bool linkAway = pub.partner == PartnerPresence::Shown::unknown;
        owner_.session_.partnerGone(linkAway ? TogetherMode::Note::linkLost : TogetherMode::Note::partnerLeft);
    } else if (pub.note == TogetherMode::Note::partnerLeft || pub.note == TogetherMode::Note::linkLost) {
        // The friend is back: that they left, or that the link was away, is no longer true, and the
        // line must not say so.
        pub.note.reset();
    }
}

} // namespace pelorix
