#pragma once
// "pet-needs.json": the six need levels between runs, read and written whole in a given folder.
#include "petlife/Needs.h"

#include "petlife/FileLoad.h"

#include <cstddef>
#include <filesystem>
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

// The file "pet-needs.json" of the folder, read whole and decoded; absent when it is missing, cannot be
// read (a pipe or a device included, which is never waited on) or does not decode.
std::optional<Needs> read(const std::filesystem::path& folder);
// The file at start: read, or moved aside with `now` (seconds since 1970) in its name when it cannot
// be decoded, so the old bytes are never written over; see FileLoad.
FileLoad<Needs> load(const std::filesystem::path& folder, double now, OnDamage damage = OnDamage::setAside);
// Encodes the value and puts it in the folder atomically; false when anything failed, the old file
// then left as it was, and when a file this cannot read stands in the place (it is never written
// over). The folder must exist: none is created.
bool write(const Needs& needs, const std::filesystem::path& folder);

} // namespace pelorix::NeedsFile
