#pragma once
// The stage's view in the page: a WebGL 2 canvas with a transparent background, and the browser's
// animation frames as the frame timer. Where the host moves the page's own view with the pet, the
// view is asked for around each new frame and the canvas drawn at the frame's offset in it (as the
// host last told where the view stands); a page without such a host covers the stage panel, and the
// canvas is placed where the stage puts its view. An
// animation frame is asked for only when a frame is due: below the display's rate a timer waits
// out the time between, so the browser is not woken on every refresh to skip it.
#include "native/StageSurface.h"
#include "protocol/ViewPlace.h"

#include <emscripten/html5.h>

#include <functional>
#include <memory>

namespace pelorix::web {

class WebSurface final : public native::StageSurface {
  public:
    using Clock = std::function<double()>;
    using PageOrigin = std::function<std::optional<WorldRect>()>;

    // The canvas with the CSS selector; nothing when the page gives no WebGL 2 context.
    static std::unique_ptr<WebSurface> make(const char* selector, Clock clock, PageOrigin page);
    ~WebSurface() override;

    double scale() const;

    bool inWindow() const override { return true; }
    double refreshRate() const override { return 60; }
    int largestSide() const override { return largest_; }
    void makeLink(std::function<void(double)> tick) override;
    bool hasLink() const override { return bool(tick_); }
    void runLink(const native::LinkRange& range) override;
    void pauseLink() override;
    void dropLink() override;
    gl::GlRenderer* begin() override;
    bool present(gl::GlRenderer& renderer, const std::optional<WorldRect>& frame, native::PixelSize pixels,
                 native::PixelPoint at) override;
    void moveView(const WorldRect& frame) override;

  private:
    WebSurface() = default;
    static EM_BOOL animationFrame(double time, void* self);
    static void timerFired(void* self);
    // Asks for the next animation frame, or for a timer first when that frame is more than half a
    // display frame away.
    void schedule();
    void cancel();
    // Sizes the canvas's style box in page points, unless it already has that size.
    void styleSize(double width, double height);
    // Places the canvas for the frame (world points) in the page.
    void place(const WorldRect& frame);
    // The frame's top left in the page: in the view the host moves, or in the stage panel.
    WorldPoint inPage(const WorldRect& frame);

    const char* selector_ = nullptr;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    Clock clock_;
    PageOrigin page_;
    std::function<void(double)> tick_;
    std::unique_ptr<gl::GlRenderer> renderer_;
    bool rendererFailed_ = false;
    bool running_ = false;
    long timer_ = 0; // the waiting timer, when one waits
    long frame_ = 0; // the asked animation frame, when one is asked
    double interval_ = 0;
    double lastTick_ = -1;
    int largest_ = 0;
    // The canvas's pixels and style box as last set, so that an unchanged frame touches neither.
    int canvasWidth_ = -1, canvasHeight_ = -1;
    double styleWidth_ = -1, styleHeight_ = -1;
    // The views asked of the host, the frame last placed and where it went in the page.
    ViewPlace::Asks asks_;
    std::optional<WorldRect> placed_;
    std::optional<WorldPoint> placedAt_;
};

} // namespace pelorix::web
