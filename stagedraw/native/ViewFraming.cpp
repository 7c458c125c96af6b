#include "native/ViewFraming.h"

#include <algorithm>
#include <cmath>

namespace pelorix::native {

Rect ViewFraming::frame(const Rect& w, double t, double scale) {
    if (lastWindow_ && lastWindow_->size() == w.size()) {
        if (std::abs(w.minX() - lastWindow_->minX()) > 0.001) movedAt_.x = t;
        if (std::abs(w.minY() - lastWindow_->minY()) > 0.001) movedAt_.y = t;
    }
    lastWindow_ = w;

    const double s = std::isfinite(scale) && scale > 0 ? scale : 1;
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

void ViewFraming::resized(Size s) {
    if (!page_) {
        laid_ = {s, {0, 0}};
        // Without a page the view is the pet window itself and has its size.
        const Rect was = view_.value_or(Rect{});
        view_ = Rect{was.x, was.y, s.width, s.height};
    } else if (!(laid_.inView.x + s.width <= laid_.size.width + 0.5 &&
                 laid_.inView.y + s.height <= laid_.size.height + 0.5)) {
        laid_ = {s, {0, 0}};
    }
}

std::optional<Rect> ViewFraming::follow(const Rect& window) {
    lastWindow_ = window;
    const Rect frame{window.minX() - laid_.inView.x, window.maxY() + laid_.inView.y - laid_.size.height,
                     laid_.size.width, laid_.size.height};
    if (view_ && *view_ == frame) return std::nullopt;
    return frame;
}

std::optional<Rect> ViewFraming::windowRect(Size size) const {
    if (!page_ || !corner_ || !(size.width > 0) || !(size.height > 0)) return std::nullopt;
    return Rect{corner_->x - page_->x, page_->h - (corner_->y - page_->y) - size.height, size.width, size.height};
}

WorldRect ViewFraming::toWorld(const Rect& frame, double windowHeight) const {
    const WorldRect page = page_.value_or(WorldRect{0, 0, 0, windowHeight});
    return {page.x + frame.x, page.y + page.h - frame.maxY(), frame.width, frame.height};
}

} // namespace pelorix::native
