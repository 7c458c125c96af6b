/*
 * Connects a loaded model with its limbs, its fire and the items it wears. Each part needs model_
 * and built_, so build has to succeed before any of it takes effect.
 */
#include "native/NativeStage.h"

namespace pelorix {

void NativeStage::readFire(std::string_view characterFile, std::string_view manifest, const CharacterSlots& slots) {
    fire_.clear();
    if (!model_ || !built_) return;
    auto read = Brain::Slots::readCharacter(characterFile, manifest);
    // Points into read and is valid only during this call; it is null when the character cannot be
    // read, and the readers below are called all the same.
    const Brain::Slots::Character* character = read ? &*read : nullptr;
    body_.readLimbs(character, slots, *model_, player_.get());
    fire_.read(character, body_.winged(), zoneFile_, slots, *model_, *built_);
}

void NativeStage::dressWear() {
    if (!stageRoot_ || !model_ || !built_ || !outfits_.wear()) return;
    // Goes from point name to bone name to node, giving null where a step finds nothing.
    const auto mount = [this](std::string_view point) -> draw::Node* {
        if (!model_ || !built_) return nullptr;
        const auto bone = body_.points().find(std::string(point));
        if (bone == body_.points().end()) return nullptr;
        const auto index = model_->node(bone->second);
        return index && *index < built_->nodes.size() ? built_->nodes[*index] : nullptr;
    };
    outfits_.dress(mount, *stageRoot_, stageClock_);
}

void NativeStage::setWear(std::unique_ptr<native::WornItems> wear) {
    outfits_.setWear(std::move(wear), propsHolder_ ? &propsHolder_->modelCache() : nullptr);
    // Does nothing until a character is loaded, so wear may be set earlier.
    if (outfits_.wear()) dressWear();
}

} // namespace pelorix
