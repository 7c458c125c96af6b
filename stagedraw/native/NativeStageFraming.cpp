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
        const double x = placement.feetX - placement.rect.x, y = placement.rect.h - (placement.feetY - placement.rect.y);
        if (std::isfinite(x) && std::isfinite(y)) {
            motion_.feetAt = {float(x), float(y)};
            nodes_.feet().setPosition({motion_.feetAt[0], motion_.feetAt[1], 0});
        }
    }
    motion_.facing = std::clamp(placement.facing, -1, 1);
    if (framesPerSecond_ == 0) drawSoon();
}

void NativeStage::aim(Point cursor) {
    const auto& rig = body_.bones();
    const NativeScene* built = character_.scene();
    const ClipPlayer* player = character_.player();
    if (built && rig && player && !player->asleep() && rig->head < built->nodes.size() &&
        std::isfinite(cursor.x) && std::isfinite(cursor.y)) {
        const Vec3f head = built->nodes[rig->head]->worldTransform().position();
        const auto [yaw, pitch] = Procedural::lookTarget({double(head.x), size_.height - double(head.y)},
                                                         {cursor.x, cursor.y}, 2 * character_.height());
        motion_.lookAt(std::isfinite(yaw) ? yaw : 0, std::isfinite(pitch) ? pitch : 0);
    } else {
        motion_.lookAt(0, 0);
    }
}

} // namespace pelorix
