#pragma once
// What the brain must know of other characters before it can script them: which
// characters of the stage folder are prey animals, and how a prey is proportioned (so that the hunt
// can place, chase and bite it). Lengths are shares of the prey's standing height.
#include "activities/ChoreSetup.h"
#include "model/GLTFModel.h"
#include "rig/CharacterRig.h"
#include "rig/CharacterSlots.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

struct PreyMeasure {
    using Prey = Brain::Activity::ChoreSetup::Prey;

    // The ids of the manifest's characters whose "role" is "prey", in the order the text lists them.
    static std::vector<std::string> preyIds(std::string_view manifest);
    // The clip the prey is measured in: the first "idle" clip, else the first "happy" one.
    static std::optional<std::string> measuringClip(const CharacterSlots& slots);
    // The measures of a loaded prey model; nothing when a bone is missing or the model has no height.
    static std::optional<Prey> measure(std::string id, const GLTFModel& model, const CharacterSlots& slots,
                                       const CharacterRig& rig);
};

} // namespace pelorix
