#include "native/NativeStage.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

NativeStage::Rect NativeStage::viewFrame(const Rect& w, double t) {
    if (lastWindow_ && lastWindow_->size() == w.size()) {
        if (std::abs(w.minX() - lastWindow_->minX()) > 0.001) movedAt_.x = t;
        if (std::abs(w.minY() - lastWindow_->minY()) > 0.001) movedAt_.y = t;
    }
    lastWindow_ = w;

    const double s = std::isfinite(scale_) && scale_ > 0 ? scale_ : 1;
    if (view_) {
        // While the window is dragged the view stays put as long as the window lies within it, and a
        // view only a pixel or two larger than the window is kept when the moving has stopped.
        const Rect& v = *view_;
        const double margin = 2 / s + 0.01;
        const bool tight = v.width - w.width <= margin && v.height - w.height <= margin;
        const bool inside = v.minX() - 0.01 <= w.minX() && w.maxX() <= v.maxX() + 0.01 &&
                            v.minY() - 0.01 <= w.minY() && w.maxY() <= v.maxY() + 0.01;
        if (inside && (t - std::max(movedAt_.x, movedAt_.y) <= 0.25 || tight)) {
            laid_ = {v.size(), {w.minX() - v.minX(), v.maxY() - w.maxY()}};
            return v;
        }
    }
    const Rect laidOut{std::floor(w.x * s) / s, std::floor(w.y * s) / s, (std::ceil(w.width * s) + 1) / s,
                       (std::ceil(w.height * s) + 1) / s};
    laid_ = {laidOut.size(), {w.minX() - laidOut.minX(), laidOut.maxY() - w.maxY()}};
    return laidOut;
}

void NativeStage::moveView(const Rect& frame) {
    view_ = frame;
    if (surface_) surface_->moveView(toWorld(frame));
}

void NativeStage::place(const WorldPlacement& placement) {
    resize({placement.rect.w, placement.rect.h}, placement.scale);
    if (!brainDriven && std::isfinite(placement.rect.x) && std::isfinite(placement.rect.y)) {
        corner_ = Point{placement.rect.x, placement.rect.y};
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
    if (built_ && rig_ && player_ && !player_->asleep() && rig_->head < built_->nodes.size() &&
        std::isfinite(cursor.x) && std::isfinite(cursor.y)) {
        const Vec3f head = built_->nodes[rig_->head]->worldTransform().position();
        const auto [yaw, pitch] = Procedural::lookTarget({double(head.x), size_.height - double(head.y)},
                                                         {cursor.x, cursor.y}, 2 * petHeight_);
        look_.targetYaw = std::isfinite(yaw) ? yaw : 0;
        look_.targetPitch = std::isfinite(pitch) ? pitch : 0;
    } else {
        look_.targetYaw = 0;
        look_.targetPitch = 0;
    }
    look_.quiet = 0;
}

} // namespace pelorix
