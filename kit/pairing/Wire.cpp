/*
 * Builds the exact byte strings that are signed, hashed or fed to key derivation in a pairing.
 * Each signed or hashed layout starts with its own label, so bytes made for one purpose cannot
 * pass for another. The commitments and reveal secrets of both sides flow into the transcript
 * hash, and that hash in turn feeds the pair id, the confirmation layout and the consent digest.
 */
#include "pairing/Wire.h"

#include "pairing/Crypto.h"
#include "pairing/WireBytes.h"

#include <initializer_list>
#include <sodium.h>

namespace pelorix::Wire {

namespace {

// No lengths or separators are written between the parts, so a layout is unambiguous only while
// its fields keep fixed sizes.
Bytes joined(std::initializer_list<std::span<const std::uint8_t>> parts) {
    Bytes out;
    for (const auto part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes digestBytes(const Crypto::Digest& digest) {
    return Bytes(digest.begin(), digest.end());
}

} // namespace

Role other(Role role) {
    return role == Role::a ? Role::b : Role::a;
}

std::uint8_t byte(Role role) {
    // The byte comes from the role's raw name, so renaming a role would change every commitment.
    return static_cast<std::uint8_t>(rawValue(role)[0]);
}

Bytes bytes(Label label) {
    std::string text = "pelorix/v1/";
    text += rawValue(label);
    // Appended as a char, because the string literal "\0" would add nothing. Label::sas thus gives
    // 11 + 3 + 1 = 15 bytes.
    text += '\0';
    return Bytes(text.begin(), text.end());
}

Bytes inviteLayout(std::span<const std::uint8_t> sk, std::uint64_t time) {
    // The spans refer to temporary vectors, which live until this full expression ends; joined()
    // has copied them by then.
    return joined({bytes(Label::invite), sk, WireBytes::u64be(time)});
}

Bytes unpairLayout(std::span<const std::uint8_t> pair, std::uint64_t time) {
    return joined({bytes(Label::unpair), pair, WireBytes::u64be(time)});
}

Bytes authLayout(std::span<const std::uint8_t> pair, std::span<const std::uint8_t> nonce) {
    return joined({bytes(Label::auth), pair, nonce});
}

Bytes confirmLayout(std::span<const std::uint8_t> transcript) {
    return joined({bytes(Label::confirm), transcript});
}

Bytes sessionPrologue(std::span<const std::uint8_t> pair) {
    return joined({bytes(Label::session), pair});
}

Bytes commitment(Role role, std::span<const std::uint8_t> sk, std::span<const std::uint8_t> dk,
                 std::span<const std::uint8_t> r) {
    const std::array<std::uint8_t, 1> roleByte{byte(role)};
    return digestBytes(Crypto::sha256({bytes(Label::commit), roleByte, sk, dk, r}));
}

Bytes transcriptHash(const Side& a, const Side& b) {
    // Sides are ordered by role, not by local and remote. A computer that put itself first would
    // get a different hash from its partner's.
    return digestBytes(Crypto::sha256({bytes(Label::transcript), a.sk, a.dk, b.sk, b.dk, a.c, b.c, a.r, b.r}));
}

Bytes pairId(std::span<const std::uint8_t> transcript) {
    const auto digest = Crypto::sha256({bytes(Label::pair), transcript});
    return Bytes(digest.begin(), digest.begin() + 16);
}

std::array<int, 4> safetyIndices(std::span<const std::uint8_t, 3> b) {
    // For the bytes 0x12, 0x34, 0x56 the number is 0x123456, and its 6-bit groups are 4, 35, 17
    // and 22.
    const std::uint32_t v = (std::uint32_t{b[0]} << 16) | (std::uint32_t{b[1]} << 8) | b[2];
    return {static_cast<int>(v >> 18), static_cast<int>((v >> 12) & 63), static_cast<int>((v >> 6) & 63),
            static_cast<int>(v & 63)};
}

std::array<int, 4> safetyCode(const Side& a, const Side& b) {
    const Bytes ikm = joined({a.r, b.r});
    // Mixing in all four public keys makes the code depend on them as well as on the reveal
    // secrets.
    const Bytes info = joined({bytes(Label::sas), a.sk, a.dk, b.sk, b.dk});
    const Bytes derived = Crypto::hkdf({}, ikm, info, 3);
    return safetyIndices(std::span<const std::uint8_t, 3>(derived.data(), 3));
}

Bytes consentDigest(std::span<const std::uint8_t> transcript, std::span<const int> code) {
    Bytes indices;
    for (const int index : code)
        indices.push_back(static_cast<std::uint8_t>(index & 0xFF));
    return digestBytes(Crypto::sha256({bytes(Label::consent), transcript, indices}));
}

bool verify(std::span<const std::uint8_t> key, std::span<const std::uint8_t> signature,
            std::span<const std::uint8_t> message) {
    // The library call takes no length for the key or the signature and reads fixed sizes, so
    // short input must be stopped here.
    if (key.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES) return false;
    Crypto::ready();
    // The library also refuses keys of small order and signatures that are not canonical.
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), key.data()) == 0;
}

std::optional<std::string> code(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != 5) return std::nullopt;
    std::uint64_t value = 0;
    for (const std::uint8_t b : bytes)
        value = (value << 8) | b;
    std::string out;
    // Five bytes are 40 bits, or eight 5-bit groups, highest first. A value of 33 gives six times
    // character 0 and then character 1 twice.
    for (int shift = 35; shift >= 0; shift -= 5)
        out += codeAlphabet[(value >> shift) & 31];
    return out;
}

} // namespace pelorix::Wire
