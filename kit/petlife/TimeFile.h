#pragma once
// "pet-time.json": the pet time record. The reader is strict (any broken rule refuses the whole
// file, and the owner starts from an empty record); the writer keeps the file below its size limit
// by shrinking a copy of the record step by step. Read and written whole in a given folder.
#include "petlife/PetTime.h"

#include "petlife/FileLoad.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::TimeFile {

inline constexpr std::string_view fileName = "pet-time.json";
inline constexpr int schema = 1;
inline constexpr std::size_t maxBytes = 393216;

// The file's bytes, or absent when the record cannot be written; then nothing may be written and
// the old file stays as it is. The caller's record is never changed.
std::optional<std::string> encode(const PetTime& time);
// The record of a file, or absent when the bytes break any rule. Nothing is folded here.
std::optional<PetTime> decode(std::string_view bytes);

// The file "pet-time.json" of the folder, read whole and decoded; absent when it is missing, cannot be
// read (a pipe or a device included, which is never waited on) or does not decode.
std::optional<PetTime> read(const std::filesystem::path& folder);
// The file at start: read, or moved aside with `now` (seconds since 1970) in its name when it cannot
// be decoded, so the old bytes are never written over; see FileLoad.
FileLoad<PetTime> load(const std::filesystem::path& folder, double now, OnDamage damage = OnDamage::setAside);
// Encodes the value and puts it in the folder atomically; false when anything failed, the old file
// then left as it was, and when a file this cannot read stands in the place (it is never written
// over). The folder must exist: none is created.
bool write(const PetTime& time, const std::filesystem::path& folder);

} // namespace pelorix::TimeFile
