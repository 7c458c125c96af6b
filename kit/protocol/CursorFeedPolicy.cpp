/*
 * Chooses how often the cursor is read and which readings go to the stage. The rate functions pick
 * the timer from the pet's state and the cursor's distance, NearPace::reads thins the display
 * frames, and shouldSend drops repeats. NearPace keeps its own memory, so resetting the policy
 * leaves the reading pace alone.
 */
#include "protocol/CursorFeedPolicy.h"

#include <cmath>

namespace pelorix {

bool CursorFeedPolicy::isNear(ScreenPoint point, const ScreenRect& frame) {
    const ScreenRect r = frame.standardized();
    const ScreenRect grown{r.x - nearMargin, r.y - nearMargin, r.w + 2 * nearMargin, r.h + 2 * nearMargin};
    return grown.contains(point);
}

CursorFeedPolicy::Rate CursorFeedPolicy::rate(PetState state, ScreenPoint cursor, const ScreenRect& frame) {
    return rate(state, cursor, frame, std::nullopt);
}

CursorFeedPolicy::Rate CursorFeedPolicy::rate(PetState state, ScreenPoint cursor, const ScreenRect& frame,
                                              const std::optional<ScreenRect>& also) {
    if (state == PetState::hidden || state == PetState::asleepIdle) return Rate::stopped();
    if (isNear(cursor, frame) || (also && isNear(cursor, *also))) return Rate::display();
    return Rate::every(farInterval);
}

bool CursorFeedPolicy::shouldSend(ScreenPoint point, const ScreenRect& frame, double now) {
    // Outside the frame a repeated point is dropped with no heartbeat.
    const bool same = lastPoint_ && *lastPoint_ == point;
    bool send;
    if (!frame.contains(point))
        send = !same;
    else
        send = !lastSentAt_ || !same || !(now - *lastSentAt_ < heartbeatLeast);
    if (!send) return false;
    lastPoint_ = point;
    lastSentAt_ = now;
    return true;
}

bool CursorFeedPolicy::NearPace::reads(double now, ScreenPoint cursor, double refresh, bool buttonHeld) {
    const bool wasHeld = held;
    held = buttonHeld;
    bool fast = false;
    if (lastPoint && lastAt && now > *lastAt) {
        const double distance = std::hypot(cursor.x - lastPoint->x, cursor.y - lastPoint->y);
        // For a pet height of 112 the threshold is 112 * 600 / 224 = 300 points a second; a height
        // of 0 makes any movement fast.
        fast = distance / (now - *lastAt) > petHeight * fastSpeed / fastSpeedHeight;
    }
    lastPoint = cursor;
    lastAt = now;
    const double period = 1 / nearReadsPerSecond;
    // wasHeld adds the frame that first sees the release.
    if (buttonHeld || wasHeld || fast || !due) {
        due = now + period;
        return true;
    }
    if (now >= *due + period) {
        // So late that catching up would read in a burst: start the pace again from now.
        due = now + period;
        return true;
    }
    const double halfRefresh = refresh > 0 ? refresh / 2 : 0;
    // At 60 Hz, with due at 0.0222, the frame at 0.0167 passes because half a frame early is
    // allowed; due becomes 0.0444 and the frame at 0.0333 is skipped.
    if (now >= *due - halfRefresh) {
        // From the old due time, not from now, so the pace holds on any refresh rate.
        *due += period;
        return true;
    }
    return false;
}

} // namespace pelorix
