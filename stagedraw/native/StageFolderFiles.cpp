/*
 * Reads the stage folder's files through one bounded reader, readFile, and builds the character
 * lookups on it. Names and paths are checked before they are joined to the root, and a failure at
 * any step comes back as nothing instead of an exception from the file system calls.
 */
#include "native/StageFolderFiles.h"

#include "model/GLTFModel.h"
#include "platform/JSONText.h"
#include "protocol/BridgeCatalog.h"
#include "rig/CharacterSlots.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

namespace pelorix::native {

std::optional<std::string> readFile(const std::filesystem::path& file, std::uintmax_t most) {
    std::error_code error;
    // Tested before opening, because opening a named pipe could block. With an error code passed,
    // a missing file answers false and does not throw.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // A file of exactly `most` bytes still passes; one byte more is refused before any memory is
    // reserved for it.
    if (error || size > most) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    bytes.resize(std::size_t(size));
    in.read(bytes.data(), std::streamsize(size));
    // A file that shrank after its size was taken gives a short count and is refused whole. An
    // empty file passes and yields an empty string, which differs from nothing.
    if (in.gcount() != std::streamsize(size)) return std::nullopt;
    return bytes;
}

std::optional<Brain::Zones::File> readZones(std::string_view characterFile, const std::filesystem::path& root) {
    const auto json = JSONText::parseJson(characterFile);
    if (!json || !json->is_object()) return std::nullopt;
    const nlohmann::json* path = JSONText::member(*json, "zones");
    // The path comes out of a data file, so it must pass isZonesPath before it is joined to the
    // root.
    if (!path || !path->is_string() || !CharacterSlots::isZonesPath(path->get<std::string>())) return std::nullopt;
    const auto bytes = readFile(root / std::filesystem::path(path->get<std::string>()), largestDataFile);
    if (!bytes) return std::nullopt;
    // The zone reader is given the bridge catalog's zone ids to read the file against.
    const std::vector<std::string> ids(BridgeCatalog::zones.begin(), BridgeCatalog::zones.end());
    auto file = Brain::Zones::readZones(*bytes, ids);
    if (!file) return std::nullopt;
    return std::move(*file);
}

Brain::StageSetup::Files stageFiles(std::filesystem::path root) {
    // The closure owns its copy of the root, so it can outlive the caller's argument.
    return [root = std::move(root)](std::string_view path) -> std::optional<std::string> {
        const std::filesystem::path relative(path);
        // Joining an absolute path would replace the root altogether, so it is refused first.
        if (path.empty() || relative.is_absolute()) return std::nullopt;
        // Any ".." part refuses the path, even one that would stay inside: "a/../b.json" yields
        // nothing.
        for (const auto& part : relative)
            if (part == "..") return std::nullopt;
        return readFile(root / relative, largestDataFile);
    };
}

bool isCharacterId(std::string_view id) {
    // Dots and slashes fail the test as capitals do: "cat_2" passes, "Cat" and "../cat" do not.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::optional<Brain::StageSetup::Clips> slotSeconds(std::string_view character, const std::filesystem::path& root) {
    if (!isCharacterId(character)) return std::nullopt;
    const auto file = readFile(root / "data" / "characters" / (std::string(character) + ".json"), largestDataFile);
    const auto slots = file ? CharacterSlots::read(*file) : std::nullopt;
    if (!slots) return std::nullopt;
    const auto bytes = readFile(root / std::filesystem::path(slots->model), largestModelFile);
    if (!bytes) return std::nullopt;
    const auto model =
        GLTFModel::fromGLB(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!model) return std::nullopt;
    Brain::StageSetup::Clips clips;
    for (const auto& [slot, names] : slots->slots) {
        std::vector<double> seconds;
        for (const std::string& name : names) {
            const GLTFModel::Clip* clip = model->clip(name);
            // The 0 holds the missing clip's place, so each length keeps the index of its name in
            // the slot.
            seconds.push_back(clip ? clip->length : 0);
        }
        clips.emplace(slot, std::move(seconds));
    }
    return clips;
}

} // namespace pelorix::native
