#pragma once
// "pet-needs.json": the six need levels between runs. The owner reads the file's bytes and writes the
// bytes given here atomically; a file that does not decode stays until the next write replaces it.
#include "petlife/Needs.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::NeedsFile {

inline constexpr std::string_view fileName = "pet-needs.json";
inline constexpr int schema = 1;
inline constexpr std::size_t maxBytes = 2048;

// The file's bytes: all six levels rounded to three decimals. Absent only if the value cannot be
// written, in which case the old file must stay as it is.
std::optional<std::string> encode(const Needs& needs);
// The levels of a file, or absent when the bytes are not a valid file.
std::optional<Needs> decode(std::string_view bytes);

} // namespace pelorix::NeedsFile
