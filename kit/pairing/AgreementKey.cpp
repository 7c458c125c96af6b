/*
 * Makes an agreement key from stored bytes or fresh randomness, and computes the public half anew
 * from the private scalar on each publicKey call.
 */
#include "pairing/AgreementKey.h"

#include "pairing/Crypto.h"

namespace pelorix {

Result<AgreementKey> AgreementKey::fromRaw(std::span<const std::uint8_t> raw) {
    auto key = SecretKey::from(raw);
    if (!key) return fail("an agreement key is 32 bytes");
    return AgreementKey(*key);
}

AgreementKey AgreementKey::generate() {
    return AgreementKey(Crypto::randomKey());
}

AgreementKey::PublicKey AgreementKey::publicKey() const {
    return Crypto::x25519Public(raw_);
}

} // namespace pelorix
