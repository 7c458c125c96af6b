#pragma once
// This computer's long-term identity for the Together mode: the signing key that proves who speaks
// (to the relay, in invites, consents and unpair notices) and the agreement key that is the static
// key of every handshake and sealed post. The identity store loads it from the key store or makes
// and saves it; nothing else ever writes its private halves.
#include "pairing/AgreementKey.h"
#include "pairing/SigningKey.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pelorix {

struct Identity {
    SigningKey signing;
    AgreementKey agreement;

    // Two fresh keys from the secure random source.
    static Identity generate();

    // The raw 32-byte Ed25519 public key: the signing key of the wire protocols.
    std::vector<std::uint8_t> sk() const;
    // The raw 32-byte X25519 public key: the agreement key of the wire protocols.
    std::vector<std::uint8_t> dk() const;
    // The raw X25519 private key, handed to the handshake and seal functions as their `s`.
    const SecretKey& staticPrivate() const { return agreement.raw(); }
    // The 64-byte Ed25519 signature, or absent when the library refuses to sign.
    std::optional<std::vector<std::uint8_t>> sign(std::span<const std::uint8_t> message) const;
};

} // namespace pelorix
