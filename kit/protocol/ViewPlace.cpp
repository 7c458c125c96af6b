/*
 * Rounds a frame out to a whole-point view and keeps the page's record of its latest ask. A frame
 * goes through around into follow, the answer comes back through told, and origin then feeds
 * offset.
 */
#include "protocol/ViewPlace.h"

#include <cmath>

namespace pelorix::ViewPlace {

namespace {

bool within(double v) { return std::isfinite(v) && v >= -reach && v <= reach; }

} // namespace

std::optional<WorldRect> around(const WorldRect& frame) {
    if (!within(frame.x) || !within(frame.y) || !std::isfinite(frame.w) || !std::isfinite(frame.h)) return std::nullopt;
    if (!(frame.w > 0) || !(frame.h > 0)) return std::nullopt;
    const double left = std::floor(frame.x), top = std::floor(frame.y);
    const double right = std::ceil(frame.x + frame.w), bottom = std::ceil(frame.y + frame.h);
    // Edges at -20000 and 20000 are each within reach, yet the width of 40000 is refused.
    if (!within(right) || !within(bottom) || right - left > reach || bottom - top > reach) return std::nullopt;
    return WorldRect{left, top, right - left, bottom - top};
}

bool acceptable(const WorldRect& view) {
    const auto made = around(view);
    return made && *made == view;
}

WorldPoint offset(const WorldRect& frame, WorldPoint origin) { return {frame.x - origin.x, frame.y - origin.y}; }

std::optional<Asks::Ask> Asks::follow(const WorldRect& frame) {
    const auto view = around(frame);
    if (!view || (last_ && last_->view == *view)) return std::nullopt;
    last_ = Ask{last_ ? last_->number + 1 : 1, *view};
    // The earlier answer belongs to the previous view; keeping it would make origin report the old
    // place.
    told_.reset();
    return last_;
}

void Asks::told(double number, WorldPoint origin) {
    // An answer to an earlier ask, arriving late, is ignored.
    if (!last_ || !(number == double(last_->number))) return;
    if (!within(origin.x) || !within(origin.y)) return;
    told_ = origin;
}

std::optional<WorldPoint> Asks::origin() const {
    if (told_) return told_;
    if (last_) return WorldPoint{last_->view.x, last_->view.y};
    return std::nullopt;
}

} // namespace pelorix::ViewPlace
