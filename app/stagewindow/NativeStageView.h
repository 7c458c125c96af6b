#pragma once
// The stage's view on the desktop: a window with an alpha channel and an OpenGL ES 3.0 context (or
// OpenGL 3.3 core where ES is refused) made by Qt, into which the renderer's frame is copied, and a
// precise timer that ticks the frame loop at the asked rate. The window takes no part in deciding
// what is drawn; its owner (the pet controller) sets its flags and shows it.
#include "native/StageSurface.h"

#include <functional>
#include <memory>

class QWindow;

namespace pelorix::native {

class NativeStageView final : public StageSurface {
  public:
    using Clock = std::function<double()>;

    // Before the application object exists, where this view draws the pet. Mesa's software
    // rasterizer shares each frame's pixels out among a thread a core, and the pet's frames are so
    // small that waking those threads, handing each its part and waiting for them all costs more
    // processor time than it saves. The rasterizer reads its count once, when the process first
    // connects to OpenGL (as the application object starts), so it is set here to draw on the
    // calling thread. A count the user gave stands; the first view made takes ours back out of the
    // environment, so that programs started from here get the machine's own.
    static void prepare();
    // A window of `size` points, not yet shown; nothing when the platform gives no usable context.
    // `clock` is the stage's clock: the timer ticks with its time.
    static std::unique_ptr<NativeStageView> make(Size size, Clock clock);
    ~NativeStageView() override;
    NativeStageView(const NativeStageView&) = delete;
    NativeStageView& operator=(const NativeStageView&) = delete;

    QWindow* window() const;
    // Pixels per point of the window's screen.
    double scale() const;
    // Called when the window comes onto a screen or leaves it: the owner then remakes the stage's
    // frame timer and asks its rate again.
    std::function<void()> onWindow;
    // Called after each frame that reached the window.
    std::function<void()> onPresented;

    bool inWindow() const override;
    double refreshRate() const override;
    int largestSide() const override;
    void makeLink(std::function<void(double)> tick) override;
    bool hasLink() const override;
    void runLink(const LinkRange& range) override;
    void pauseLink() override;
    void dropLink() override;
    gl::GlRenderer* begin() override;
    bool present(gl::GlRenderer& renderer, const std::optional<WorldRect>& frame, PixelSize pixels,
                 PixelPoint at) override;
    void moveView(const WorldRect& frame) override;

  private:
    struct Impl;
    explicit NativeStageView(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace pelorix::native
