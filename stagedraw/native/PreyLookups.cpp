/*
 * Finds the stage folder's prey by chaining file reads, each step needing the one before: the
 * character file gives the slots, the slots and manifest give the rig, and the slots name the
 * model. The first step that yields nothing ends the lookup with nothing.
 */
#include "native/PreyLookups.h"

#include "native/StageFolderFiles.h"
#include "props/PreyMeasure.h"

namespace pelorix::native {

std::vector<std::string> preyIds(const std::filesystem::path& root) {
    const auto manifest = readFile(root / "assets" / "manifest.json", largestDataFile);
    return manifest ? PreyMeasure::preyIds(*manifest) : std::vector<std::string>{};
}

std::optional<Brain::StageSetup::ChoreSetup::Prey> measurePrey(const std::string& character,
                                                               const std::filesystem::path& root) {
    // The id becomes a file name: nothing but the folder's own names may reach a path.
    if (!isCharacterId(character)) return std::nullopt;
    // The small JSON files are read and checked first, so a bad character file or manifest is
    // refused before the model is loaded.
    const auto file = readFile(root / "data" / "characters" / (character + ".json"), largestDataFile);
    const auto slots = file ? CharacterSlots::read(*file) : std::nullopt;
    if (!slots) return std::nullopt;
    const auto manifest = readFile(root / "assets" / "manifest.json", largestDataFile);
    // The rig is read from the manifest against this character's slots, so the slots must have
    // parsed first.
    const auto rig = manifest ? CharacterRig::read(*manifest, character, *slots) : std::nullopt;
    if (!rig) return std::nullopt;
    const auto bytes = readFile(root / std::filesystem::path(slots->model), largestModelFile);
    if (!bytes) return std::nullopt;
    const auto model =
        GLTFModel::fromGLB(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!model) return std::nullopt;
    return PreyMeasure::measure(character, *model, *slots, *rig);
}

} // namespace pelorix::native
