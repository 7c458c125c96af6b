#pragma once
// What the brain learns of the stage folder's prey before a hunt: which characters are prey, and
// how each is proportioned.
#include "brain/StageSetup.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::native {

// The prey characters of the folder's manifest, in the order it lists them; none when it cannot be read.
std::vector<std::string> preyIds(const std::filesystem::path& root);

// The measures of one prey, from its character file, the manifest and its model; nothing for an id
// that is not a character id or when a file is missing or malformed. Slow: reads and parses the model.
std::optional<Brain::StageSetup::ChoreSetup::Prey> measurePrey(const std::string& character,
                                                               const std::filesystem::path& root);

} // namespace pelorix::native
