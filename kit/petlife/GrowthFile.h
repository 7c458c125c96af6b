#pragma once
// "growth.json": the care of every character shown so far, the kind-touch sum last credited, the
// discoveries made and the pending growth shows. Schema 2; schema 1 files (lines without per-source
// counts) are still read. The owner reads the bytes and writes the bytes given here atomically.
#include "petlife/Growth.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::GrowthFile {

inline constexpr std::string_view fileName = "growth.json";
inline constexpr int schema = 2;
inline constexpr std::size_t maxBytes = 8192;

// The file's bytes, or absent when the value holds a text that cannot be written (the old file must
// then stay as it is).
std::optional<std::string> encode(const Growth& growth);
// The growth of a file, or absent when the bytes are not a valid file.
std::optional<Growth> decode(std::string_view bytes);

} // namespace pelorix::GrowthFile
