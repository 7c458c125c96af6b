/*
 * Passes the descriptions queued by apply() on to the effects layer. advance() does this as its
 * last step, so the fire's puffs start from nodes already posed for that step.
 */
#include "native/NativeStageParts.h"

#include <cmath>

namespace pelorix {

void NativeStage::setEffects(std::unique_ptr<native::EffectsLayer> effects) {
    parts_->effectsFeed.setLayer(std::move(effects));
    if (parts_->effectsFeed.layer()) parts_->effectsFeed.layer()->attach(parts_->nodes.scene());
}

void NativeStage::takeEffects(double, bool snap) {
    std::optional<FrameDescription> taken = parts_->effectsFeed.take();
    if (!taken) return;
    FrameDescription e = std::move(*taken);

    if (parts_->character.built() && parts_->body.bones())
        parts_->fire.puff(e, *parts_->character.scene(), parts_->body.bones()->head,
                          parts_->body.bones()->hips, parts_->motion.sleeping, parts_->motion.clock, snap,
                          size_.height);

    e.parcel = native::EffectsFeed::parcelOf(e);
    // Checked this late so that the queued description is taken and the fire has its turn even
    // when no layer is set.
    if (!parts_->effectsFeed.layer()) return;
    // Where the prey's body burns is known only to the props holder, which shows the prey.
    const auto hips = parts_->propsHolder->preyHips();
    parts_->effectsFeed.send(e, size_, language, hips ? std::optional(hips->as<double>()) : std::nullopt);
}

} // namespace pelorix
