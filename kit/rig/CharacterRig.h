#pragma once
// A character's rig as the native stage reads it from the stage manifest (assets/manifest.json): the
// model nodes that are its hips, chest, neck and head, whether its skeleton is four-legged, and the
// travel speed of the in-place clip behind each slot. The brain's character reader owns the entry's
// full checks; this reader takes only these keys and refuses silently by giving no value.
#include "rig/CharacterSlots.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

struct CharacterRig {
    std::map<std::string, std::string> bones; // exactly "hips", "chest", "neck", "head" to node names
    bool quad = false;                        // a four-legged skeleton
    std::map<std::string, double> pace;       // slot to its first clip's travel per second, in-place clips only

    // The default node of each body point: the names of the common humanoid skeleton.
    static const std::map<std::string, std::string>& humanoid();

    // The manifest's whole contents, the character's name (its file name without ".json") and its slots.
    // "bones" overrides the defaults only when it is an object of texts; a clip list holding anything
    // but objects gives no paces.
    static std::optional<CharacterRig> read(std::string_view manifest, std::string_view character,
                                            const CharacterSlots& slots);

    friend bool operator==(const CharacterRig&, const CharacterRig&) = default;
};

} // namespace pelorix
