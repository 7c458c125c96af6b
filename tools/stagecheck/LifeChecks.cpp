// The actions and reactions files, read together as the brain's setup reads them: first on their
// own, then once with each checked character's slots, since a plan may play a slot that only some
// characters hold a clip for.
#include "StageCheck.h"

#include "life/Reactions.h"
#include "protocol/BridgeCatalog.h"

namespace pelorix::stagecheck {
namespace {

constexpr const char* reactionsFile = "data/reactions.json";

std::optional<Brain::Reactions::Slots> reactionSlots(const StageContext& context, const std::string& id) {
    using namespace Brain::Reactions;
    if (!BridgeCatalog::isName(id)) return std::nullopt;
    auto bytes = readFile(context.folder / "data" / "characters" / (id + ".json"));
    if (!bytes) return std::nullopt;
    auto character = Value::decode(*bytes);
    return slotsOf(character.value_or(Value()));
}

void checkReactions(Report& report, const StageContext& context) {
    using namespace Brain::Reactions;
    auto actions = readFile(context.folder / actionsFile);
    auto reactions = readFile(context.folder / reactionsFile);
    if (!actions) fault(report, std::string(actionsFile) + ": cannot be read");
    if (!reactions) fault(report, std::string(reactionsFile) + ": cannot be read");
    if (!actions || !reactions) return;

    auto tables = readJson(*actions, *reactions, std::nullopt);
    if (!tables) {
        const std::string& message = tables.problem().message;
        if (message.starts_with("actions: ")) {
            fault(report, std::string(actionsFile) + ": " + message);
            fault(report, std::string(reactionsFile) + ": not checked without the actions file");
        } else {
            report.lines.push_back(std::string(actionsFile) + ": ok");
            fault(report, std::string(reactionsFile) + ": " + message);
        }
        return;
    }
    report.lines.push_back(std::string(actionsFile) + ": ok");
    bool clean = true;
    for (const std::string& id : context.characters) {
        auto slots = reactionSlots(context, id);
        if (!slots) continue; // the character's own check has told why
        auto withSlots = readJson(*actions, *reactions, slots);
        if (withSlots) continue;
        fault(report, std::string(reactionsFile) + ": for " + id + ": " + withSlots.problem().message);
        clean = false;
    }
    if (clean) {
        const std::size_t rows = tables->rows.size();
        report.lines.push_back(std::string(reactionsFile) + ": ok (" + counted(rows, "row", "rows") + ")");
    }
}

const bool reactionsRegistered = registerDataCheck(20, "reactions", checkReactions);

} // namespace
} // namespace pelorix::stagecheck
