/*
 * Merges the frames that come between two takes into one, so that no time or effect command is
 * lost, and passes a frame to the layer together with the state of the burning prey. Without a
 * layer, send does nothing.
 */
#include "native/EffectsFeed.h"

namespace pelorix::native {

void EffectsFeed::queue(const FrameDescription& d) {
    if (!queued_) {
        queued_ = d;
        return;
    }
    // The newest frame gives all other fields. Times of 0.016 and 0.017 add to 0.033, and older
    // effects stay ahead of newer ones.
    FrameDescription merged = d;
    merged.dt = queued_->dt + d.dt;
    merged.effects = queued_->effects;
    merged.effects.insert(merged.effects.end(), d.effects.begin(), d.effects.end());
    queued_ = std::move(merged);
}

std::optional<FrameDescription> EffectsFeed::take() {
    std::optional<FrameDescription> out = std::move(queued_);
    // A moved-from optional still counts as filled, so it is emptied by hand.
    queued_.reset();
    return out;
}

std::optional<std::string> EffectsFeed::parcelOf(const FrameDescription& e) {
    if (e.parcel) return e.parcel;
    for (const auto& prop : e.props)
        if (prop.kind && *prop.kind == "parcel") return prop.model;
    return std::nullopt;
}

bool EffectsFeed::preyBurning(const std::vector<FrameDescription::Prop>& props) {
    for (const auto& prop : props) {
        if (!prop.kind || *prop.kind != "prey") continue;
        const FrameDescription::Numbers numbers = prop.numbers.value_or(FrameDescription::Numbers{});
        const auto value = [&](const char* key) -> std::optional<double> {
            const auto it = numbers.find(key);
            return it == numbers.end() ? std::nullopt : std::optional(it->second);
        };
        const auto burn = value("burn"), eaten = value("eaten"), shown = value("shown");
        // A missing eaten counts as uneaten, but a missing burn or shown means no fire.
        return burn && *burn > 0.05 && (!eaten || *eaten < 0.85) && shown && *shown > 0;
    }
    return false;
}

void EffectsFeed::send(const FrameDescription& e, Size size, const std::string& language,
                       std::optional<Vec3d> preyBody) {
    if (!layer_) return;
    layer_->setLanguage(language);
    layer_->take(e, size);
    layer_->burn(e.dt, preyBurning(e.props), preyBody);
}

} // namespace pelorix::native
