/*
 * Keeps one pair's relay connection going and moves messages over it. The state runs from stopped
 * through connecting to open, and from a lost connection to waiting, which tick or wake ends by
 * opening again. What arrives passes through channel_; perform sends its answers and handle sorts
 * its events, giving messages to intake. Acted messages go on to judge, but wait in held_ while a
 * ping and pong measure the partner's clock. The caller supplies the time, and should call tick
 * when nextWake says.
 */
#include "pairing/RelayClient.h"

#include "pairing/PartnerCatalog.h"
#include "pairing/RelayCatalog.h"

namespace pelorix {

namespace {

bool isActedType(std::string_view t) {
    const auto& kinds = PartnerCatalog::messages();
    const auto found = kinds.find(t);
    return found != kinds.end() && found->second.acted;
}

constexpr std::int64_t pingIds = std::int64_t{1} << 32;

} // namespace

RelayClient::RelayClient(RelayTransport& transport, PairChannel channel, ActedFilter& filter, Random random,
                         RandomBytes randomBytes)
    : channel_(std::move(channel)), transport_(transport), random_(std::move(random)),
      randomBytes_(std::move(randomBytes)), filter_(filter) {
    const auto run = randomBytes_ ? randomBytes_(8) : std::vector<std::uint8_t>{};
    numbering_ = Numbering::make(run);
}

void RelayClient::openPath() {
    // opened() ignores a call in any other state, so connecting must be set before the transport
    // is asked to open.
    state_ = {State::Kind::connecting, 0};
    transport_.open(RelayCatalog::pairPath(channel_.record().pair));
}

void RelayClient::start(std::int64_t) {
    // Only a stopped client starts. Ended and needsUpdate have no way out, since openPath is
    // otherwise reached only from waiting.
    if (state_.kind == State::Kind::stopped) openPath();
}

void RelayClient::stop() {
    switch (state_.kind) {
    case State::Kind::connecting:
    case State::Kind::open:
        transport_.close();
        state_ = {State::Kind::stopped, 0};
        channel_.reset();
        break;
    case State::Kind::waiting:
        state_ = {State::Kind::stopped, 0};
        break;
    default:
        break;
    }
}

void RelayClient::wake(std::int64_t at) {
    if (state_.kind == State::Kind::waiting)
        openPath();
    else if (isOpen() && liveness_.distrust(at) == Liveness::Due::ping)
        transport_.ping();
}

RelayClient::Events RelayClient::tick(std::int64_t at) {
    Events answer;
    if (state_.kind == State::Kind::waiting && at >= state_.due) {
        openPath();
        return answer;
    }
    if (!isOpen()) return answer;
    // A probe that stays unanswered beyond any round trip the clock would take frees the held
    // messages; they are then judged by the offset we have.
    if (holding_ && pingSent_ && at - pingSent_->second > ClockOffset::maxRoundTripMs) release(at, answer);
    switch (liveness_.tick(at)) {
    case Liveness::Due::ping:
        transport_.ping();
        break;
    case Liveness::Due::dead:
        giveUp(at);
        break;
    case Liveness::Due::nothing:
        break;
    }
    return answer;
}

std::optional<std::int64_t> RelayClient::nextWake() const {
    if (state_.kind == State::Kind::waiting) return state_.due;
    if (!isOpen()) return std::nullopt;
    std::int64_t next = liveness_.nextCheck();
    // tick releases only when more than maxRoundTripMs has passed, so a wake at exactly the limit
    // would do nothing; the added 1 takes it past.
    if (holding_ && pingSent_) next = std::min(next, pingSent_->second + ClockOffset::maxRoundTripMs + 1);
    return next;
}

void RelayClient::giveUp(std::int64_t at) {
    transport_.close();
    // Called directly so that the retry is scheduled whether or not the transport reports its own
    // close; a second closed() finds the state waiting and does nothing.
    closed(at);
    socketLost();
}

void RelayClient::opened(std::int64_t at) {
    if (state_.kind != State::Kind::connecting) return;
    state_ = {State::Kind::open, 0};
    backoff_.connected(at);
    liveness_ = Liveness(at);
    invalidCount_ = 0;
    channel_.reset();
    holding_ = false;
    held_.clear();
}

void RelayClient::closed(std::int64_t at) {
    if (state_.kind != State::Kind::connecting && !isOpen()) return;
    backoff_.disconnected(at);
    channel_.reset();
    holding_ = false;
    held_.clear();
    const std::int64_t delay = backoff_.next(random_ ? random_() : 1.0, retryMs_);
    state_ = {State::Kind::waiting, at + delay};
    // The wait asked for by a refusal is used for this one reconnect and is not carried over to
    // later ones.
    retryMs_ = 0;
}

void RelayClient::pong(std::int64_t at) {
    if (isOpen()) liveness_.heard(at);
}

RelayClient::Events RelayClient::received(std::string_view text, std::int64_t at) {
    if (!isOpen()) return {};
    liveness_.heard(at);
    const auto ephemeral = randomBytes_(32);
    return perform(channel_.received(text, ephemeral), at);
}

RelayClient::Events RelayClient::receivedFrame(std::span<const std::uint8_t> frame, std::int64_t at) {
    if (!isOpen()) return {};
    liveness_.heard(at);
    const auto ephemeral = randomBytes_(32);
    return perform(channel_.receivedFrame(frame, ephemeral), at);
}

RelayClient::Events RelayClient::perform(PairChannel::Outputs outputs, std::int64_t at) {
    Events answer;
    for (auto& output : outputs) {
        if (const auto* send = std::get_if<PairChannel::Send>(&output)) {
            // The state is asked again for each output because an earlier one in the same batch
            // may have closed the socket through handle.
            if (isOpen()) transport_.send(send->text);
        } else if (const auto* frame = std::get_if<PairChannel::SendFrame>(&output)) {
            if (isOpen()) transport_.send(frame->frame);
        } else {
            handle(std::move(std::get<Event>(output)), at, answer);
        }
    }
    return answer;
}

void RelayClient::handle(Event event, std::int64_t at, Events& answer) {
    if (auto* message = std::get_if<PairChannel::Message>(&event)) {
        intake(std::move(message->message), at, answer);
        return;
    }
    if (std::holds_alternative<PairChannel::Dropped>(event)) {
        ++invalidCount_;
        answer.push_back(std::move(event));
        // Reaching the limit is tolerated; the next drop closes the connection. Drops that judge
        // reports go straight into answer and are not counted here.
        if (invalidCount_ > invalidLimit && isOpen()) giveUp(at);
        return;
    }
    if (std::holds_alternative<PairChannel::PartnerUnpaired>(event)) {
        answer.push_back(std::move(event));
        transport_.close();
        state_ = {State::Kind::ended, 0};
        socketLost();
        return;
    }
    if (std::holds_alternative<PairChannel::VersionUnsupported>(event)) {
        answer.push_back(std::move(event));
        transport_.close();
        state_ = {State::Kind::needsUpdate, 0};
        socketLost();
        return;
    }
    if (const auto* refused = std::get_if<PairChannel::Refused>(&event)) {
        // Several refusals keep the longest wait, and each is capped at an hour: 7200 seconds
        // become 3600, stored as 3600000 ms.
        if (refused->retrySeconds)
            retryMs_ = std::max(retryMs_, std::min<std::int64_t>(*refused->retrySeconds, 3600) * 1000);
    } else if (std::holds_alternative<PairChannel::Secure>(event)) {
        secured(at);
    }
    answer.push_back(std::move(event));
}

void RelayClient::sealAndSend(const PartnerMessage& message) {
    if (auto frame = channel_.seal(message)) transport_.send(*frame);
}

void RelayClient::secured(std::int64_t at) {
    // The partner's clock is measured anew for every session: it may have restarted in between.
    holding_ = true;
    held_.clear();
    // Messages from the window go out again after every new session, under the numbers they were
    // made with, so that the receiver can recognise a copy that it already had.
    for (const auto& message : window_.resend(at))
        sealAndSend(message);
    // The probe just below is the first of the tries.
    clockTriesLeft_ = clockTries - 1;
    probe(at);
}

void RelayClient::probe(std::int64_t at) {
    // A fresh id for each probe lets intake ignore a late pong that belongs to an earlier one.
    pingId_ = (pingId_ + 1) % pingIds;
    pingSent_ = std::make_pair(pingId_, at);
    const auto ping = PartnerMessage::make("ping", {{"id", JSONText::Value{pingId_}}, {"at", JSONText::Value{at}}});
    if (ping) sealAndSend(*ping);
}

void RelayClient::release(std::int64_t at, Events& answer) {
    // pingSent_ is left alone, so a pong that arrives after a timed-out wait can still give clock_
    // a sample.
    holding_ = false;
    auto held = std::move(held_);
    held_.clear();
    for (const auto& message : held)
        judge(message, at, answer);
}

void RelayClient::judge(const PartnerMessage& message, std::int64_t at, Events& answer) {
    const auto n = message.string("n");
    const auto partnerAt = message.integer("at");
    if (!n || !partnerAt) return;
    // The partner's time is first moved onto the local clock. Duplicates are expected after a
    // resend and vanish silently; other refusals are reported as drops with the verdict's name.
    const auto verdict = filter_.check(*n, clock_.local(*partnerAt), at);
    if (verdict == ActedFilter::Verdict::act)
        answer.push_back(PairChannel::Message{message});
    else if (verdict != ActedFilter::Verdict::duplicate)
        answer.push_back(PairChannel::Dropped{"acted_" + std::string(rawValue(verdict))});
}

void RelayClient::intake(PartnerMessage message, std::int64_t at, Events& answer) {
    if (message.t() == "ping") {
        if (const auto id = message.integer("id")) {
            const auto pong =
                PartnerMessage::make("pong", {{"id", JSONText::Value{*id}}, {"at", JSONText::Value{at}}});
            if (pong) sealAndSend(*pong);
        }
        return;
    }
    if (message.t() == "pong") {
        const auto id = message.integer("id");
        const auto partnerAt = message.integer("at");
        if (!pingSent_ || !id || *id != pingSent_->first || !partnerAt) return;
        const std::int64_t sentAt = pingSent_->second;
        pingSent_.reset();
        // A rejected sample leads to another probe while tries remain. When none are left, the
        // held messages are released with the offset as it stands rather than kept waiting.
        if (clock_.sample(sentAt, *partnerAt, at)) {
            if (holding_) release(at, answer);
        } else if (clockTriesLeft_ > 0) {
            --clockTriesLeft_;
            probe(at);
        } else if (holding_) {
            release(at, answer);
        }
        return;
    }
    if (message.isActed()) {
        if (!message.string("n") || !message.integer("at")) return;
        if (holding_) {
            // Full: the oldest goes on by the offset we have rather than being lost.
            if (held_.size() >= heldMax) {
                judge(held_.front(), at, answer);
                held_.erase(held_.begin());
            }
            held_.push_back(std::move(message));
            return;
        }
        judge(message, at, answer);
        return;
    }
    // Other messages are not judged by time and are never held, so they can overtake acted ones
    // still waiting in held_.
    answer.push_back(PairChannel::Message{std::move(message)});
}

std::optional<std::string> RelayClient::sendActed(const std::string& t, std::map<std::string, JSONText::Value> fields,
                                                  std::int64_t at) {
    const bool acted = isActedType(t);
    std::string number;
    if (acted) {
        if (!numbering_) return std::nullopt;
        auto next = numbering_->next();
        if (!next) return std::nullopt;
        number = *next;
        // These overwrite any n and at that the caller supplied.
        fields["n"] = number;
        fields["at"] = at;
    }
    const auto message = PartnerMessage::make(t, std::move(fields));
    if (!message) return std::nullopt;
    if (acted) {
        // Recorded even while the connection is down, so that secured() can resend it later; the
        // number returned does not mean that the message has left.
        window_.record(*message, at);
        if (isOpen() && liveness_.personActed(at) == Liveness::Due::ping) transport_.ping();
    }
    sealAndSend(*message);
    // For a kind that is not acted the number is an empty string.
    return number;
}

void RelayClient::personActed(std::int64_t at) {
    if (isOpen() && liveness_.personActed(at) == Liveness::Due::ping) transport_.ping();
}

std::optional<std::pair<std::string, std::string>> RelayClient::seal(const std::string& kept,
                                                                     std::map<std::string, JSONText::Value> fields) {
    if (!keepsItems()) return std::nullopt;
    const auto message = PartnerMessage::make(kept, std::move(fields));
    if (!message) return std::nullopt;
    // Nothing is sent here; sending is left to post().
    return channel_.post(*message, randomBytes_(32));
}

bool RelayClient::post(const std::string& text) {
    if (!keepsItems()) return false;
    transport_.send(text);
    return true;
}

void RelayClient::got(std::string_view id) {
    if (!isOpen()) return;
    if (const auto text = channel_.got(id)) transport_.send(*text);
}

bool RelayClient::unpair(std::uint64_t atSeconds) {
    if (!isOpen()) return false;
    const auto text = channel_.unpair(atSeconds);
    if (!text) return false;
    transport_.send(*text);
    // The transport is not closed here, but the ended state makes received() ignore what still
    // arrives and keeps closed() from scheduling a retry.
    state_ = {State::Kind::ended, 0};
    return true;
}

} // namespace pelorix
