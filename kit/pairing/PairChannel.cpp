/*
 * Drives one pair's connection: relay texts and partner frames go in, and a list of things to send
 * and events to report comes out. The path runs from a signed answer to the relay's challenge,
 * through admission by ready, to a handshake once the partner is present, and then to sealed
 * frames both ways. Kept posts need admission but no session, since each is sealed on its own. A
 * method that cannot use its input reports a Dropped event or returns nothing, and the caller
 * supplies the ephemeral key bytes.
 */
#include "pairing/PairChannel.h"

#include "pairing/FrameCodec.h"
#include "pairing/KeptSeal.h"
#include "pairing/PartnerCatalog.h"
#include "pairing/Wire.h"
#include "pairing/WireBytes.h"

namespace pelorix {

namespace {

using RelayCatalog::Channel;
using RelayCatalog::Sender;

// The first value refused: 9007199254740991 still passes, the largest integer that the JSON reader
// accepts as one.
constexpr std::uint64_t firstUnsafeSecond = 9007199254740992; // 2^53

PairChannel::Outputs droppedFor(std::string reason) {
    return {PairChannel::Event{PairChannel::Dropped{std::move(reason)}}};
}

PairChannel::Outputs eventOf(PairChannel::Event event) {
    return {std::move(event)};
}

void append(PairChannel::Outputs& out, PairChannel::Outputs more) {
    for (auto& output : more)
        out.push_back(std::move(output));
}

} // namespace

// Forgetting the admission matters as much as dropping the keys: challenge() answers only while
// the channel is not admitted.
void PairChannel::reset() {
    handshake_.reset();
    session_.reset();
    admitted_ = false;
    keeps_.reset();
}

PairChannel::Outputs PairChannel::received(std::string_view text, std::span<const std::uint8_t> ephemeral) {
    // Only texts that are valid from the relay on the pair channel get past this line, so the
    // branches below deal with known message types and their fields.
    const auto message = RelayMessage::decode(text, Sender::relay, Channel::pair);
    if (!message) return droppedFor("relay_message");
    const std::string& t = message->t();
    if (t == "challenge") return challenge(*message);
    if (t == "ready") {
        // A second ready is dropped, so it can neither change the keeping limit nor start another
        // handshake.
        if (admitted_) return droppedFor("ready");
        admitted_ = true;
        const auto keep = message->integer("keep");
        // Zero or a negative number counts as no keeping at all, and post() then refuses every
        // message.
        keeps_ = keep && *keep > 0 ? keep : std::nullopt;
        const bool here = message->boolean("here").value_or(false);
        Outputs out = eventOf(Ready{here});
        if (here) append(out, startHandshake(ephemeral));
        return out;
    }
    if (t == "peer") {
        if (!admitted_) return droppedFor("peer");
        // Any change in the partner's presence ends the current session, also when the partner is
        // reported as here again. Keys from before are useless to a partner who has started
        // afresh, and role b accepts a new opening only while it has no session.
        handshake_.reset();
        session_.reset();
        const bool here = message->boolean("here").value_or(false);
        Outputs out = eventOf(PartnerHere{here});
        if (here) append(out, startHandshake(ephemeral));
        return out;
    }
    if (t == "error") {
        const auto code = message->string("code");
        if (!code) return droppedFor("error");
        if (*code == "pair_unknown") return eventOf(CannotReach{});
        if (*code == "version_unsupported") return eventOf(VersionUnsupported{});
        return eventOf(Refused{*code, message->string("limit"), message->integer("retry")});
    }
    if (t == "unpaired") return unpaired(*message);
    if (t == "item") return item(*message);
    if (t == "posted") {
        const auto id = message->bytes("id");
        if (!admitted_ || !id) return droppedFor("posted");
        // The id takes the same hex form as the one post() returns, so the two can be compared as
        // text.
        return eventOf(Posted{WireBytes::hex(*id)});
    }
    return droppedFor("relay_message");
}

PairChannel::Outputs PairChannel::challenge(const RelayMessage& message) {
    const auto nonce = message.bytes("nonce");
    if (admitted_ || !nonce) return droppedFor("challenge");
    // The signature covers the pair id together with the relay's nonce, so an answer fits only
    // this pair and this challenge.
    const auto signature = identity_.sign(Wire::authLayout(record_.pair, *nonce));
    if (!signature) return droppedFor("challenge");
    const auto auth = RelayMessage::make(
        "auth", {{"v", std::int64_t{Wire::version}}, {"sk", identity_.sk()}, {"sig", *signature}});
    if (!auth) return droppedFor("challenge");
    return {Send{auth->text()}};
}

PairChannel::Outputs PairChannel::startHandshake(std::span<const std::uint8_t> ephemeral) {
    // Only role a opens a handshake; role b returns nothing and waits for the first message. If
    // both opened, each would be an initiator waiting for an answer that the other never gives.
    if (record_.role != Wire::Role::a) return {};
    auto handshake = NoiseHandshake::make(true, identity_.staticPrivate().bytes(), record_.partnerDk, ephemeral,
                                          Wire::sessionPrologue(record_.pair));
    if (!handshake) return {};
    const auto message = handshake->write();
    if (!message) return {};
    auto frame = FrameCodec::handshake(FrameCodec::Kind::hs1, *message);
    if (!frame) return {};
    // Stored only when the frame is ready to go, so a failed attempt leaves no handshake waiting
    // for an answer to a message that was never sent. Failures here give an empty list, not a
    // Dropped event.
    handshake_ = std::move(*handshake);
    return {SendFrame{std::move(*frame)}};
}

PairChannel::Outputs PairChannel::receivedFrame(std::span<const std::uint8_t> frame,
                                                std::span<const std::uint8_t> ephemeral) {
    if (!admitted_) return droppedFor("not_admitted");
    const auto peeked = FrameCodec::peek(frame);
    if (!peeked) return droppedFor(std::string(rawValue(peeked.problem())));
    if (std::holds_alternative<FrameCodec::Data>(*peeked)) {
        if (!session_) return droppedFor("no_session");
        const auto plaintext = session_->open(frame);
        // A frame refused here leaves the session in place, and later frames can still open.
        if (!plaintext) return droppedFor(std::string(rawValue(plaintext.problem())));
        auto decoded = PartnerMessage::decode(std::span<const std::uint8_t>(*plaintext), false);
        if (auto* message = std::get_if<PartnerMessage>(&decoded)) return eventOf(Message{std::move(*message)});
        if (auto* ignored = std::get_if<PartnerMessage::Ignored>(&decoded))
            return eventOf(Ignored{std::move(ignored->t)});
        return droppedFor(std::get<PartnerMessage::Invalid>(decoded).reason);
    }
    const auto& handshake = std::get<FrameCodec::Handshake>(*peeked);
    if (handshake.kind == FrameCodec::Kind::hs2) return handshakeAnswer(handshake.message);
    if (handshake.kind == FrameCodec::Kind::hs1) return handshakeOpening(handshake.message, ephemeral);
    return droppedFor("kind");
}

PairChannel::Outputs PairChannel::handshakeAnswer(const std::array<std::uint8_t, 48>& message) {
    if (record_.role != Wire::Role::a) return droppedFor("kind");
    // Also the case after a completed handshake, which clears the pending one: a repeated answer
    // is dropped and the running session keeps its keys and counters.
    if (!handshake_) return droppedFor("auth");
    // The answer is read on a copy: one that fails to authenticate leaves the pending handshake
    // untouched, so the genuine answer can still complete it.
    NoiseHandshake attempt = *handshake_;
    if (!attempt.readMessage(message)) return droppedFor("auth");
    const auto keys = attempt.split();
    if (!keys) return droppedFor("auth");
    session_.emplace(keys->send, keys->receive, keys->hash);
    handshake_.reset();
    return eventOf(Secure{});
}

// Role b does its whole handshake in this one call: read message 1, write message 2, split. The
// responder is a local object, so a forged or damaged opening leaves nothing behind and the next
// one starts clean.
PairChannel::Outputs PairChannel::handshakeOpening(const std::array<std::uint8_t, 48>& message,
                                                   std::span<const std::uint8_t> ephemeral) {
    if (record_.role != Wire::Role::b) return droppedFor("kind");
    // A running session is not replaced by a new opening, not even a replayed one. It has to end
    // first, through a peer message or reset().
    if (session_) return droppedFor("hs1");
    auto responder = NoiseHandshake::make(false, identity_.staticPrivate().bytes(), record_.partnerDk, ephemeral,
                                          Wire::sessionPrologue(record_.pair));
    if (!responder || !responder->readMessage(message)) return droppedFor("auth");
    const auto answer = responder->write();
    if (!answer) return droppedFor("auth");
    const auto keys = responder->split();
    auto frame = FrameCodec::handshake(FrameCodec::Kind::hs2, *answer);
    if (!keys || !frame) return droppedFor("auth");
    // The session begins only once the answer frame exists. The frame is listed before Secure, so
    // that a caller working through the list in order sends the answer before it reacts to the
    // event.
    session_.emplace(keys->send, keys->receive, keys->hash);
    handshake_.reset();
    return {SendFrame{std::move(*frame)}, Event{Secure{}}};
}

std::optional<PairChannel::Bytes> PairChannel::seal(const PartnerMessage& message) {
    if (!session_) return std::nullopt;
    // Frames have to be sent in the order they were sealed, because the partner refuses a counter
    // that is not above the last one it accepted.
    return session_->seal(message.bytes());
}

// Works without a session, so the partner may be away. The relay must have announced in ready that
// it keeps posts, and the message type must be marked as kept in the catalogue. The ephemeral
// bytes must be new for each post, as KeptSeal::seal() relies on them for a fresh key.
std::optional<std::pair<std::string, std::string>> PairChannel::post(const PartnerMessage& message,
                                                                     std::span<const std::uint8_t> ephemeral) const {
    if (!admitted_ || !keeps_) return std::nullopt;
    const auto& kinds = PartnerCatalog::messages();
    const auto kind = kinds.find(message.t());
    if (kind == kinds.end() || !kind->second.kept) return std::nullopt;
    const auto sealed = KeptSeal::seal(message.bytes(), record_.pair, record_.role, identity_.staticPrivate().bytes(),
                                       record_.partnerDk, ephemeral);
    if (!sealed) return std::nullopt;
    const auto text = RelayMessage::make("post", {{"item", *sealed}});
    if (!text) return std::nullopt;
    // The second value is the id computed from the sealed bytes, the same one item() checks on the
    // receiving side.
    return std::make_pair(text->text(), KeptSeal::id(*sealed));
}

std::optional<std::string> PairChannel::got(std::string_view id) const {
    auto bytes = WireBytes::fromHex(id, 16);
    if (!bytes) return std::nullopt;
    const auto message = RelayMessage::make("got", {{"id", std::move(*bytes)}});
    if (!message) return std::nullopt;
    return message->text();
}

std::optional<std::string> PairChannel::unpair(std::uint64_t at) const {
    // The limit also makes the cast to a signed integer below lossless.
    if (!admitted_ || at >= firstUnsafeSecond) return std::nullopt;
    const auto signature = identity_.sign(Wire::unpairLayout(record_.pair, at));
    if (!signature) return std::nullopt;
    const auto message =
        RelayMessage::make("unpair", {{"at", static_cast<std::int64_t>(at)}, {"sig", *signature}});
    if (!message) return std::nullopt;
    return message->text();
}

PairChannel::Outputs PairChannel::item(const RelayMessage& message) {
    const auto id = message.bytes("id");
    const auto sealed = message.bytes("item");
    if (!admitted_ || !id || !sealed) return droppedFor("item");
    const std::string idText = WireBytes::hex(*id);
    // An item whose id does not match its bytes is not acknowledged: the relay must not delete
    // something other than what it delivered.
    if (KeptSeal::id(*sealed) != idText) return droppedFor("item_id");
    Outputs ack;
    // The acknowledgement is prepared before opening because a post that cannot be opened or
    // understood is acknowledged too; it would fail in the same way if it were delivered again.
    if (auto text = got(idText)) ack.push_back(Send{std::move(*text)});
    const auto opened = KeptSeal::open(*sealed, record_.pair, Wire::other(record_.role),
                                       identity_.staticPrivate().bytes(), record_.partnerDk);
    if (!opened) {
        append(ack, droppedFor("item_open"));
        return ack;
    }
    auto decoded = PartnerMessage::decode(std::span<const std::uint8_t>(opened->plaintext), true);
    // A good post returns without the prepared acknowledgement. The event carries the id, from
    // which got() builds the text once the message has been dealt with; acknowledging here could
    // lose a message that was not yet stored.
    if (auto* kept = std::get_if<PartnerMessage>(&decoded))
        return eventOf(Kept{idText, std::move(*kept), Bytes(opened->ephemeral.begin(), opened->ephemeral.end())});
    if (auto* ignored = std::get_if<PartnerMessage::Ignored>(&decoded))
        ack.push_back(Event{Ignored{std::move(ignored->t)}});
    else
        append(ack, droppedFor(std::get<PartnerMessage::Invalid>(decoded).reason));
    return ack;
}

PairChannel::Outputs PairChannel::unpaired(const RelayMessage& message) {
    const auto pair = message.bytes("pair");
    const auto at = message.integer("at");
    const auto signature = message.bytes("sig");
    // A negative time has to be refused before the cast, which would turn -1 into
    // 18446744073709551615.
    if (!pair || !at || *at < 0 || !signature) return droppedFor("unpaired");
    const auto time = static_cast<std::uint64_t>(*at);
    // The relay's word is not enough: the notice must name this pair and carry the partner's
    // signature over the pair id and the time. Admission is not required, so a notice that arrives
    // before ready counts as well.
    if (!WireBytes::equal(*pair, record_.pair) ||
        !Wire::verify(record_.partnerSk, *signature, Wire::unpairLayout(record_.pair, time)))
        return droppedFor("unpaired");
    const auto seen = RelayMessage::make("seen", {});
    return {Send{seen->text()}, Event{PartnerUnpaired{time}}};
}

} // namespace pelorix
