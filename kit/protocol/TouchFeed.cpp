/*
 * Runs one touch at a time through the modes: began leaves idle, moved turns a travelling touch
 * into a slide, tick turns a still one into a hold, and ended or cancelled goes back to idle.
 * Calls return the events to send, in order. The caller supplies the times, which must share one
 * clock counted in seconds.
 */
#include "protocol/TouchFeed.h"

#include <cmath>

namespace pelorix {

std::vector<TouchFeed::Out> TouchFeed::began(double x, double y, double now) {
    if (mode_ != Mode::idle) return {};
    mode_ = Mode::touching;
    startX_ = lastX_ = x;
    startY_ = lastY_ = y;
    startAt_ = sentAt_ = now;
    path_ = 0;
    return {Cursor{x, y}};
}

std::vector<TouchFeed::Out> TouchFeed::moved(double x, double y, double now) {
    switch (mode_) {
    case Mode::idle:
        return {};
    case Mode::touching:
        // Adds up step lengths rather than distance from the start, so 5 points out and 5 back
        // make 10 and pass stillPath.
        path_ += std::hypot(x - lastX_, y - lastY_);
        if (path_ > stillPath) mode_ = Mode::sliding;
        break;
    case Mode::sliding:
    case Mode::holding:
        break;
    }
    lastX_ = x;
    lastY_ = y;
    sentAt_ = now;
    return {Cursor{x, y}};
}

std::vector<TouchFeed::Out> TouchFeed::tick(double now) {
    if (mode_ == Mode::idle) return {};
    // A still touch turns into a hold before the heartbeat is considered: one output per tick.
    if (mode_ == Mode::touching && now - startAt_ >= holdSeconds) {
        mode_ = Mode::holding;
        sentAt_ = now;
        // The press lands at the latest position, which may lie up to stillPath from the start.
        return {Button{true, lastX_, lastY_}};
    }
    if (now - sentAt_ >= heartbeatLeast) {
        sentAt_ = now;
        return {Cursor{lastX_, lastY_}};
    }
    return {};
}

std::vector<TouchFeed::Out> TouchFeed::ended(double x, double y, double now) {
    const Mode was = mode_;
    if (was == Mode::idle) return {};
    mode_ = Mode::idle;
    lastX_ = x;
    lastY_ = y;
    sentAt_ = now;
    switch (was) {
    case Mode::touching:
        // A click happens where the touch began, however the finger wobbled before lifting.
        return {Cursor{x, y}, Button{true, startX_, startY_}, Button{false, startX_, startY_}};
    case Mode::sliding:
        return {Cursor{x, y}};
    case Mode::holding:
        return {Cursor{x, y}, Button{false, x, y}};
    case Mode::idle:
        break;
    }
    return {};
}

std::vector<TouchFeed::Out> TouchFeed::cancelled() {
    const Mode was = mode_;
    mode_ = Mode::idle;
    // Only a hold has a button down to release, and no new position comes with a cancel.
    if (was == Mode::holding) return {Button{false, lastX_, lastY_}};
    return {};
}

} // namespace pelorix
