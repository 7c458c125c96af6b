#pragma once
// Checks a stage folder file by file, with the readers the engine and the native stage use.
#include <filesystem>
#include <string>
#include <vector>

namespace pelorix::stagecheck {

struct Report {
    // One line per finding: a file of the stage folder, a colon, and "ok" or what is wrong.
    std::vector<std::string> lines;
    bool passed = true;
};

// Checks the named characters (every file of "data/characters/" when none is named), each with its
// manifest entry and zones file, and the outfits file.
Report checkStage(const std::filesystem::path& folder, const std::vector<std::string>& characters);

} // namespace pelorix::stagecheck
