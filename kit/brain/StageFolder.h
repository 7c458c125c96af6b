#pragma once
// A stage folder as the brain's setup reads it, for the owners that have no model loaded: the
// replay tool, the tests and the web smoke program. The clip tables come from the manifest's clip
// lengths instead of a measured model.
#include "brain/StageSetup.h"
#include "platform/Result.h"

#include <map>
#include <string>
#include <string_view>

namespace pelorix::Brain::StageFolder {

struct Clips {
    StageSetup::Clips clips;
    std::map<std::string, std::string, std::less<>> clipNames;
    StageSetup::ClipLists clipLists;
};

// Reads the files of a folder on disk (desktop builds only).
StageSetup::Files onDisk(std::string folder);
// Serves files from a table of path to bytes.
StageSetup::Files inMemory(std::map<std::string, std::string, std::less<>> files);

// Each slot's clips with their manifest lengths; fails when the character cannot be read.
Result<Clips> clipsOf(const StageSetup::Files& stage, std::string_view character);

// The setup of a character from the folder, with its clips from the manifest.
Result<StageSetup> setup(const StageSetup::Files& stage, std::string_view character, bool reducedMotion,
                         Random random);

} // namespace pelorix::Brain::StageFolder
