#pragma once
// The whole stage folder generated from a description folder: every file is made in memory first;
// only when all of them could be made is the folder written, beside its destination, then moved
// into place. A refused description leaves the destination as it was.
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pelorix::stagegen {

// Stage path (e.g. "assets/fox/fox.glb") to the file's bytes.
using StageFiles = std::map<std::string, std::vector<std::uint8_t>>;

struct StageFault {
    std::string message;
};

Result<StageFiles, StageFault> generateStage(const std::filesystem::path& description);
Result<std::monostate, StageFault> writeStage(const StageFiles& files, const std::filesystem::path& folder);

} // namespace pelorix::stagegen
