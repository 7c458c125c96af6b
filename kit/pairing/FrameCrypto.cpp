/*
 * Seals and opens byte strings with ChaCha20-Poly1305, using a nonce made from a message counter.
 * Both sides must pass the same key, counter and associated data, because open rebuilds the nonce
 * from its own arguments.
 */
#include "pairing/FrameCrypto.h"

#include "pairing/Crypto.h"

#include <sodium.h>

namespace pelorix::FrameCrypto {

// Four zero bytes, then the counter with its lowest byte first: counter 1 sets byte 4 to 1. A
// counter must not be used twice for sealing under one key, since that repeats the nonce.
std::array<std::uint8_t, 12> nonce(std::uint64_t counter) {
    std::array<std::uint8_t, 12> out{};
    for (std::size_t i = 0; i < 8; ++i)
        out[4 + i] = static_cast<std::uint8_t>((counter >> (8 * i)) & 0xFF);
    return out;
}

std::optional<std::vector<std::uint8_t>> seal(std::span<const std::uint8_t> key, std::uint64_t counter,
                                              std::span<const std::uint8_t> ad,
                                              std::span<const std::uint8_t> plaintext) {
    if (key.size() != crypto_aead_chacha20poly1305_ietf_KEYBYTES) return std::nullopt;
    Crypto::ready();
    const auto n = nonce(counter);
    // The ciphertext is as long as the plaintext and the tag follows it, the layout open expects.
    std::vector<std::uint8_t> out(plaintext.size() + tagBytes);
    if (crypto_aead_chacha20poly1305_ietf_encrypt_detached(out.data(), out.data() + plaintext.size(), nullptr,
                                                           plaintext.data(), plaintext.size(), ad.data(),
                                                           ad.size(), nullptr, n.data(), key.data()) != 0)
        return std::nullopt;
    return out;
}

std::optional<std::vector<std::uint8_t>> open(std::span<const std::uint8_t> key, std::uint64_t counter,
                                              std::span<const std::uint8_t> ad,
                                              std::span<const std::uint8_t> sealed) {
    // Without the length check the subtraction below would wrap around to a huge size.
    if (key.size() != crypto_aead_chacha20poly1305_ietf_KEYBYTES || sealed.size() < tagBytes)
        return std::nullopt;
    Crypto::ready();
    const auto n = nonce(counter);
    const std::size_t length = sealed.size() - tagBytes;
    std::vector<std::uint8_t> out(length);
    // The tag is verified here, so a wrong key, counter or associated data, or a changed byte,
    // gives no plaintext at all.
    if (crypto_aead_chacha20poly1305_ietf_decrypt_detached(out.data(), nullptr, sealed.data(), length,
                                                           sealed.data() + length, ad.data(), ad.size(),
                                                           n.data(), key.data()) != 0)
        return std::nullopt;
    return out;
}

} // namespace pelorix::FrameCrypto
