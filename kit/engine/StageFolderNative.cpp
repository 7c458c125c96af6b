/*
 * Reads setup files from disk: onDisk() returns a function owning its folder path, which gives a
 * file's bytes, or nullopt when it cannot be opened.
 */
#include "engine/StageFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pelorix::Brain::StageFolder {

StageSetup::Files onDisk(std::string folder) {
    return [folder = std::move(folder)](std::string_view path) -> std::optional<std::string> {
        const std::filesystem::path file = std::filesystem::path(folder) / std::filesystem::path(path);
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream bytes;
        // An empty file sets the fail flag on bytes, not on in, and so comes back as an empty
        // string.
        bytes << in.rdbuf();
        if (in.bad()) return std::nullopt;
        return std::move(bytes).str();
    };
}

} // namespace pelorix::Brain::StageFolder
