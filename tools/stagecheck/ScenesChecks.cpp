// The two-pet scenes file, read against the actions catalogue as the brain's setup reads it, once on
// its own and once with each checked character's slots. At run time a refused scenes file is dropped
// without a word, so this is where its author learns why.
#include "StageCheck.h"

#include "life/Reactions.h"
#include "protocol/BridgeCatalog.h"
#include "scenes/File.h"

namespace pelorix::stagecheck {
namespace {

constexpr const char* scenesFile = "data/scenes.json";

std::optional<Brain::Scenes::Slots> sceneSlots(const StageContext& context, const std::string& id) {
    using namespace Brain;
    if (!BridgeCatalog::isName(id)) return std::nullopt;
    auto bytes = readFile(context.folder / "data" / "characters" / (id + ".json"));
    if (!bytes) return std::nullopt;
    auto character = Scenes::Value::decode(*bytes);
    if (!character) return std::nullopt;
    return Reactions::slotsOf(*character);
}

void checkScenes(Report& report, const StageContext& context) {
    using namespace Brain;
    auto bytes = readFile(context.folder / scenesFile);
    if (!bytes) {
        // The brain runs without scenes then; only the pair's scenes are missing.
        report.lines.push_back(std::string(scenesFile) + ": none, so two pets play no scenes together");
        return;
    }
    auto file = Scenes::Value::decode(*bytes);
    if (!file) {
        fault(report, std::string(scenesFile) + ": not JSON");
        return;
    }
    auto actions = readFile(context.folder / actionsFile);
    auto catalog = actions ? Scenes::Value::decode(*actions) : std::nullopt;
    if (!catalog) {
        fault(report, std::string(scenesFile) + ": not checked without the actions file");
        return;
    }

    auto alone = Scenes::read(*file, *catalog, std::nullopt);
    if (!alone) {
        fault(report, std::string(scenesFile) + ": " + alone.problem().message);
        return;
    }
    bool clean = true;
    for (const std::string& id : context.characters) {
        auto slots = sceneSlots(context, id);
        if (!slots) continue; // the character's own check has told why
        auto withSlots = Scenes::read(*file, *catalog, slots);
        if (withSlots) continue;
        fault(report, std::string(scenesFile) + ": for " + id + ": " + withSlots.problem().message);
        clean = false;
    }
    if (clean) {
        const std::size_t count = alone->scenes.size();
        report.lines.push_back(std::string(scenesFile) + ": ok (" + counted(count, "scene", "scenes") + ")");
    }
}

const bool scenesRegistered = registerDataCheck(30, "scenes", checkScenes);

} // namespace
} // namespace pelorix::stagecheck
