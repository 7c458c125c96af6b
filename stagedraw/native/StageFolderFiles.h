#pragma once
// Reading the files of the stage folder: only regular files, and only up to a size, so that a
// damaged or hostile folder can neither hang a read on a device nor fill the memory.
#include "brain/StageSetup.h"
#include "character/Zones.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::native {

inline constexpr std::uintmax_t largestDataFile = std::uintmax_t(16) << 20;  // JSON files
inline constexpr std::uintmax_t largestModelFile = std::uintmax_t(64) << 20; // binary glTF

// The whole file, or nothing when it is no regular file, is larger than `most` bytes or cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& file, std::uintmax_t most);

// The stage folder as the brain's setup reads it: paths relative to the folder, data files only.
Brain::StageSetup::Files stageFiles(std::filesystem::path root);

// A character id names files of the stage folder: it must be non-empty and hold only lowercase
// letters, digits and "_", so that nothing but the folder's own names can reach a path.
bool isCharacterId(std::string_view id);

// The touch zones of a character, from the zones file its character file names: nothing when the file
// names none, names a path outside the folder's assets, or cannot be read or is refused.
std::optional<Brain::Zones::File> readZones(std::string_view characterFile, const std::filesystem::path& root);

// A character's clip lengths by slot (0 for a clip its model lacks), read from its character file and
// its model: for a partner whose moves a two-pet scene times. Nothing for an id that is not a
// character id, or when the files cannot be read. Slow: reads and parses the model.
std::optional<Brain::StageSetup::Clips> slotSeconds(std::string_view character, const std::filesystem::path& root);

} // namespace pelorix::native
