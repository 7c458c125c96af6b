#include "brain/StageFolder.h"

#include "platform/AtomicFile.h"

#include <filesystem>

namespace pelorix::Brain::StageFolder {

namespace {

// Far above the largest shipped model (about 1.5 MB), and small enough that a stray huge file in the
// folder is refused instead of read whole.
constexpr std::size_t largestStageFile = std::size_t{64} << 20;

} // namespace

// Read like the data folder's files: a named pipe or a device at a stage path is refused without
// being opened for a blocking read, so it cannot hold up the stage's start.
StageSetup::Files onDisk(std::string folder) {
    return [folder = std::move(folder)](std::string_view path) -> std::optional<std::string> {
        const std::filesystem::path file = std::filesystem::path(folder) / std::filesystem::path(path);
        auto bytes = AtomicFile::read(file, largestStageFile);
        if (!bytes) return std::nullopt;
        return std::move(*bytes);
    };
}

} // namespace pelorix::Brain::StageFolder
