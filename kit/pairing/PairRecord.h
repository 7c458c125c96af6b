#pragma once
// What a finished pairing leaves: the pair id, this computer's role in the room, and the partner's
// public signing and agreement keys.
#include "pairing/Wire.h"

#include <cstdint>
#include <vector>

namespace pelorix {

struct PairRecord {
    std::vector<std::uint8_t> pair;      // 16 bytes
    Wire::Role role = Wire::Role::a;
    std::vector<std::uint8_t> partnerSk; // 32 bytes, Ed25519
    std::vector<std::uint8_t> partnerDk; // 32 bytes, X25519
    friend bool operator==(const PairRecord&, const PairRecord&) = default;
};

} // namespace pelorix
