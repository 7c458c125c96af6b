/*
 * Connects the loaded character with its fire and its worn items. Both paths need the model and
 * its built scene, and leave quietly without them.
 */
#include "native/NativeStageParts.h"

namespace pelorix {

void NativeStage::readFire(std::string_view characterFile, std::string_view manifest, const CharacterSlots& slots) {
    // Cleared before the checks, so a character without a model or scene does not keep the
    // previous one's fire.
    parts_->fire.clear();
    const GLTFModel* model = parts_->character.model();
    const NativeScene* built = parts_->character.scene();
    if (!model || !built) return;
    auto read = Brain::Slots::readCharacter(characterFile, manifest);
    // Points into `read`, which must stay alive until both calls below are done; null when the
    // manifest gives no character.
    const Brain::Slots::Character* character = read ? &*read : nullptr;
    parts_->body.readLimbs(character, slots, *model, parts_->character.player());
    parts_->fire.read(character, parts_->body.winged(), parts_->character.zones(), slots, *model, *built);
}

void NativeStage::dressWear() {
    if (!parts_->character.root() || !parts_->character.model() || !parts_->character.built() ||
        !parts_->outfits.wear())
        return;
    // Looks the bone up at call time and answers null for an unknown point, which the layer has to
    // accept.
    const auto mount = [this](std::string_view point) -> draw::Node* {
        const GLTFModel* model = parts_->character.model();
        const NativeScene* built = parts_->character.scene();
        if (!model || !built) return nullptr;
        const auto bone = parts_->body.points().find(std::string(point));
        if (bone == parts_->body.points().end()) return nullptr;
        const auto index = model->node(bone->second);
        return index && *index < built->nodes.size() ? built->nodes[*index] : nullptr;
    };
    parts_->outfits.dress(mount, *parts_->character.root(), parts_->motion.clock);
}

void NativeStage::setWear(std::unique_ptr<native::WornItems> wear) {
    parts_->outfits.setWear(std::move(wear),
                            parts_->propsHolder ? &parts_->propsHolder->modelCache() : nullptr);
    // A new layer is dressed at once, without waiting for the next frame.
    if (parts_->outfits.wear()) dressWear();
}

} // namespace pelorix
