#include "native/NativeStage.h"

#include <cmath>

namespace pelorix {

void NativeStage::setEffects(std::unique_ptr<native::EffectsLayer> effects) {
    effectsFeed_.setLayer(std::move(effects));
    if (effectsFeed_.layer()) effectsFeed_.layer()->attach(nodes_.scene());
}

void NativeStage::takeEffects(double, bool snap) {
    std::optional<FrameDescription> taken = effectsFeed_.take();
    if (!taken) return;
    FrameDescription e = std::move(*taken);

    if (character_.built() && body_.bones())
        fire_.puff(e, *character_.scene(), body_.bones()->head, body_.bones()->hips, motion_.sleeping, motion_.clock, snap,
                   size_.height);

    e.parcel = native::EffectsFeed::parcelOf(e);
    if (!effectsFeed_.layer()) return;
    // Where the prey's body burns is known only to the props holder, which shows the prey.
    const auto hips = propsHolder_->preyHips();
    effectsFeed_.send(e, size_, language, hips ? std::optional(hips->as<double>()) : std::nullopt);
}

} // namespace pelorix
