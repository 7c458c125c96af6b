#pragma once
// What the stage draws into and what ticks it: a window with a GL context (the app's view), or an
// off-screen context for tests and benchmarks. The stage decides what to draw and where the view
// goes; the surface only owns the context, the window and the frame timer.
#include "protocol/World.h"
#include "scene/StageGeometry.h"

#include <functional>
#include <optional>

namespace pelorix::gl {
class GlRenderer;
}

namespace pelorix::native {

// The frame rates a running frame timer may tick at, per second.
struct LinkRange {
    double minimum = 0;
    double maximum = 0;
    double preferred = 0;
    friend bool operator==(const LinkRange&, const LinkRange&) = default;
};

class StageSurface {
  public:
    virtual ~StageSurface() = default;

    // Whether the surface has a window on a screen; only then can the frame timer run.
    virtual bool inWindow() const = 0;
    // The fastest refresh of the window's screen, per second; 0 when unknown.
    virtual double refreshRate() const = 0;
    // The largest side in pixels the context draws; 0 when unknown.
    virtual int largestSide() const = 0;
    // Makes (again) the frame timer that calls `tick` with the time of the frame to draw; it starts
    // paused.
    virtual void makeLink(std::function<void(double)> tick) = 0;
    virtual bool hasLink() const = 0;
    virtual void runLink(const LinkRange& range) = 0;
    virtual void pauseLink() = 0;
    virtual void dropLink() = 0;

    // Makes the context current for a frame and answers its renderer; null when there is no context,
    // and the frame is then given up.
    virtual gl::GlRenderer* begin() = 0;
    // Puts the renderer's frame on screen: the view moves to `frame` first when one is given (world
    // points, y downward), the surface is `pixels` large, and the renderer's image goes with its lower
    // left corner at `at` pixels from the surface's lower left corner. False when nothing could be
    // shown (the window is not on screen): the frame is then given up.
    virtual bool present(gl::GlRenderer& renderer, const std::optional<WorldRect>& frame, PixelSize pixels,
                         PixelPoint at) = 0;
    // Moves the view without drawing (world points).
    virtual void moveView(const WorldRect& frame) = 0;

    // Set by the stage; called when the window system gave the window a new size. A picture presented
    // before that went into the window at its old size, and the window keeps it by its top left corner
    // after the resize: it shows out of place until the next picture is presented.
    std::function<void()> resized;
    // Set by the stage; called when the window system put the window somewhere the stage did not ask
    // for (a window manager keeping it off a panel). The picture is drawn offset by as much, so that the
    // pet stays where the program has it; the one on the window was not.
    std::function<void()> misplaced;
};

} // namespace pelorix::native
