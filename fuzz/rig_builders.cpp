// Arbitrary bytes as a character's model and as its character file: the wing rig, its tuck fit, a made
// jaw, the eyelids and the clip player built on whatever the glTF reader accepts. Any refusal is fine;
// reading out of bounds, undefined behaviour or a hang is not.
#include "model/GLTFModel.h"
#include "rig/CharacterSlots.h"
#include "rig/ClipPlayer.h"
#include "rig/Jaw.h"
#include "rig/WingRig.h"
#include "rig/Wings.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

using namespace pelorix;

namespace {

// The jaw's numbers are fixed so that only the model, joints and weights vary. Without the usual
// head bone it takes the first node, or an empty name when there are no nodes.
void makeJaw(const GLTFModel& model, const std::vector<std::uint16_t>& joints, const std::vector<float>& weights,
             std::size_t bones) {
    Jaw jaw;
    jaw.bone = model.node("mixamorigHead") ? "mixamorigHead" : model.nodes().empty() ? "" : model.nodes()[0].name;
    jaw.lip = {0, -0.05, 0.1};
    jaw.axis = {1, 0, 0};
    jaw.open = 0.4;
    jaw.hinge = Vec3d{0, 0, 0};
    if (const auto made = jaw.make(model, joints, weights, bones)) (void)made->moved;
}

void play(const GLTFModel& model) {
    ClipPlayer::SlotClips slots;
    std::vector<std::string> order;
    for (const auto& clip : model.clips()) {
        // The first clip fills idle and the second walk; later ones use their own names, so a
        // third clip called "walk" joins the walk slot.
        const std::string slot = slots.empty() ? "idle" : slots.size() == 1 ? "walk" : clip.name;
        slots[slot].push_back(clip.name);
        order.push_back(slot);
        // Stops at the seventh slot. Clips that share a name add no slot and do not count towards
        // it.
        if (slots.size() > 6) break;
    }
    const auto player = ClipPlayer::make(model, slots, order);
    if (!player) return;
    // Queues a slot that may not exist: walk is missing when the model has a single clip.
    player->queue = {"walk", "nothing"};
    for (const auto& [slot, clips] : slots) {
        player->perform(slot, 0.2, 0.3, 2);
        (void)player->update(0.4);
    }
    player->motion("walk");
    player->sleep(true, 0.3);
    (void)player->update(std::numeric_limits<double>::infinity());
    // Settling between the infinite step and the 1e300 one tries a huge step from the settled
    // state too.
    player->settle();
    (void)player->update(1e300);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Each input goes to both readers, and a refusal here does not stop the model's turn.
    if (const auto slots = CharacterSlots::read(text)) {
        if (slots->eyes) (void)slots->eyes->holders();
        if (slots->jaw) (void)slots->jaw->lowerTurn(0.5);
    }

    auto read = GLTFModel::fromGLB(std::span<const std::uint8_t>(data, size));
    if (!read) return 0;
    const GLTFModel& model = *read;
    play(model);
    const auto built = WingRig::build(model);
    if (built) {
        (void)WingRig::fitTuck(model, *built, model.clips().empty() ? nullptr : &model.clips()[0]);
        Wings wings(0);
        wings.set("flap");
        (void)wings.update(0.1, false);
    }
    for (const auto& node : model.nodes()) {
        if (!node.mesh || !node.skin) continue;
        // Relies on fromGLB to refuse files whose mesh or skin indices are out of range.
        const auto& mesh = model.meshes()[*node.mesh];
        if (mesh.primitives.empty()) continue;
        const auto& p = mesh.primitives[0];
        // A built rig counts three more bones per chain: 20 skin joints and 2 chains give 26. The
        // count must match the joints passed below, the rig's own or the file's.
        const std::size_t bones = model.skins()[*node.skin].joints.size() + (built ? 3 * built->chains.size() : 0);
        if (built)
            makeJaw(model, built->joints, built->weights, bones);
        else if (p.joints && p.weights)
            makeJaw(model, *p.joints, *p.weights, bones);
        // Only the first skinned node with a primitive gets a jaw, which bounds the work per
        // input.
        break;
    }
    return 0;
}
