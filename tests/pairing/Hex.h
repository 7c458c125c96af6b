#pragma once
// Byte strings of the pairing tests, written as lowercase hex.
#include "pairing/WireBytes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::test {

inline std::vector<std::uint8_t> unhex(std::string_view hex) {
    return WireBytes::fromHex(hex, static_cast<std::int64_t>(hex.size() / 2)).value();
}

inline std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The text followed by spaces up to `size` bytes, as the frames and posts pad it.
inline std::vector<std::uint8_t> padded(std::string_view text, std::size_t size) {
    std::vector<std::uint8_t> out(size, ' ');
    std::copy(text.begin(), text.end(), out.begin());
    return out;
}

inline std::vector<std::uint8_t> filled(std::size_t count, std::uint8_t value) {
    return std::vector<std::uint8_t>(count, value);
}

} // namespace pelorix::test
