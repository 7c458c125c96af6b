/*
 * Builds a rig from one character's manifest entry. A manifest that does not parse, or lacks the
 * entry, gives no value, while unusable "bones" or "clips" only leave the default nodes or an
 * empty pace table. The slots passed in decide which clips are looked up.
 */
#include "rig/CharacterRig.h"

#include "character/Slots.h"
#include "platform/JSONText.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace pelorix {

const std::map<std::string, std::string>& CharacterRig::humanoid() {
    static const std::map<std::string, std::string> table = [] {
        const auto& b = Brain::Slots::humanoidBones;
        return std::map<std::string, std::string>{
            {"hips", b.hips}, {"chest", b.chest}, {"neck", b.neck}, {"head", b.head}};
    }();
    return table;
}

std::optional<CharacterRig> CharacterRig::read(std::string_view manifest, std::string_view character,
                                               const CharacterSlots& slots) {
    namespace brain = Brain::Slots;
    const auto parsed = JSONText::parseJson(manifest);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json* characters = JSONText::member(*parsed, "characters");
    if (!characters || !characters->is_object()) return std::nullopt;
    const nlohmann::json* entry = JSONText::member(*characters, character);
    if (!entry || !entry->is_object()) return std::nullopt;

    CharacterRig rig;
    rig.bones = humanoid();
    const nlohmann::json* bones = JSONText::member(*entry, "bones");
    // One value that is not a text discards the whole override, and get below relies on that
    // check. The loop runs over the four default points, so other keys are ignored and missing
    // ones keep their default node.
    if (bones && bones->is_object() &&
        std::all_of(bones->begin(), bones->end(), [](const nlohmann::json& v) { return v.is_string(); }))
        for (auto& [point, node] : rig.bones)
            if (const nlohmann::json* named = JSONText::member(*bones, point)) node = named->get<std::string>();
    rig.quad = brain::readRig(JSONText::member(*entry, "rig")) == brain::Rig::quad;

    const nlohmann::json* clips = JSONText::member(*entry, "clips");
    if (clips && clips->is_array() &&
        std::all_of(clips->begin(), clips->end(), [](const nlohmann::json& v) { return v.is_object(); }))
        for (const auto& [slot, names] : slots.slots) {
            // Protects front() below, because the slots come from the caller and may hold an empty
            // list.
            if (names.empty()) continue;
            // A slot whose first clip yields no pace gets no entry at all, so readers must look it
            // up rather than expect a zero.
            if (const auto pace = brain::clipPace(*clips, names.front(), false)) rig.pace[slot] = *pace;
        }
    return rig;
}

} // namespace pelorix
