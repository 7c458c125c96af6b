/*
 * Keeps the running hash, chaining key and cipher key that both patterns build on. Each mixHash()
 * and mixKey() depends on all earlier ones, so two sides agree only if they make the same calls in
 * the same order with the same data.
 */
#include "pairing/NoiseSymmetric.h"

#include "pairing/Crypto.h"
#include "pairing/FrameCrypto.h"

#include <algorithm>
#include <sodium.h>

namespace pelorix {

NoiseSymmetric::NoiseSymmetric(std::string_view protocolName) {
    const auto* name = reinterpret_cast<const std::uint8_t*>(protocolName.data());
    // The KK name has exactly 32 characters and fills h; the K name has 31 and leaves one zero
    // byte at the end.
    if (protocolName.size() <= h_.size())
        std::copy(name, name + protocolName.size(), h_.begin());
    else
        h_ = Crypto::sha256({{name, protocolName.size()}});
    std::copy(h_.begin(), h_.end(), ck_.bytes().begin());
}

void NoiseSymmetric::mixHash(std::span<const std::uint8_t> data) {
    h_ = Crypto::sha256({h_, data});
}

void NoiseSymmetric::mixKey(const SecretKey& ikm) {
    auto [ck, k] = hkdf2(ck_.bytes(), ikm.bytes());
    ck_ = ck;
    k_ = k;
    // The count can restart because the key is new.
    n_ = 0;
}

std::optional<std::vector<std::uint8_t>> NoiseSymmetric::encryptAndHash(std::span<const std::uint8_t> plaintext) {
    std::vector<std::uint8_t> out;
    if (k_) {
        // The framework reserves the largest nonce; a handshake never comes near it.
        if (n_ == UINT64_MAX) return std::nullopt;
        auto sealed = FrameCrypto::seal(k_->bytes(), n_, h_, plaintext);
        if (!sealed) return std::nullopt;
        out = std::move(*sealed);
        ++n_;
    } else {
        out.assign(plaintext.begin(), plaintext.end());
    }
    // The hash takes in the ciphertext with its tag, not the plaintext, so that decryptAndHash()
    // can reach the same h from what it received.
    mixHash(out);
    return out;
}

std::optional<std::vector<std::uint8_t>> NoiseSymmetric::decryptAndHash(std::span<const std::uint8_t> ciphertext) {
    std::vector<std::uint8_t> out;
    if (k_) {
        if (n_ == UINT64_MAX) return std::nullopt;
        auto opened = FrameCrypto::open(k_->bytes(), n_, h_, ciphertext);
        if (!opened) return std::nullopt;
        out = std::move(*opened);
        ++n_;
    } else {
        out.assign(ciphertext.begin(), ciphertext.end());
    }
    mixHash(ciphertext);
    return out;
}

std::pair<SecretKey, SecretKey> NoiseSymmetric::split() const {
    return hkdf2(ck_.bytes(), {});
}

std::pair<SecretKey, SecretKey> NoiseSymmetric::hkdf2(std::span<const std::uint8_t> ck,
                                                      std::span<const std::uint8_t> ikm) {
    Crypto::Bytes both = Crypto::hkdf(ck, ikm, {}, 2 * SecretKey::size);
    // Both halves are exactly 32 bytes, so the two keys are present when dereferenced below. The
    // joint buffer is wiped because it holds a second copy of them.
    auto first = SecretKey::from(std::span(both).first(SecretKey::size));
    auto second = SecretKey::from(std::span(both).last(SecretKey::size));
    sodium_memzero(both.data(), both.size());
    return {*first, *second};
}

} // namespace pelorix
