/*
 * Lets a stage draw without a window: begin() makes the context current and hands out the
 * renderer, and present() records the frame instead of showing it. The frame timer is only a
 * stored function and a range, and it fires when the owner calls tick().
 */
#include "desktop/HeadlessSurface.h"

#include <GLES3/gl3.h>
#include <algorithm>

namespace pelorix::native {

Result<std::unique_ptr<HeadlessSurface>> HeadlessSurface::make() {
    std::unique_ptr<HeadlessSurface> surface(new HeadlessSurface());
    // The context comes first, so it is current on this thread when the renderer is made.
    auto context = gl::EglContext::make();
    if (!context) return fail(context.problem().text);
    surface->context_ = std::move(*context);
    auto renderer = gl::GlRenderer::make();
    if (!renderer) return fail(renderer.problem().text);
    surface->renderer_ = std::move(*renderer);
    return surface;
}

int HeadlessSurface::largestSide() const {
    if (!context_ || !context_->makeCurrent()) return 0;
    GLint size = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &size);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // The tightest limit wins: a renderbuffer of 16384 with a viewport of 8192 by 8192 gives 8192.
    return std::min({int(size), int(viewport[0]), int(viewport[1])});
}

void HeadlessSurface::makeLink(std::function<void(double)> tick) {
    tick_ = std::move(tick);
    running.reset();
}

void HeadlessSurface::runLink(const LinkRange& range) {
    // Ignored without a timer, so `running` never holds a range while there is nothing to tick.
    if (tick_) running = range;
}

void HeadlessSurface::pauseLink() { running.reset(); }

void HeadlessSurface::dropLink() {
    tick_ = nullptr;
    running.reset();
}

bool HeadlessSurface::tick(double t) {
    if (!tick_ || !running) return false;
    // The timer may be dropped by the frame it ticks.
    auto tick = tick_;
    tick(t);
    return true;
}

gl::GlRenderer* HeadlessSurface::begin() {
    // Counted before the context is tried, so failed calls count too.
    ++begun;
    if (!context_ || !context_->makeCurrent()) return nullptr;
    return renderer_.get();
}

bool HeadlessSurface::present(gl::GlRenderer& renderer, const std::optional<WorldRect>& frame, PixelSize pixels,
                              PixelPoint at) {
    if (frame) moves.push_back(*frame);
    ++presented;
    lastPixels = pixels;
    lastAt = at;
    if (keepFrames) last = renderer.read();
    return true;
}

} // namespace pelorix::native
