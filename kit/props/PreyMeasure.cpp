/*
 * Finds the prey in a manifest and measures a loaded prey model. The measuring chooses a clip,
 * poses the model at the clip's start, and divides lengths by the height of that pose. Input that
 * cannot be used gives an empty list or no value.
 */
#include "props/PreyMeasure.h"

#include "platform/JSONText.h"
#include "platform/Utf.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace pelorix {

std::vector<std::string> PreyMeasure::preyIds(std::string_view manifest) {
    const auto json = JSONText::parseJson(manifest);
    if (!json || !json->is_object()) return {};
    const nlohmann::json* characters = JSONText::member(*json, "characters");
    if (!characters || !characters->is_object()) return {};
    std::vector<std::string> ids;
    for (const auto& [id, entry] : characters->items()) {
        if (!entry.is_object()) continue;
        const nlohmann::json* role = JSONText::member(entry, "role");
        // The type is tested first because get throws on a value that is not a string.
        if (role && role->is_string() && role->get<std::string>() == "prey") ids.push_back(id);
    }
    // The parsed object forgets the file's order; the first place of each quoted id in the text keeps it.
    const std::string text = Utf::fromScalars(Utf::toScalars(manifest));
    // The quotes keep an id from matching inside a longer one. An id not found as written, such as
    // one spelled with escapes, sorts last.
    const auto place = [&text](const std::string& id) {
        const auto at = text.find("\"" + id + "\"");
        return at == std::string::npos ? std::numeric_limits<std::size_t>::max() : at;
    };
    std::stable_sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) { return place(a) < place(b); });
    return ids;
}

std::optional<std::string> PreyMeasure::measuringClip(const CharacterSlots& slots) {
    for (const char* slot : {"idle", "happy"}) {
        const auto it = slots.slots.find(slot);
        if (it != slots.slots.end() && !it->second.empty()) return it->second.front();
    }
    return std::nullopt;
}

std::optional<PreyMeasure::Prey> PreyMeasure::measure(std::string id, const GLTFModel& model,
                                                      const CharacterSlots& slots, const CharacterRig& rig) {
    const auto bone = [&rig](const char* name) {
        const auto it = rig.bones.find(name);
        return it == rig.bones.end() ? std::string() : it->second;
    };
    const auto hips = model.node(bone("hips")), head = model.node(bone("head"));
    if (!hips || !head) return std::nullopt;
    const auto name = measuringClip(slots);
    const GLTFModel::Clip* clip = name ? model.clip(*name) : nullptr;
    // Without a usable slot clip the model's first clip serves; a model with no clips passes a
    // null clip on.
    if (!clip && !model.clips().empty()) clip = &model.clips().front();
    const auto bounds = model.bounds(clip, 0);
    // Written as a negation so that NaN bounds are refused too, which keeps the divisions by
    // height sound.
    if (!bounds || !(bounds->max.y > bounds->min.y)) return std::nullopt;
    // Must use the same clip and time as the bounds, or the bones would be measured against
    // another pose.
    const std::vector<Vec3f> at = model.positions(clip, 0);
    if (*hips >= at.size() || *head >= at.size()) return std::nullopt;
    const Vec3f low = bounds->min, high = bounds->max;
    const double height = double(high.y - low.y);
    Prey prey;
    prey.id = std::move(id);
    prey.half = double((high.z - low.z) / 2) / height;
    prey.hips = double(at[*hips].y - low.y) / height;
    // Measured from the middle of the z extent: with z from -0.5 to 0.7, height 1.2 and the head
    // at 0.6, this is 0.5 / 1.2, about 0.42.
    prey.headAhead = double(at[*head].z - (low.z + high.z) / 2) / height;
    prey.headUp = double(at[*head].y - low.y) / height;
    if (slots.slots.contains("run")) {
        const auto pace = rig.pace.find("run");
        // The pace is multiplied by the hip height: pace 5 with hips at 0.6 gives 3. A run slot
        // without a pace gives 0.
        prey.run = (pace == rig.pace.end() ? 0.0 : pace->second) * prey.hips;
    }
    return prey;
}

} // namespace pelorix
