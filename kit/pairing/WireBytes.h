#pragma once
// The byte encodings of the wire and of the pairing files. Every decoder is strict and is told the
// exact number of bytes it must yield, so each byte string has one canonical text and any other
// text is refused. Pure functions without state; compiled for the web build too, so no crypto here.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::WireBytes {

using Bytes = std::vector<std::uint8_t>;

// base64url (the URL-safe alphabet) without "=" padding.
std::string base64url(std::span<const std::uint8_t> bytes);
// Absent unless the text is the one canonical encoding of exactly `count` bytes.
std::optional<Bytes> fromBase64url(std::string_view text, std::int64_t count);

// Two lowercase hex digits per byte, high nibble first.
std::string hex(std::span<const std::uint8_t> bytes);
// Absent unless the text is exactly 2 × count lowercase hex digits.
std::optional<Bytes> fromHex(std::string_view text, std::int64_t count);

// The value as 8 bytes, most significant first.
Bytes u64be(std::uint64_t value);

// Same length and same bytes. The time taken depends only on the length: every byte is visited,
// with no early exit on the first difference.
bool equal(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

} // namespace pelorix::WireBytes
