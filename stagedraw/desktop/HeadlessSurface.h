#pragma once
// A stage surface without a window: an off-screen GL context of its own. The frame timer is a record
// of what the stage asked (the owner ticks by hand), and presenting only counts frames, keeping the
// last one when asked to. For tests, benchmarks and tools that drive a stage without a display.
#include "desktop/EglContext.h"
#include "gl/GlRenderer.h"
#include "native/StageSurface.h"
#include "platform/Result.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pelorix::native {

class HeadlessSurface final : public StageSurface {
  public:
    static Result<std::unique_ptr<HeadlessSurface>> make();

    // Pretends the surface is in a window, so that the stage makes its frame timer.
    bool window = false;
    // Keeps each presented frame's pixels in `last`.
    bool keepFrames = false;

    bool inWindow() const override { return window; }
    double refreshRate() const override { return 60; }
    int largestSide() const override;
    void makeLink(std::function<void(double)> tick) override;
    bool hasLink() const override { return bool(tick_); }
    void runLink(const LinkRange& range) override;
    void pauseLink() override;
    void dropLink() override;
    gl::GlRenderer* begin() override;
    bool present(gl::GlRenderer& renderer, const std::optional<WorldRect>& frame, PixelSize pixels,
                 PixelPoint at) override;
    void moveView(const WorldRect& frame) override { moves.push_back(frame); }

    // Ticks the frame timer once when it runs; false when paused or not made.
    bool tick(double t);

    std::optional<LinkRange> running; // absent while paused or without a timer
    int presented = 0;
    int begun = 0; // calls of begin(): by frames drawn, picks and read-backs
    std::vector<WorldRect> moves;
    PixelSize lastPixels;
    PixelPoint lastAt;
    draw::Image last;

  private:
    HeadlessSurface() = default;

    std::unique_ptr<gl::EglContext> context_;
    std::unique_ptr<gl::GlRenderer> renderer_;
    std::function<void(double)> tick_;
};

} // namespace pelorix::native
