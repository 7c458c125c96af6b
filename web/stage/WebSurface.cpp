#include "web/stage/WebSurface.h"

#include "gl/GlRenderer.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>

namespace pelorix::web {

namespace {

EM_JS(void, pelorixPlaceCanvas, (const char* selector, double left, double top, double width, double height), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return;
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
});

EM_JS(void, pelorixSizeCanvas, (const char* selector, double width, double height), {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) return;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
});

EM_JS(double, pelorixPixelRatio, (), { return window.devicePixelRatio || 1; });

// Asks the host to move and size the page's own view; 0 when no host does.
EM_JS(int, pelorixAskView, (double ask, double x, double y, double w, double h), {
    if (typeof globalThis.pelorixView !== 'function') return 0;
    globalThis.pelorixView(ask, x, y, w, h);
    return 1;
});

// Whether a host moves the page's own view.
EM_JS(int, pelorixViewHosted, (), { return typeof globalThis.pelorixView === 'function' ? 1 : 0; });

// What the host last told of where it put the view: the ask's number and the view's top left; 0 when
// it told nothing yet.
EM_JS(int, pelorixViewTold, (double* out), {
    const told = globalThis.pelorixViewAt;
    if (!Array.isArray(told) || told.length !== 3) return 0;
    for (let i = 0; i < 3; ++i) {
        if (typeof told[i] !== 'number') return 0;
        HEAPF64[(out >> 3) + i] = told[i];
    }
    return 1;
});

} // namespace

std::unique_ptr<WebSurface> WebSurface::make(const char* selector, Clock clock, PageOrigin page) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_TRUE;
    attributes.premultipliedAlpha = EM_TRUE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    const auto context = emscripten_webgl_create_context(selector, &attributes);
    if (context <= 0) return nullptr;
    std::unique_ptr<WebSurface> surface(new WebSurface());
    surface->selector_ = selector;
    surface->context_ = context;
    surface->clock_ = std::move(clock);
    surface->page_ = std::move(page);
    return surface;
}

WebSurface::~WebSurface() {
    dropLink();
    if (context_ > 0) {
        emscripten_webgl_make_context_current(context_);
        renderer_.reset();
        emscripten_webgl_destroy_context(context_);
    }
}

double WebSurface::scale() const { return pelorixPixelRatio(); }

void WebSurface::makeLink(std::function<void(double)> tick) {
    cancel();
    running_ = false;
    tick_ = std::move(tick);
}

void WebSurface::runLink(const native::LinkRange& range) {
    if (!tick_ || !(range.preferred > 0)) return;
    const double interval = 1.0 / range.preferred;
    // A timer set for a slower rate would hold back the first frame at the new one.
    if (timer_ && interval < interval_) cancel();
    interval_ = interval;
    running_ = true;
    if (!timer_ && !frame_) schedule();
}

void WebSurface::pauseLink() {
    running_ = false;
    cancel();
}

void WebSurface::dropLink() {
    running_ = false;
    cancel();
    tick_ = nullptr;
}

void WebSurface::cancel() {
    if (timer_) emscripten_clear_timeout(timer_);
    if (frame_) emscripten_cancel_animation_frame(frame_);
    timer_ = frame_ = 0;
}

void WebSurface::schedule() {
    const double now = clock_ ? clock_() : 0;
    const double due = lastTick_ >= 0 ? lastTick_ + interval_ : now;
    // The animation frame after the wait comes within half a display frame of the due time.
    const double wait = due - now - 0.5 / refreshRate();
    if (wait > 0.004) {
        timer_ = emscripten_set_timeout(&WebSurface::timerFired, wait * 1000, this);
    } else {
        frame_ = emscripten_request_animation_frame(&WebSurface::animationFrame, this);
    }
}

void WebSurface::timerFired(void* self) {
    auto* surface = static_cast<WebSurface*>(self);
    surface->timer_ = 0;
    if (surface->running_ && surface->tick_ && !surface->frame_)
        surface->frame_ = emscripten_request_animation_frame(&WebSurface::animationFrame, surface);
}

EM_BOOL WebSurface::animationFrame(double, void* self) {
    auto* surface = static_cast<WebSurface*>(self);
    surface->frame_ = 0;
    if (!surface->running_ || !surface->tick_) return EM_FALSE;
    const double now = surface->clock_ ? surface->clock_() : 0;
    // A little slack, so that a 60 Hz display keeps a 60 a second rate.
    if (surface->lastTick_ < 0 || now - surface->lastTick_ >= surface->interval_ * 0.8) {
        surface->lastTick_ = now;
        auto tick = surface->tick_;
        tick(now);
    }
    // The tick may have paused the link, or asked for the next frame at a new rate already.
    if (surface->running_ && surface->tick_ && !surface->timer_ && !surface->frame_) surface->schedule();
    return EM_FALSE;
}

gl::GlRenderer* WebSurface::begin() {
    if (emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) return nullptr;
    if (!renderer_ && !rendererFailed_) {
        auto made = gl::GlRenderer::make(gl::GlRenderer::Context::own);
        if (made) {
            renderer_ = std::move(*made);
            GLint size = 0, viewport[2] = {0, 0};
            glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &size);
            glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
            largest_ = std::min({int(size), int(viewport[0]), int(viewport[1])});
        } else {
            rendererFailed_ = true;
        }
    }
    return renderer_.get();
}

bool WebSurface::present(gl::GlRenderer& renderer, const std::optional<WorldRect>& frame, native::PixelSize pixels,
                         native::PixelPoint at) {
    if (frame) moveView(*frame);
    if (pixels.width < 1 || pixels.height < 1) return false;
    if (canvasWidth_ != pixels.width || canvasHeight_ != pixels.height) {
        emscripten_set_canvas_element_size(selector_, pixels.width, pixels.height);
        canvasWidth_ = pixels.width;
        canvasHeight_ = pixels.height;
    }
    // Without a new frame the view stays where it is; only its size follows the pixels, and its place
    // what the host told since of the page's own view.
    if (!frame) {
        const double ratio = scale();
        styleSize(pixels.width / ratio, pixels.height / ratio);
        if (placed_ && placedAt_ && inPage(*placed_) != *placedAt_) place(*placed_);
    }
    if (emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, pixels.width, pixels.height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    return renderer.copyTo(0, at.x, at.y);
}

void WebSurface::moveView(const WorldRect& frame) {
    if (!std::isfinite(frame.x) || !std::isfinite(frame.y) || !std::isfinite(frame.w) || !std::isfinite(frame.h)) return;
    if (const auto ask = asks_.follow(frame))
        pelorixAskView(double(ask->number), ask->view.x, ask->view.y, ask->view.w, ask->view.h);
    place(frame);
}

WorldPoint WebSurface::inPage(const WorldRect& frame) {
    if (pelorixViewHosted()) {
        double told[3] = {0, 0, 0};
        if (pelorixViewTold(told)) asks_.told(told[0], {told[1], told[2]});
        if (const auto origin = asks_.origin()) return ViewPlace::offset(frame, *origin);
    }
    // The page covers the stage panel: world points become page points by its corner.
    const auto page = page_ ? page_() : std::nullopt;
    return {frame.x - (page ? page->x : 0), frame.y - (page ? page->y : 0)};
}

void WebSurface::place(const WorldRect& frame) {
    const WorldPoint at = inPage(frame);
    const double width = std::max(1.0, frame.w), height = std::max(1.0, frame.h);
    pelorixPlaceCanvas(selector_, at.x, at.y, width, height);
    styleWidth_ = width;
    styleHeight_ = height;
    placed_ = frame;
    placedAt_ = at;
}

void WebSurface::styleSize(double width, double height) {
    if (width == styleWidth_ && height == styleHeight_) return;
    pelorixSizeCanvas(selector_, width, height);
    styleWidth_ = width;
    styleHeight_ = height;
}

} // namespace pelorix::web
