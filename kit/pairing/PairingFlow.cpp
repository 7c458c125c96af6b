/*
 * Runs one side of a pairing room as a state machine that moves from opening through welcomed,
 * committed, comparing and confirmed to done. The relay's texts drive each step except the one
 * from comparing to confirmed, which needs the user's consent. Each accepted step stores what the
 * next one needs: the role, then the partner's keys and commitment, then the transcript and
 * digest. A relay text that does not fit the current phase ends the flow, and once it is done no
 * input produces output.
 */
#include "pairing/PairingFlow.h"

#include "pairing/RelayMessage.h"
#include "pairing/WireBytes.h"

namespace pelorix {

namespace {

std::string textOf(std::string t, RelayMessage::Fields fields) {
    const auto message = RelayMessage::make(std::move(t), std::move(fields));
    return message ? message->text() : std::string();
}

} // namespace

// The constructor is private, so the two 32-byte sizes checked here hold for every flow made from
// raw values.
std::optional<PairingFlow> PairingFlow::make(Identity identity, std::span<const std::uint8_t> token,
                                             std::span<const std::uint8_t> r) {
    if (token.size() != 32 || r.size() != 32) return std::nullopt;
    return PairingFlow(std::move(identity), Bytes(token.begin(), token.end()), Bytes(r.begin(), r.end()));
}

// The phase stays at opening; only the relay's "welcome" moves it on.
PairingFlow::Outputs PairingFlow::opened() {
    if (phase_ != Phase::opening) return {};
    return {Send{textOf("hello", {{"v", std::int64_t{Wire::version}}, {"token", token_}})}};
}

// Closes without sending anything to the relay; fail is the variant that can send "decline" first.
PairingFlow::Outputs PairingFlow::end(std::string reason) {
    phase_ = Phase::done;
    return {Closed{std::move(reason)}};
}

PairingFlow::Outputs PairingFlow::fail(std::string reason, bool decline) {
    // The old phase is saved before it is overwritten, since it decides whether "decline" is sent:
    // during opening the relay has not yet welcomed us.
    const Phase was = phase_;
    phase_ = Phase::done;
    Outputs out;
    if (decline && was != Phase::opening) out.emplace_back(std::in_place_type<Send>, Send{textOf("decline", {})});
    out.emplace_back(std::in_place_type<Closed>, Closed{std::move(reason)});
    return out;
}

PairingFlow::Outputs PairingFlow::received(std::string_view text) {
    if (phase_ == Phase::done) return {};
    const auto message = RelayMessage::decode(text, RelayCatalog::Sender::relay, RelayCatalog::Channel::room);
    if (!message) return end("interrupted");
    const std::string& t = message->t();
    // "error" and "closed" are handled before the phases because they may arrive in any of them.
    if (t == "error") return end(message->string("code") == "version_unsupported" ? "version" : "interrupted");
    if (t == "closed") return end(message->string("reason").value_or("interrupted"));

    if (phase_ == Phase::opening && t == "welcome") {
        const auto role = fromRaw<Wire::Role>(message->string("role").value_or(""));
        if (!role) return end("interrupted");
        role_ = role;
        phase_ = Phase::welcomed;
        const Bytes sk = identity_.sk();
        const Bytes dk = identity_.dk();
        // The role is part of the commitment, so this can only be sent once "welcome" has assigned
        // it. The secret itself stays back; only the commitment to it goes out.
        return {Send{textOf("commit", {{"sk", sk}, {"dk", dk}, {"c", Wire::commitment(*role_, sk, dk, r_)}})}};
    }
    if (phase_ == Phase::welcomed && t == "peer.commit") {
        const auto sk = message->bytes("sk");
        const auto dk = message->bytes("dk");
        const auto c = message->bytes("c");
        if (!sk || !dk || !c) return end("interrupted");
        // A relay that reflects our own keys back must not get us to pair with ourselves.
        if (WireBytes::equal(*sk, identity_.sk()) || WireBytes::equal(*dk, identity_.dk())) return end("interrupted");
        // The partner's secret is left empty until "peer.reveal"; the commitment is kept to check
        // it against.
        partner_ = Wire::Side{*sk, *dk, {}, *c};
        phase_ = Phase::committed;
        // Sent only now that the partner's commitment is held; with our secret known earlier, the
        // partner could still choose its own values to suit it.
        return {Send{textOf("reveal", {{"r", r_}})}};
    }
    if (phase_ == Phase::committed && t == "peer.reveal") {
        const auto r = message->bytes("r");
        if (!r) return fail("bad_reveal", true);
        return reveal(*r);
    }
    if (phase_ == Phase::confirmed && t == "paired") {
        const auto pair = message->bytes("pair");
        const auto signature = message->bytes("sig");
        if (!pair || !signature) return end("interrupted");
        return paired(*pair, *signature);
    }
    // Also reached by a known text in the wrong phase, such as "paired" while the user is still
    // comparing.
    return end("interrupted");
}

PairingFlow::Outputs PairingFlow::reveal(std::span<const std::uint8_t> r) {
    if (!role_ || !partner_) return fail("bad_reveal", true);
    const Wire::Role theirs = Wire::other(*role_);
    // The commitment is recomputed with the partner's role, so keys or a secret other than those
    // committed to do not match.
    if (!WireBytes::equal(Wire::commitment(theirs, partner_->sk, partner_->dk, r), partner_->c))
        return fail("bad_reveal", true);
    const Bytes sk = identity_.sk();
    const Bytes dk = identity_.dk();
    const Wire::Side mine{sk, dk, r_, Wire::commitment(*role_, sk, dk, r_)};
    Wire::Side other = *partner_;
    other.r.assign(r.begin(), r.end());
    // Sides are ordered by role, not by who is computing, so both computers hash the same input.
    // If we are b, a is the partner and b is us; the partner, being a, arrives at the same order.
    const Wire::Side& a = *role_ == Wire::Role::a ? mine : other;
    const Wire::Side& b = *role_ == Wire::Role::a ? other : mine;
    const auto code = Wire::safetyCode(a, b);
    partner_ = other;
    transcript_ = Wire::transcriptHash(a, b);
    digest_ = Wire::consentDigest(transcript_, code);
    phase_ = Phase::comparing;
    return {ShowCode{code, digest_}};
}

PairingFlow::Outputs PairingFlow::paired(std::span<const std::uint8_t> pair, std::span<const std::uint8_t> signature) {
    if (!role_ || !partner_) return end("interrupted");
    // The relay's word is not enough: the pair id must follow from our own transcript, and the
    // signature over that transcript must verify under the signing key the partner committed to.
    if (!WireBytes::equal(pair, Wire::pairId(transcript_)) ||
        !Wire::verify(partner_->sk, signature, Wire::confirmLayout(transcript_)))
        return end("interrupted");
    phase_ = Phase::done;
    return {Paired{PairRecord{Bytes(pair.begin(), pair.end()), *role_, partner_->sk, partner_->dk}}};
}

PairingFlow::Outputs PairingFlow::consent(bool yes, std::span<const std::uint8_t> digest) {
    // An answer that comes before the code is shown, or a second one after confirming, has no
    // effect.
    if (phase_ != Phase::comparing) return {};
    // A yes counts only with the digest of the code now held. A yes for another digest, or a
    // failed signing, falls through and declines like a no.
    if (yes && WireBytes::equal(digest, digest_)) {
        if (const auto signature = identity_.sign(Wire::confirmLayout(transcript_))) {
            phase_ = Phase::confirmed;
            return {Send{textOf("confirm", {{"sig", *signature}})}};
        }
    }
    return fail("declined", true);
}

PairingFlow::Outputs PairingFlow::cancel() {
    if (phase_ == Phase::done) return {};
    return fail("declined", true);
}

// No "decline" is sent, as the connection is gone. This holds after our confirmation too: without
// the relay's "paired" no record is handed out.
PairingFlow::Outputs PairingFlow::connectionLost() {
    if (phase_ == Phase::done) return {};
    return end("interrupted");
}

} // namespace pelorix
