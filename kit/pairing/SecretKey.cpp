/*
 * Fills a secret from raw bytes and clears the storage when the object ends.
 */
#include "pairing/SecretKey.h"

#include <algorithm>
#include <sodium.h>

namespace pelorix {

SecretKey& SecretKey::operator=(const SecretKey& other) {
    if (this != &other) bytes_ = other.bytes_;
    return *this;
}

SecretKey::~SecretKey() {
    // sodium_memzero is not optimised away, as a plain memset just before destruction could be.
    sodium_memzero(bytes_.data(), bytes_.size());
}

std::optional<SecretKey> SecretKey::from(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != size) return std::nullopt;
    SecretKey key;
    std::copy(bytes.begin(), bytes.end(), key.bytes_.begin());
    // The optional gets its own copy; the local key is wiped on return.
    return key;
}

} // namespace pelorix
