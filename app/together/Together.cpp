#include "together/Together.h"

#include <algorithm>

namespace pelorix {

namespace {

constexpr std::int64_t shortestDelayMs = 50;

} // namespace

Together::Together(TogetherHost& host)
    : host_(host), startedAt_(host.now()), filter_(startedAt_) {}

Together::~Together() { *alive_ = false; }

// ---------------------------------------------------------------------------------------------
// State and lifecycle

void Together::attach(std::filesystem::path folder, const SecretStore* keys) {
    Batch batch(*this);
    folder_ = std::move(folder);
    keys_ = keys;
    pub_.paired = pairFileSays();
    pub_.noticesWaiting = static_cast<int>(NoticeFile::load(*folder_).size());
    gifts_.load(*folder_);
}

Together::Listening Together::listen(std::function<void()> heard) {
    auto held = std::make_shared<const std::function<void()>>(std::move(heard));
    listeners_.push_back(held);
    return held;
}

void Together::tellListeners() {
    std::erase_if(listeners_, [](const auto& listener) { return listener.expired(); });
    // A listener may start or stop listening while it is told: the ones listening now are told.
    const auto now = listeners_;
    for (const auto& listener : now)
        if (const auto heard = listener.lock()) (*heard)();
}

bool Together::pairFileSays() {
    if (!folder_) return false;
    const auto loaded = PairFile::load(*folder_);
    // A pair file that is there but cannot be read says nothing about the pairing: no link opens on
    // it and no new pairing is saved over it.
    pairFileUnreadable_ = !loaded.ok();
    return loaded.ok() && loaded->has_value();
}

void Together::start() {
    Batch batch(*this);
    if (started_) return;
    started_ = true;
    if (relay()) host_.watchNetwork();
    refresh();
}

void Together::setInputs(const PresenceInputs& inputs) {
    Batch batch(*this);
    if (inputs == base_) return;
    base_ = inputs;
    pub_.petAsleep = inputs.petAsleep;
    refresh();
}

void Together::willSleep() {
    Batch batch(*this);
    asleep_ = true;
    refresh();
}

void Together::didWake() {
    Batch batch(*this);
    asleep_ = false;
    distrust();
    refresh();
}

void Together::sessionResigned() {
    Batch batch(*this);
    locked_ = true;
    refresh();
}

void Together::sessionBecameActive() {
    Batch batch(*this);
    locked_ = false;
    distrust();
    refresh();
}

void Together::screenLocked(bool locked) {
    Batch batch(*this);
    screenLocked_ = locked;
    refresh();
}

void Together::distrust() {
    const std::int64_t now = host_.now();
    if (client_) client_->wake(now);
    noticeSender_.soon(now);
}

void Together::networkChanged() {
    Batch batch(*this);
    const std::int64_t now = host_.now();
    if (client_) client_->networkChanged(now);
    noticeSender_.soon(now);
    refresh();
}

void Together::schedule() {
    const std::int64_t now = host_.now();
    std::optional<std::int64_t> earliest;
    const auto consider = [&](std::optional<std::int64_t> at) {
        if (at && (!earliest || *at < *earliest)) earliest = at;
    };
    if (client_) consider(client_->nextWake());
    consider(policy_.nextWake());
    consider(session_.nextWake());
    consider(games_.nextWake());
    consider(gifts_.nextWake());
    if (pub_.noticesWaiting >= 1 && relay() && !noticeSender_.stopped() && !sendingNotice_)
        consider(noticeSender_.nextAt());
    if (!earliest) {
        armedDelay_.reset();
    } else {
        armedDelay_ = std::max(shortestDelayMs, *earliest - now);
    }
    host_.arm(armedDelay_);
}

void Together::tick() {
    Batch batch(*this);
    const std::int64_t now = host_.now();
    if (client_) handle(client_->tick(now));
    session_.tick(now);
    games_.tick(now);
    session_.tickTouches(now);
    gifts_.tick(now);
    refresh();
}

void Together::deleted() {
    Batch batch(*this);
    const std::int64_t now = host_.now();
    session_.end();
    pub_.card.reset();
    disconnect();
    pairing_.forget();
    pub_.paired = pairFileSays();
    gifts_.clear();
    presence_ = PartnerPresence{};
    showPartner();
    noticeSender_.soon(now);
    refresh();
}

// ---------------------------------------------------------------------------------------------
// Presence and the pair link

PresenceInputs Together::inputs() const {
    PresenceInputs in = base_;
    in.paired = pub_.paired;
    in.locked = locked_ || screenLocked_;
    in.macAsleep = asleep_;
    return in;
}

void Together::refresh() {
    Batch batch(*this);
    const std::int64_t now = host_.now();
    const auto decision = policy_.decide(inputs(), now);
    const auto* connected = std::get_if<PresencePolicy::Connected>(&decision);
    const bool here = connected && connected->status == PresencePolicy::Status::here;
    if (!here && !std::holds_alternative<TogetherMode::Off>(session_.mode().phase())) session_.end();
    if (!connected) {
        disconnect();
    } else {
        if (!client_) openPair(now);
        if (!sentStatus_ || *sentStatus_ != connected->status) sendStatus(connected->status, now);
    }
    sendNotices();
    schedule();
}

void Together::disconnect() {
    if (client_) {
        client_->stop();
        client_.reset();
    }
    host_.closePairSocket();
    sentStatus_.reset();
    lostPartner();
}

void Together::openPair(std::int64_t now) {
    if (!relay() || pub_.needsUpdate || !folder_ || !keys_) return;
    const auto loaded = PairFile::load(*folder_);
    if (!loaded.ok() || !loaded->has_value()) return;
    auto identity = IdentityStore::load(*keys_);
    if (!identity) return;
    const std::weak_ptr<bool> alive = alive_;
    client_.emplace(host_.pairSocket(), PairChannel(**loaded, std::move(*identity)), filter_,
                    [this, alive] { return alive.lock() && *alive.lock() ? host_.random() : 0.5; },
                    [this, alive](std::size_t n) {
                        return alive.lock() && *alive.lock() ? host_.randomBytes(n) : std::vector<std::uint8_t>(n, 0);
                    });
    client_->socketLost = [this, alive] {
        const auto held = alive.lock();
        if (!held || !*held) return;
        Batch batch(*this);
        lostPartner();
        schedule();
    };
    sentStatus_.reset();
    client_->start(now);
}

void Together::pairOpened() {
    Batch batch(*this);
    if (!client_) return;
    client_->opened(host_.now());
    schedule();
}

void Together::pairText(const std::string& text) {
    Batch batch(*this);
    if (!client_) return;
    handle(client_->received(text, host_.now()));
}

void Together::pairFrame(const std::vector<std::uint8_t>& frame) {
    Batch batch(*this);
    if (!client_) return;
    handle(client_->receivedFrame(frame, host_.now()));
}

void Together::pairPong() {
    Batch batch(*this);
    if (!client_) return;
    client_->pong(host_.now());
    schedule();
}

void Together::pairClosed() {
    Batch batch(*this);
    if (client_) client_->closed(host_.now());
    lostPartner();
    schedule();
}

void Together::sendStatus(PresencePolicy::Status status, std::int64_t now) {
    if (!client_) return;
    if (client_->sendActed("status", {{"s", std::string(rawValue(status))}}, now)) sentStatus_ = status;
}

void Together::lostPartner() {
    presence_.disconnected();
    showPartner();
    gifts_.linkLost();
}

void Together::partnerEnded() {
    if (client_) {
        client_->stop();
        client_.reset();
    }
    host_.closePairSocket();
    sentStatus_.reset();
    if (folder_) {
        if (!EndPairing::partnerEnded(*folder_).ok())
            Log::problem(Log::Category::storage, "the pairing file was not deleted");
        pub_.paired = pairFileSays();
    }
    presence_ = PartnerPresence{};
    showPartner();
    pub_.card.reset();
    pub_.outbox = Outbox{};
    Log::note(Log::Category::together, "the partner ended the pairing");
}

bool Together::canSend() const {
    return client_ && client_->state().kind == RelayClient::State::Kind::open && client_->isSecure() &&
           pub_.partner == PartnerPresence::Shown::here;
}

void Together::sendNotices() {
    if (!folder_) return;
    pub_.noticesWaiting = static_cast<int>(NoticeFile::load(*folder_).size());
    const std::int64_t now = host_.now();
    if (!relay() || sendingNotice_ || pub_.noticesWaiting < 1 || !noticeSender_.due(now)) return;
    const auto notices = NoticeFile::load(*folder_);
    if (notices.empty()) return;
    const UnpairNotice notice = notices.front();
    const auto body = notice.body();
    if (!body) return;
    sendingNotice_ = true;
    const std::weak_ptr<bool> alive = alive_;
    host_.post("unpair", *body, [this, alive, notice](TogetherHost::Answer answer) {
        const auto held = alive.lock();
        if (!held || !*held) return;
        noticeAnswered(notice, answer);
    });
}

void Together::noticeAnswered(const UnpairNotice& sent, const TogetherHost::Answer& answer) {
    Batch batch(*this);
    sendingNotice_ = false;
    const std::int64_t now = host_.now();
    switch (noticeSender_.answered(answer.status, answer.retrySeconds, host_.random(), now)) {
    case NoticeSender::Answer::done:
        if (folder_) {
            auto notices = NoticeFile::load(*folder_);
            std::erase(notices, sent);
            if (!NoticeFile::save(notices, *folder_).ok())
                Log::problem(Log::Category::storage, "the notices were not saved");
        }
        Log::note(Log::Category::together, "the relay has an unpair notice");
        break;
    case NoticeSender::Answer::retry:
        break;
    case NoticeSender::Answer::needsUpdate:
        pub_.needsUpdate = true;
        break;
    }
    sendNotices();
    schedule();
}

void Together::unpair() {
    Batch batch(*this);
    if (!folder_ || !keys_) return;
    session_.end();
    disconnect();
    const std::int64_t seconds = host_.wallSeconds();
    const auto ended = EndPairing::unpair(*folder_, *keys_, seconds);
    if (ended.ok()) {
        pub_.untold = false;
    } else if (std::holds_alternative<EndPairing::NoticeNotKept>(ended.problem())) {
        pub_.untold = true;
        Log::problem(Log::Category::together, "the unpair notice could not be signed or kept");
    } else {
        Log::problem(Log::Category::storage, "the pairing file was not deleted");
    }
    pub_.paired = pairFileSays();
    presence_ = PartnerPresence{};
    showPartner();
    pub_.card.reset();
    pub_.outbox = Outbox{};
    pub_.sentNote.reset();
    noticeSender_.soon(host_.now());
    Log::note(Log::Category::together, "unpaired on this computer");
    refresh();
}

// ---------------------------------------------------------------------------------------------
// Pairing

void Together::pairSaved() {
    pub_.paired = true;
    pub_.untold = false;
    presence_ = PartnerPresence{};
    gifts_.newPair();
    Log::note(Log::Category::together, "paired");
    refresh();
}

// ---------------------------------------------------------------------------------------------
// Together mode and the link's sends

std::optional<std::string> Together::sendActed(const std::string& t, std::map<std::string, JSONText::Value> fields,
                                               std::int64_t at) {
    if (!client_) return std::nullopt;
    return client_->sendActed(t, std::move(fields), at);
}

void Together::stageReady() {
    Batch batch(*this);
    if (session_.mode().isOn()) showCharacter(true);
    gifts_.showCarried();
    games_.showBall();
}

void Together::toStage(const std::optional<std::string>& text) {
    if (text && stage) stage(*text);
}

// ---------------------------------------------------------------------------------------------
// Touches on the own pet

void Together::petTouched(const std::string& gesture) {
    Batch batch(*this);
    if (gesture == "poke" && games_.caught()) return;
    static const std::vector<std::string> opening = {"poke", "pet", "scratch", "tickle"};
    if (std::find(opening.begin(), opening.end(), gesture) == opening.end()) return;
    gifts_.openCarried();
}

// ---------------------------------------------------------------------------------------------
// Partner messages in and the partner's figure

void Together::handle(const RelayClient::Events& events) {
    Batch batch(*this);
    const std::int64_t now = host_.now();
    for (const auto& event : events) {
        presence_.apply(event);
        if (std::holds_alternative<PairChannel::Ready>(event)) {
            gifts_.ready();
        } else if (const auto* message = std::get_if<PairChannel::Message>(&event)) {
            received(message->message, now);
        } else if (std::holds_alternative<PairChannel::PartnerUnpaired>(event)) {
            partnerEnded();
        } else if (const auto* refused = std::get_if<PairChannel::Refused>(&event)) {
            gifts_.refused(*refused);
        } else if (const auto* kept = std::get_if<PairChannel::Kept>(&event)) {
            gifts_.arrived(kept->id, kept->message, kept->ephemeral);
        } else if (const auto* done = std::get_if<PairChannel::Posted>(&event)) {
            gifts_.posted(done->id);
        } else if (std::holds_alternative<PairChannel::Secure>(event)) {
            greet(now);
        } else if (std::holds_alternative<PairChannel::VersionUnsupported>(event)) {
            pub_.needsUpdate = true;
        }
    }
    showPartner();
    schedule();
}

void Together::greet(std::int64_t now) {
    sentStatus_.reset();
    const auto decision = policy_.decide(inputs(), now);
    if (const auto* connected = std::get_if<PresencePolicy::Connected>(&decision); connected && client_) {
        if (client_->sendActed("status", {{"s", std::string(rawValue(connected->status))}}, now))
            sentStatus_ = connected->status;
    }
    if (client_) {
        const auto card = mine ? mine() : PartnerCard::Mine{};
        (void)client_->sendActed("card", PartnerCard::fields(card), now);
    }
}

void Together::received(const PartnerMessage& message, std::int64_t now) {
    const std::string& t = message.t();
    if (t == "card") {
        std::optional<std::pair<std::string, bool>> before;
        if (pub_.card) before = std::make_pair(pub_.card->character, pub_.card->known);
        pub_.card = PartnerCard::read(message);
        if (session_.mode().isOn()) {
            const bool same = before && pub_.card && before->first == pub_.card->character &&
                              before->second == pub_.card->known;
            if (!same) showCharacter(true);
        }
        return;
    }
    if (t.starts_with("game.") || t.starts_with("choice.") || t.starts_with("ball.")) {
        if (session_.mode().isOn()) games_.received(message, now);
        return;
    }
    session_.received(message, now);
}

void Together::showPartner() {
    pub_.partner = presence_.shown();
    pub_.mark.shown = pub_.paired ? std::optional<PartnerPresence::Shown>(pub_.partner) : std::nullopt;
    if (pub_.partner != PartnerPresence::Shown::here) {
        session_.partnerGone();
    } else if (pub_.note == TogetherMode::Note::partnerLeft) {
        // The friend is back: that they left is no longer true, and the line must not say so.
        pub_.note.reset();
    }
}

void Together::showCharacter(bool on) {
    figureShown_ = on;
    const std::string character = pub_.card ? pub_.card->character : std::string(Profile::defaultCharacter);
    const bool known = pub_.card ? pub_.card->known : true;
    toStage(ShellText::partner(on, character, known));
    if (partnerShownChanged) partnerShownChanged(on);
}

} // namespace pelorix
