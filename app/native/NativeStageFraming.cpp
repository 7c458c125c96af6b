/*
 * Keeps the view, the pet's feet point and its gaze in step with the window. Window y runs
 * downward and scene y upward, so place and aim both flip it against a height. While a brain
 * drives the stage, place leaves the corner and the feet alone and takes over only size, scale and
 * facing.
 */
#include "native/NativeStage.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

NativeStage::Rect NativeStage::viewFrame(const Rect& w, double t) { return framing_.frame(w, t, scale_); }

void NativeStage::moveView(const Rect& frame) {
    framing_.setView(frame);
    if (surface_) surface_->moveView(framing_.toWorld(frame, size_.height));
}

void NativeStage::place(const WorldPlacement& placement) {
    resize({placement.rect.w, placement.rect.h}, placement.scale);
    if (!brainDriven && std::isfinite(placement.rect.x) && std::isfinite(placement.rect.y)) {
        framing_.setCorner(Point{placement.rect.x, placement.rect.y});
        // With the window's top at 100, a height of 300 and feet at 380, the feet stand 300 - (380
        // - 100) = 20 above the lower edge.
        const double x = placement.feetX - placement.rect.x, y = placement.rect.h - (placement.feetY - placement.rect.y);
        if (std::isfinite(x) && std::isfinite(y)) {
            feetAt_ = {float(x), float(y)};
            feet_->setPosition({feetAt_[0], feetAt_[1], 0});
        }
    }
    facing_ = std::clamp(placement.facing, -1, 1);
    if (framesPerSecond_ == 0) drawSoon();
}

void NativeStage::aim(Point cursor) {
    const auto& rig = body_.bones();
    if (built_ && rig && player_ && !player_->asleep() && rig->head < built_->nodes.size() &&
        std::isfinite(cursor.x) && std::isfinite(cursor.y)) {
        const Vec3f head = built_->nodes[rig->head]->worldTransform().position();
        const auto [yaw, pitch] = Procedural::lookTarget({double(head.x), size_.height - double(head.y)},
                                                         {cursor.x, cursor.y}, 2 * petHeight_);
        look_.targetYaw = std::isfinite(yaw) ? yaw : 0;
        look_.targetPitch = std::isfinite(pitch) ? pitch : 0;
    } else {
        // With no model, a sleeping pet or a cursor that is not finite, the gaze returns to
        // straight ahead.
        look_.targetYaw = 0;
        look_.targetPitch = 0;
    }
    look_.quiet = 0;
}

} // namespace pelorix
