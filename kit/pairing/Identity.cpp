/*
 * Makes the two key pairs and hands out public keys and signatures as byte vectors, the form in
 * which relay message fields take them.
 */
#include "pairing/Identity.h"

namespace pelorix {

Identity Identity::generate() {
    return Identity{SigningKey::generate(), AgreementKey::generate()};
}

std::vector<std::uint8_t> Identity::sk() const {
    const auto key = signing.publicKey();
    return {key.begin(), key.end()};
}

std::vector<std::uint8_t> Identity::dk() const {
    const auto key = agreement.publicKey();
    return {key.begin(), key.end()};
}

std::optional<std::vector<std::uint8_t>> Identity::sign(std::span<const std::uint8_t> message) const {
    const auto signature = signing.sign(message);
    // A refusal is passed on as absent, never as an empty signature.
    if (!signature) return std::nullopt;
    return std::vector<std::uint8_t>(signature->begin(), signature->end());
}

} // namespace pelorix
