#pragma once
// "pet-memory.json": the named numbers the stage keeps about the pet's life (running counts such as
// the pets and treats it received), stored by the shell between runs without interpreting them.
#include "petlife/FileLoad.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::PetMemory {

using Numbers = std::map<std::string, double>;

inline constexpr std::string_view fileName = "pet-memory.json";
inline constexpr int schema = 1;
inline constexpr std::size_t maxBytes = 8192;
inline constexpr std::size_t maxEntries = 64;
inline constexpr std::size_t maxNameBytes = 40;

// 1 to 40 bytes, each an ASCII letter, a digit, "_" or "."; the pet time file's count names too.
bool isName(std::string_view name);
// What is kept of a map: well-formed names with finite numbers, the 64 smallest names.
Numbers stored(const Numbers& numbers);

// The file's bytes after the storing rule, or absent when they cannot be written.
std::optional<std::string> encode(const Numbers& numbers);
// The map of a file, or absent when the bytes are not a valid file.
std::optional<Numbers> decode(std::string_view bytes);

// The file "pet-memory.json" of the folder, read whole and decoded; absent when it is missing, cannot be
// read (a pipe or a device included, which is never waited on) or does not decode.
std::optional<Numbers> read(const std::filesystem::path& folder);
// The file at start: read, or moved aside with `now` (seconds since 1970) in its name when it cannot
// be decoded, so the old bytes are never written over; see FileLoad.
FileLoad<Numbers> load(const std::filesystem::path& folder, double now, OnDamage damage = OnDamage::setAside);
// Encodes the value and puts it in the folder atomically; false when anything failed, the old file
// then left as it was, and when a file this cannot read stands in the place (it is never written
// over). The folder must exist: none is created.
bool write(const Numbers& numbers, const std::filesystem::path& folder);

} // namespace pelorix::PetMemory
