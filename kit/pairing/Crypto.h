#pragma once
// The primitives of the secure channel, all from libsodium: SHA-256, HMAC-SHA-256, HKDF on it,
// X25519 and the secure random source. Nothing here is written by hand except HKDF's two loops,
// which the library does not offer in the version we build on.
#include "pairing/SecretKey.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace pelorix::Crypto {

using Bytes = std::vector<std::uint8_t>;
using Digest = std::array<std::uint8_t, 32>;
using Chunk = std::span<const std::uint8_t>;

// Initialises the library once; every function below calls it, so callers never need to.
void ready();

// SHA-256 of the parts written one after another.
Digest sha256(std::initializer_list<Chunk> parts);

// HMAC-SHA-256 under the key of the parts written one after another.
SecretKey hmacSha256(Chunk key, std::initializer_list<Chunk> parts);

// HKDF over SHA-256 (RFC 5869): `length` bytes, at most 255 × 32, from the salt (an empty salt
// counts as 32 zero bytes), the input key material and the info. The caller wipes the result.
Bytes hkdf(Chunk salt, Chunk ikm, Chunk info, std::size_t length);

// `count` bytes of the library's secure random source.
Bytes randomBytes(std::size_t count);
// A secret of 32 bytes from the same source, never held outside a wiping value.
SecretKey randomKey();

// The X25519 public key of a private scalar.
std::array<std::uint8_t, 32> x25519Public(const SecretKey& secret);

// The X25519 shared secret, or absent when the public key is not 32 bytes or the result is all
// zeros (a low-order public key).
std::optional<SecretKey> x25519(const SecretKey& secret, Chunk publicKey);

} // namespace pelorix::Crypto
