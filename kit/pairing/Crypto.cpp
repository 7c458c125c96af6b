/*
 * Wraps libsodium's hashing, key derivation, randomness and X25519 in value types. Secrets travel
 * as SecretKey, while digests, public keys and HKDF output are plain bytes. hkdf is built on
 * hmacSha256, which takes its input in parts so that nothing has to be joined first.
 */
#include "pairing/Crypto.h"

#include <cstdlib>
#include <sodium.h>

namespace pelorix::Crypto {

void ready() {
    // Without a working library there is no safe way on: no key may be made from a broken random
    // source.
    static const bool initialised = sodium_init() >= 0;
    // sodium_init gives 1 when the library was already initialised, so only a negative result ends
    // the program.
    if (!initialised) std::abort();
}

Digest sha256(std::initializer_list<Chunk> parts) {
    ready();
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    for (const Chunk part : parts)
        crypto_hash_sha256_update(&state, part.data(), part.size());
    Digest digest{};
    crypto_hash_sha256_final(&state, digest.data());
    return digest;
}

SecretKey hmacSha256(Chunk key, std::initializer_list<Chunk> parts) {
    ready();
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, key.data(), key.size());
    for (const Chunk part : parts)
        crypto_auth_hmacsha256_update(&state, part.data(), part.size());
    SecretKey out;
    crypto_auth_hmacsha256_final(&state, out.bytes().data());
    // The state is derived from the key and must not stay behind on the stack.
    sodium_memzero(&state, sizeof state);
    return out;
}

Bytes hkdf(Chunk salt, Chunk ikm, Chunk info, std::size_t length) {
    static constexpr std::array<std::uint8_t, 32> zeroSalt{};
    const SecretKey prk = hmacSha256(salt.empty() ? Chunk(zeroSalt) : salt, {ikm});
    Bytes out;
    out.reserve(length);
    SecretKey block;
    std::size_t blockSize = 0;
    // Each block hashes the previous one, the info and the counter; blockSize 0 makes the previous
    // block empty in the first round. A length of 42 takes 32 bytes from block one and 10 from
    // block two. The counter wraps from 255 to 0, which ends the loop after 8160 bytes.
    for (std::uint8_t counter = 1; out.size() < length && counter != 0; ++counter) {
        const std::array<std::uint8_t, 1> index{counter};
        block = hmacSha256(prk.bytes(), {block.bytes().first(blockSize), info, index});
        blockSize = SecretKey::size;
        for (std::size_t i = 0; i < SecretKey::size && out.size() < length; ++i)
            out.push_back(block.bytes()[i]);
    }
    return out;
}

Bytes randomBytes(std::size_t count) {
    ready();
    Bytes out(count);
    if (count > 0) randombytes_buf(out.data(), count);
    return out;
}

SecretKey randomKey() {
    ready();
    SecretKey key;
    randombytes_buf(key.bytes().data(), SecretKey::size);
    return key;
}

std::array<std::uint8_t, 32> x25519Public(const SecretKey& secret) {
    ready();
    std::array<std::uint8_t, 32> out{};
    crypto_scalarmult_base(out.data(), secret.bytes().data());
    return out;
}

std::optional<SecretKey> x25519(const SecretKey& secret, Chunk publicKey) {
    ready();
    // The library takes a bare pointer and would read 32 bytes whatever the span holds.
    if (publicKey.size() != crypto_scalarmult_BYTES) return std::nullopt;
    SecretKey shared;
    // The library refuses an all-zero result itself (a low-order point).
    if (crypto_scalarmult(shared.bytes().data(), secret.bytes().data(), publicKey.data()) != 0)
        return std::nullopt;
    return shared;
}

} // namespace pelorix::Crypto
