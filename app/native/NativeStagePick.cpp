/*
 * Answers questions about the picture as drawn: whether the pet covers a point, and what the whole
 * frame looks like. Both read pixels back from the surface's target, and targetHolds_ notes which
 * frame it contains so that a pick can skip drawing. The node matrices and skin points describe
 * the same pose without the renderer.
 */
#include "native/NativeStage.h"

#include "platform/gl/GlRenderer.h"
#include "rig/PixelPick.h"

#include <cmath>

namespace pelorix {

// One matrix per node, with identity for a null node, so that an index into the model's nodes fits
// this list too.
std::vector<Mat4f> NativeStage::nodeWorlds() const {
    std::vector<Mat4f> worlds;
    if (!built_) return worlds;
    worlds.reserve(built_->nodes.size());
    for (const draw::Node* node : built_->nodes)
        worlds.push_back(node ? node->worldTransform() : Mat4f::identity());
    return worlds;
}

std::vector<Vec3f> NativeStage::samplePoints() const {
    if (!skinSamples_ || !model_ || !built_) return {};
    const std::vector<Mat4f> worlds = nodeWorlds();
    return skinSamples_->points(*model_, [&](std::size_t i) { return i < worlds.size() ? worlds[i] : Mat4f::identity(); });
}

// Keeps skin points, description and size together as one record of the same moment; without
// samples the old points are cleared rather than paired with a newer description.
void NativeStage::mark() {
    if (!brainDriven) return;
    if (skinSamples_ && model_ && built_)
        markedPoints_ = samplePoints();
    else
        markedPoints_.reset();
    drawnDescription_ = lastApplied_;
    drawnSize_ = size_;
}

bool NativeStage::pick(double x, double y) {
    pickAskedAt_ = now();
    if (!built_ || framesDrawn_ < 1 || !surface_) return false;
    const native::PixelSize px = framePixels();
    const auto origin = PixelPick::origin(x, y, pixelScale(), px.width, px.height);
    if (!origin) return false;
    gl::GlRenderer* renderer = surface_->begin();
    if (!renderer) return false;
    // Picks between two frames share one drawing: while the target holds frame 12 and 12 is the
    // latest, the pixels are read at once.
    if (targetHolds_ != framesDrawn_) {
        if (!encode(*renderer, lastFrame_.value_or(now()))) return false;
        targetHolds_ = framesDrawn_;
    }
    const draw::Image block =
        renderer->read(int(origin->x), int(origin->y), PixelPick::block, PixelPick::block);
    if (!block.valid()) return false;
    return PixelPick::opaque(block.pixels, 3);
}

std::optional<NativeStage::Pixels> NativeStage::readBack(double t) {
    takeEffects(0, false);
    if (!built_ || !surface_) return std::nullopt;
    const native::PixelSize px = framePixels();
    if (px.width < 1 || px.height < 1) return std::nullopt;
    gl::GlRenderer* renderer = surface_->begin();
    if (!renderer || !encode(*renderer, t)) return std::nullopt;
    // Drawn after encode so that the effects lie over the scene.
    if (effectsFeed_.layer()) effectsFeed_.layer()->drawOverlays(*renderer, {0, 0}, px);
    // The scene has not moved since the frame was drawn: the target holds that frame again.
    targetHolds_ = framesDrawn_;
    draw::Image image = renderer->read(0, 0, px.width, px.height);
    if (!image.valid()) return std::nullopt;
    return Pixels{std::move(image.pixels), image.width, image.height};
}

} // namespace pelorix
