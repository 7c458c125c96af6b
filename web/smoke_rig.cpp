// The clip mixer, the wing rig and the jaw's six-decimal keys give the native answers in the web build.
#include "../tools/gltfwrite/Figures.h"
#include "model/ClipMixer.h"
#include "platform/NumberText.h"
#include "rig/ClipPlayer.h"
#include "rig/Jaw.h"
#include "rig/WingRig.h"

#include "Smoke.h"

namespace pelorix::smoke {
namespace {

// Checks number rounding and key sampling, then reads a winged figure generated in memory and runs
// the wing rig and the clip player on it. The later steps all need that model.
void rig() {
    check("rig fixed decimals", NumberText::fixedDecimals(-0.5, 6) == "-0.500000" &&
                                    NumberText::fixedDecimals(1.0 / 3, 6) == "0.333333");
    // Ties round up: 12.5 millionths become 13, and 0.5 becomes 1.
    check("rig six-decimal ties", Jaw::toFixed6(0.0000125) == "0.000013" && Jaw::toFixed6(0.0000005) == "0.000001");
    const GLTFModel::Channel third{0, GLTFModel::Path::translation, false, {0, 3}, {0, 0, 0, 1, 0, 0}};
    // A third of the way between keys 0 and 3 must be the float nearest 1/3, widened; a result
    // computed in double would differ.
    check("rig single-precision samples",
          ClipMixer::sampleVector(third, 1, true).x == double(float(1.0 / 3)));
    auto read = GLTFModel::fromGLB(gltfwrite::figures::figure().glb());
    if (!read) {
        check("rig winged figure read", false);
        // The rest dereferences the model, so a failed read is reported and ends the group.
        return;
    }
    const auto built = WingRig::build(*read);
    check("rig wings found", built && built->chains.size() == 2);
    check("rig tuck fitted", built && WingRig::fitTuck(*read, *built, read->clip("idle")).has_value());
    auto player = ClipPlayer::make(*read, {{"idle", {"idle"}}}, {"idle"});
    // "lie" has no entry in the clip table given to the player, yet it must play, with one
    // rotation per node.
    check("rig player plays", player && player->perform("lie", 0) && player->update(0.1).rotation.size() ==
                                                                          read->nodes().size());
}

const bool registered = registerGroup("rig", rig);

} // namespace
} // namespace pelorix::smoke
