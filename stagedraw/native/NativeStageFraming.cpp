/*
 * Takes window placements, view frames and the cursor, whose y runs downwards, and brings them
 * into the scene, whose y runs upwards. The feet are stored relative to the window, and the cursor
 * becomes a look target that advance() steps towards.
 */
#include "native/NativeStageParts.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

NativeStage::Rect NativeStage::viewFrame(const Rect& w, double t) {
    return parts_->framing.frame(w, t, scale_);
}

void NativeStage::moveView(const Rect& frame) {
    parts_->framing.setView(frame);
    if (surface_) surface_->moveView(parts_->framing.toWorld(frame, size_.height));
}

void NativeStage::place(const WorldPlacement& placement) {
    resize({placement.rect.w, placement.rect.h}, placement.scale);
    // While a brain drives the stage, the corner and the feet come from apply(); size, scale and
    // facing are still taken from here.
    if (!brainDriven && std::isfinite(placement.rect.x) && std::isfinite(placement.rect.y)) {
        parts_->framing.setCorner(Point{placement.rect.x, placement.rect.y});
        // For a window at y 100 with a height of 200, feet at 280 are 180 below its top and so 20
        // above its bottom.
        const double x = placement.feetX - placement.rect.x, y = placement.rect.h - (placement.feetY - placement.rect.y);
        if (std::isfinite(x) && std::isfinite(y)) {
            parts_->motion.feetAt = {float(x), float(y)};
            parts_->nodes.feet().setPosition({parts_->motion.feetAt[0], parts_->motion.feetAt[1], 0});
        }
    }
    parts_->motion.facing = std::clamp(placement.facing, -1, 1);
    if (framesPerSecond_ == 0) drawSoon();
}

void NativeStage::aim(Point cursor) {
    const auto& rig = parts_->body.bones();
    const NativeScene* built = parts_->character.scene();
    const ClipPlayer* player = parts_->character.player();
    // Asleep, without a usable head bone or with a cursor that is not finite, the pet looks
    // straight ahead instead of holding its last target.
    if (built && rig && player && !player->asleep() && rig->head < built->nodes.size() &&
        std::isfinite(cursor.x) && std::isfinite(cursor.y)) {
        const Vec3f head = built->nodes[rig->head]->worldTransform().position();
        const auto [yaw, pitch] =
            Procedural::lookTarget({double(head.x), size_.height - double(head.y)}, {cursor.x, cursor.y},
                                   2 * parts_->character.height());
        parts_->motion.lookAt(std::isfinite(yaw) ? yaw : 0, std::isfinite(pitch) ? pitch : 0);
    } else {
        parts_->motion.lookAt(0, 0);
    }
}

} // namespace pelorix
