#include "native/NativeStage.h"

namespace pelorix {

void NativeStage::readFire(std::string_view characterFile, std::string_view manifest, const CharacterSlots& slots) {
    fire_.clear();
    const GLTFModel* model = character_.model();
    const NativeScene* built = character_.scene();
    if (!model || !built) return;
    auto read = Brain::Slots::readCharacter(characterFile, manifest);
    const Brain::Slots::Character* character = read ? &*read : nullptr;
    body_.readLimbs(character, slots, *model, character_.player());
    fire_.read(character, body_.winged(), character_.zones(), slots, *model, *built);
}

void NativeStage::dressWear() {
    if (!character_.root() || !character_.model() || !character_.built() || !outfits_.wear()) return;
    const auto mount = [this](std::string_view point) -> draw::Node* {
        const GLTFModel* model = character_.model();
        const NativeScene* built = character_.scene();
        if (!model || !built) return nullptr;
        const auto bone = body_.points().find(std::string(point));
        if (bone == body_.points().end()) return nullptr;
        const auto index = model->node(bone->second);
        return index && *index < built->nodes.size() ? built->nodes[*index] : nullptr;
    };
    outfits_.dress(mount, *character_.root(), motion_.clock);
}

void NativeStage::setWear(std::unique_ptr<native::WornItems> wear) {
    outfits_.setWear(std::move(wear), propsHolder_ ? &propsHolder_->modelCache() : nullptr);
    if (outfits_.wear()) dressWear();
}

} // namespace pelorix
