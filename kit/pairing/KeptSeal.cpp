/*
 * Seals one message into a self-contained post and opens it again, with no exchange between the
 * two sides. Both directions build the same hash state from the pair id, the sender's role and the
 * two static keys, then mix in the ephemeral key and two key agreements before the cipher runs. A
 * difference in any of these inputs leads to another state, and the tag then does not verify.
 * Nothing is kept between calls.
 */
#include "pairing/KeptSeal.h"

#include "pairing/Crypto.h"
#include "pairing/FrameCodec.h"
#include "pairing/NoiseSymmetric.h"
#include "pairing/WireBytes.h"

#include <algorithm>

namespace pelorix::KeptSeal {

namespace {

constexpr std::size_t pairBytes = 16;
constexpr std::size_t keyBytes = 32;

// The symmetric state after the prologue and K's pre-messages (the sender's static key, then the
// receiver's).
NoiseSymmetric start(std::span<const std::uint8_t> pair, Wire::Role sender,
                     std::span<const std::uint8_t> senderStatic, std::span<const std::uint8_t> receiverStatic) {
    // The sender's key goes first whoever is calling, so seal() passes its own public key first
    // and open() passes the partner's.
    NoiseSymmetric state(protocolName);
    state.mixHash(prologue(pair, sender));
    state.mixHash(senderStatic);
    state.mixHash(receiverStatic);
    return state;
}

bool mixAgreement(NoiseSymmetric& state, const SecretKey& secret, std::span<const std::uint8_t> publicKey) {
    const auto shared = Crypto::x25519(secret, publicKey);
    if (!shared) return false;
    state.mixKey(*shared);
    return true;
}

} // namespace

std::optional<std::vector<std::uint8_t>> pad(std::span<const std::uint8_t> plaintext) {
    return FrameCodec::pad(plaintext, maxPlaintext);
}

std::vector<std::uint8_t> prologue(std::span<const std::uint8_t> pair, Wire::Role sender) {
    std::vector<std::uint8_t> out = Wire::bytes(Wire::Label::kept);
    out.insert(out.end(), pair.begin(), pair.end());
    // The role byte ties a post to its direction: one sealed as role a does not open as one from
    // role b.
    out.push_back(Wire::byte(sender));
    return out;
}

std::optional<std::vector<std::uint8_t>> seal(std::span<const std::uint8_t> plaintext,
                                              std::span<const std::uint8_t> pair, Wire::Role sender,
                                              std::span<const std::uint8_t> s, std::span<const std::uint8_t> rs,
                                              std::span<const std::uint8_t> e) {
    // Padding decides the size of the post: 65 bytes of plaintext become 128, which gives 50 + 128
    // = 178 bytes.
    const auto padded = pad(plaintext);
    const auto staticKey = SecretKey::from(s);
    const auto ephemeral = SecretKey::from(e);
    if (pair.size() != pairBytes || !padded || !staticKey || !ephemeral || rs.size() != keyBytes)
        return std::nullopt;
    const auto ownPublic = Crypto::x25519Public(*staticKey);
    const auto ephemeralPublic = Crypto::x25519Public(*ephemeral);
    NoiseSymmetric state = start(pair, sender, ownPublic, rs);
    // -> e, es, ss
    state.mixHash(ephemeralPublic);
    // Between two partners the static keys stay the same and the nonce starts at 0, so only a new
    // e gives each post its own key. Passing the same e twice would encrypt two plaintexts under
    // one key and nonce.
    if (!mixAgreement(state, *ephemeral, rs) || !mixAgreement(state, *staticKey, rs)) return std::nullopt;
    const auto sealed = state.encryptAndHash(*padded);
    if (!sealed) return std::nullopt;
    std::vector<std::uint8_t> item{FrameCodec::versionByte, kind};
    item.insert(item.end(), ephemeralPublic.begin(), ephemeralPublic.end());
    item.insert(item.end(), sealed->begin(), sealed->end());
    return item;
}

// A valid length leaves 50 when divided by 64: 114 and 178 pass, 150 leaves 22 and is refused. The
// lower limit also guarantees that the ephemeral key can be copied out below.
std::optional<Opened> open(std::span<const std::uint8_t> item, std::span<const std::uint8_t> pair,
                           Wire::Role sender, std::span<const std::uint8_t> s, std::span<const std::uint8_t> rs) {
    // The two header bytes are not authenticated, so they are checked literally before any key work.
    if (pair.size() != pairBytes || item.size() < minItem || item.size() > maxItem ||
        item.size() % padTo != minItem % padTo || item[0] != FrameCodec::versionByte || item[1] != kind)
        return std::nullopt;
    const auto staticKey = SecretKey::from(s);
    if (!staticKey || rs.size() != keyBytes) return std::nullopt;
    Opened opened;
    std::copy(item.begin() + header, item.begin() + header + keyBytes, opened.ephemeral.begin());
    NoiseSymmetric state = start(pair, sender, rs, Crypto::x25519Public(*staticKey));
    state.mixHash(opened.ephemeral);
    // These are the sender's two secrets reached from the other side: the receiver's private key
    // with the ephemeral public key, then the two static keys. The order must match seal(),
    // because each mixKey() builds on the one before.
    if (!mixAgreement(state, *staticKey, opened.ephemeral) || !mixAgreement(state, *staticKey, rs))
        return std::nullopt;
    auto plaintext = state.decryptAndHash(item.subspan(header + keyBytes));
    if (!plaintext) return std::nullopt;
    opened.plaintext = std::move(*plaintext);
    return opened;
}

std::string id(std::span<const std::uint8_t> item) {
    const auto digest = Crypto::sha256({Wire::bytes(Wire::Label::item), item});
    return WireBytes::hex(std::span(digest).first(16));
}

} // namespace pelorix::KeptSeal
