#include "pet/CursorSamples.h"

#include "pet/CursorFeed.h"

namespace pelorix {

CursorSamples::Step CursorSamples::sample(WorldPoint p, const WorldRect& frame, bool held, double now) {
    if (screenRect(frame).contains(screenPoint(p)) || held) {
        inside_ = true;
        last_ = p;
        return {policy_.shouldSend(screenPoint(p), screenRect(frame), now), false};
    }
    // The sample that leaves the panel is told, so the stage sees the pointer go.
    const bool left = inside_;
    if (left) {
        inside_ = false;
        policy_.reset();
    }
    return {left, true};
}

void CursorSamples::reset() {
    inside_ = false;
    policy_.reset();
}

std::optional<WorldPoint> CursorSamples::again() {
    if (!inside_ || !last_) return std::nullopt;
    policy_.reset();
    return last_;
}

} // namespace pelorix
