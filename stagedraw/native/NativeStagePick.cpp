#include "native/NativeStageParts.h"

#include "gl/GlRenderer.h"

namespace pelorix {

std::vector<Vec3f> NativeStage::Parts::samplePoints() const {
    return hold.points(character.model(), character.scene());
}

void NativeStage::mark() {
    if (brainDriven) parts_->hold.mark(parts_->character.model(), parts_->character.scene(), size_);
}

bool NativeStage::pick(double x, double y) {
    parts_->hold.picked(now());
    if (!parts_->character.built() || parts_->hold.drawn() < 1 || !surface_) return false;
    gl::GlRenderer* renderer = surface_->begin();
    if (!renderer) return false;
    if (!parts_->hold.targetCurrent()) {
        if (!encode(*renderer, lastFrame_.value_or(now()))) return false;
        parts_->hold.targetDrawn();
    }
    // The held picture is read within its own pixels: the view's size (and with it the frame's
    // pixels) may have changed since it was drawn, and it is the picture on the screen until the
    // next frame.
    return renderer->pick(x, y, pixelScale());
}

std::vector<Brain::Zones::FlatZone> NativeStage::ownZones() const {
    if (!parts_->character.zones()) return {};
    const auto placed = Brain::Zones::placeZones(*parts_->character.zones(),
                                                 [this](const std::string& bone) { return boneWorld(bone); });
    const double height = size_.height;
    return Brain::Zones::flatten(
        placed,
        [height](const Brain::Zones::Vec3& p) {
            return Brain::Zones::WindowPoint{p.x, height - p.y};
        },
        1, parts_->character.height() * 0.05);
}

std::optional<NativeStage::Pixels> NativeStage::readBack(double t) {
    takeEffects(0, false);
    if (!parts_->character.built() || !surface_) return std::nullopt;
    const native::PixelSize px = framePixels();
    if (px.width < 1 || px.height < 1) return std::nullopt;
    gl::GlRenderer* renderer = surface_->begin();
    if (!renderer || !encode(*renderer, t)) return std::nullopt;
    if (parts_->effectsFeed.layer()) parts_->effectsFeed.layer()->drawOverlays(*renderer, {0, 0}, px);
    // The scene has not moved since the frame was drawn: the target holds that frame again.
    parts_->hold.targetDrawn();
    draw::Image image = renderer->read(0, 0, px.width, px.height);
    if (!image.valid()) return std::nullopt;
    return Pixels{std::move(image.pixels), image.width, image.height};
}

} // namespace pelorix
