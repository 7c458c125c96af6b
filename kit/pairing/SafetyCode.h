#pragma once
// The four pictures both users compare at the end of a pairing. The table is the emoji list of the
// short authentication string verification of the Matrix protocol, in its order, so a 6-bit index
// names the same picture everywhere.
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace pelorix::SafetyCode {

struct Entry {
    std::string_view picture;
    std::string_view name;
};

const std::array<Entry, 64>& emoji();

// The pictures (not the names) of exactly four indices of 0 to 63, in order; absent otherwise.
std::optional<std::array<std::string_view, 4>> shown(std::span<const int> indices);

} // namespace pelorix::SafetyCode
