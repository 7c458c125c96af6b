/*
 * Runs one handshake attempt as a small state machine over a NoiseSymmetric. Construction hashes
 * the prologue and both static keys; writing and reading then each mix in an ephemeral key and two
 * key agreements, and split() turns the final state into transport keys. The initiator writes
 * before it reads and the responder reads before it writes. Two flags record which step has been
 * taken, and a third marks a failure for good.
 */
#include "pairing/NoiseHandshake.h"

#include "pairing/Crypto.h"
#include "pairing/FrameCrypto.h"

#include <algorithm>

namespace pelorix {

namespace {
constexpr std::size_t keyBytes = 32;
} // namespace

std::optional<NoiseHandshake> NoiseHandshake::make(bool initiator, std::span<const std::uint8_t> s,
                                                   std::span<const std::uint8_t> rs,
                                                   std::span<const std::uint8_t> e,
                                                   std::span<const std::uint8_t> prologue) {
    const auto staticKey = SecretKey::from(s);
    const auto ephemeral = SecretKey::from(e);
    if (!staticKey || !ephemeral || rs.size() != keyBytes) return std::nullopt;
    std::array<std::uint8_t, 32> remote{};
    std::copy(rs.begin(), rs.end(), remote.begin());
    return NoiseHandshake(initiator, *staticKey, remote, *ephemeral, prologue);
}

NoiseHandshake::NoiseHandshake(bool initiator, const SecretKey& s, const std::array<std::uint8_t, 32>& rs,
                               const SecretKey& e, std::span<const std::uint8_t> prologue)
    : initiator_(initiator), s_(s), rs_(rs), e_(e), state_(protocolName) {
    state_.mixHash(prologue);
    // KK's pre-messages: the initiator's static key first, then the responder's.
    const auto own = Crypto::x25519Public(s_);
    // Both sides must hash the two keys in the same order, so each one places its own key by its
    // role. With the order swapped on one side the hashes would differ and no message would
    // verify.
    if (initiator_) {
        state_.mixHash(own);
        state_.mixHash(rs_);
    } else {
        state_.mixHash(rs_);
        state_.mixHash(own);
    }
}

bool NoiseHandshake::mixAgreement(const SecretKey& secret, std::span<const std::uint8_t> publicKey) {
    const auto shared = Crypto::x25519(secret, publicKey);
    // X25519 fails when the shared secret would be all zeros, and no key is mixed in then.
    if (!shared) return false;
    state_.mixKey(*shared);
    return true;
}

std::optional<std::vector<std::uint8_t>> NoiseHandshake::write() {
    return writeWith({});
}

std::optional<std::vector<std::uint8_t>> NoiseHandshake::writeWith(std::span<const std::uint8_t> payload) {
    // The initiator may write while nothing has been read, the responder only after message 1 has
    // been read.
    const bool myTurn = initiator_ ? !read_ : read_;
    if (wrote_ || broken_ || !myTurn) return std::nullopt;
    wrote_ = true; // from here on a failure leaves a state that can never complete
    auto message = writeStep(payload);
    if (!message) broken_ = true;
    return message;
}

// The ephemeral key is hashed before the agreements and the payload encrypted after them, so the
// tag covers the whole message so far. Even an empty payload yields 16 bytes, which prove that the
// writer reached the same keys.
std::optional<std::vector<std::uint8_t>> NoiseHandshake::writeStep(std::span<const std::uint8_t> payload) {
    const auto ephemeralPublic = Crypto::x25519Public(e_);
    state_.mixHash(ephemeralPublic);
    if (initiator_) {
        // -> e, es, ss
        if (!mixAgreement(e_, rs_) || !mixAgreement(s_, rs_)) return std::nullopt;
    } else {
        // <- e, ee, se
        if (!re_ || !mixAgreement(e_, *re_) || !mixAgreement(e_, rs_)) return std::nullopt;
    }
    auto sealed = state_.encryptAndHash(payload);
    if (!sealed) return std::nullopt;
    std::vector<std::uint8_t> message(ephemeralPublic.begin(), ephemeralPublic.end());
    message.insert(message.end(), sealed->begin(), sealed->end());
    return message;
}

bool NoiseHandshake::readMessage(std::span<const std::uint8_t> message) {
    if (message.size() != messageBytes) return false;
    return readWith(message).has_value();
}

std::optional<std::vector<std::uint8_t>> NoiseHandshake::readWith(std::span<const std::uint8_t> message) {
    // The mirror of the rule in writeWith(): the initiator reads after writing, the responder
    // before it.
    const bool myTurn = initiator_ ? wrote_ : !wrote_;
    if (read_ || broken_ || !myTurn || message.size() < keyBytes + FrameCrypto::tagBytes) return std::nullopt;
    read_ = true; // from here on a failure leaves a state that can never complete
    auto payload = readStep(message);
    if (!payload) broken_ = true;
    return payload;
}

// Each agreement is the partner's in writeStep() with private and public halves exchanged, in the
// same order. In message 2 the responder combines its ephemeral key with the initiator's static
// key, and the initiator its static key with the responder's ephemeral key.
std::optional<std::vector<std::uint8_t>> NoiseHandshake::readStep(std::span<const std::uint8_t> message) {
    std::array<std::uint8_t, 32> remote{};
    std::copy(message.begin(), message.begin() + keyBytes, remote.begin());
    re_ = remote;
    state_.mixHash(remote);
    if (initiator_) {
        // <- e, ee, se
        if (!mixAgreement(e_, remote) || !mixAgreement(s_, remote)) return std::nullopt;
    } else {
        // -> e, es, ss
        if (!mixAgreement(s_, remote) || !mixAgreement(s_, rs_)) return std::nullopt;
    }
    return state_.decryptAndHash(message.subspan(keyBytes));
}

std::optional<NoiseHandshake::Keys> NoiseHandshake::split() const {
    if (!wrote_ || !read_ || broken_) return std::nullopt;
    auto [first, second] = state_.split();
    // The first key always carries initiator to responder, so one side's send key is the other's
    // receive key.
    Keys keys{initiator_ ? first : second, initiator_ ? second : first, state_.h()};
    return keys;
}

} // namespace pelorix
