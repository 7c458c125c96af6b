#pragma once
// "growth.json": the care of every character shown so far, the kind-touch sum last credited, the
// discoveries made and the pending growth shows. Schema 2; schema 1 files (lines without per-source
// counts) are still read. Read and written whole in a given folder.
#include "petlife/Growth.h"

#include "petlife/FileLoad.h"

#include <cstddef>
#include <filesystem>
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

// The file "growth.json" of the folder, read whole and decoded; absent when it is missing, cannot be
// read (a pipe or a device included, which is never waited on) or does not decode.
std::optional<Growth> read(const std::filesystem::path& folder);
// The file at start: read, or moved aside with `now` (seconds since 1970) in its name when it cannot
// be decoded, so the old bytes are never written over; see FileLoad.
FileLoad<Growth> load(const std::filesystem::path& folder, double now, OnDamage damage = OnDamage::setAside);
// Encodes the value and puts it in the folder atomically; false when anything failed, the old file
// then left as it was, and when a file this cannot read stands in the place (it is never written
// over). The folder must exist: none is created.
bool write(const Growth& growth, const std::filesystem::path& folder);

} // namespace pelorix::GrowthFile
