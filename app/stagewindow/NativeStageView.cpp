#include "stagewindow/NativeStageView.h"

#include "gl/GlRenderer.h"
#include "stagewindow/PanelKeep.h"

#include <QExposeEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace pelorix::native {

namespace {

// Mesa's software rasterizer's count of threads of its own; 0 draws on the thread that asks.
constexpr char rasterizerThreads[] = "LP_NUM_THREADS";
bool threadsChosen = false;

// X11 keeps window positions and sizes in 16 bits.
constexpr double largestCoordinate = 32767;

class StageWindow final : public QWindow {
  public:
    std::function<void()> exposed;
    std::function<void()> resized;
    std::function<void()> moved;

  protected:
    void exposeEvent(QExposeEvent*) override {
        if (exposed) exposed();
    }
    // Qt takes a size asked for at once, but the window system (its manager) gives it later: this
    // is when it did. A window not on the screen shows no picture to put right.
    void resizeEvent(QResizeEvent*) override {
        if (resized && isExposed()) resized();
    }
    // Each place the window system gives, whether asked for or not.
    void moveEvent(QMoveEvent*) override {
        if (moved) moved();
    }
};

QSurfaceFormat format(bool es) {
    QSurfaceFormat f;
    if (es) {
        f.setRenderableType(QSurfaceFormat::OpenGLES);
        f.setVersion(3, 0);
    } else {
        f.setRenderableType(QSurfaceFormat::OpenGL);
        f.setProfile(QSurfaceFormat::CoreProfile);
        f.setVersion(3, 3);
    }
    f.setAlphaBufferSize(8);
    f.setDepthBufferSize(0);
    f.setStencilBufferSize(0);
    // The stage paces its frames itself; a swap must not wait for the display.
    f.setSwapInterval(0);
    return f;
}

} // namespace

struct NativeStageView::Impl {
    StageWindow window;
    QOpenGLContext context;
    QTimer timer;
    Clock clock;
    // Shared, so that a tick can run on a copy (it may drop the link) without copying the function.
    std::shared_ptr<const std::function<void(double)>> tick;
    std::unique_ptr<gl::GlRenderer> renderer;
    bool rendererFailed = false;
    int largest = 0;
    bool shown = false;
    // The window's place as the rest of the program has it (its hit questions, its input region), and
    // the place last asked of the window system. A window manager may keep a window off its panels
    // and put it elsewhere: the picture is then drawn that much further into the window, so that the
    // pet stays where the program has it.
    std::optional<QRect> wanted, asked;
    PanelKeep panels;
    // The places asked of the window system that it has not yet said it gave, oldest first. A walking
    // pet asks for a new place every frame, and the answers come while later ones are on their way.
    std::deque<QPoint> unanswered;

    void ask(const QRect& place);
    // Whether the window's place `at` is one the stage asked for (its answer is then heard).
    bool answers(QPoint at);
};

void NativeStageView::prepare() {
    if (qEnvironmentVariableIsSet(rasterizerThreads)) return;
    qputenv(rasterizerThreads, "0");
    threadsChosen = true;
}

std::unique_ptr<NativeStageView> NativeStageView::make(Size size, Clock clock) {
    auto impl = std::make_unique<Impl>();
    impl->clock = std::move(clock);
    QWindow& w = impl->window;
    w.setSurfaceType(QSurface::OpenGLSurface);
    const int width = int(std::clamp(std::ceil(size.width), 1.0, largestCoordinate));
    const int height = int(std::clamp(std::ceil(size.height), 1.0, largestCoordinate));
    bool made = false;
    for (bool es : {true, false}) {
        w.setFormat(format(es));
        w.resize(width, height);
        w.create();
        impl->context.setFormat(format(es));
        if (impl->context.create() && impl->context.format().alphaBufferSize() >= 8) {
            made = true;
            break;
        }
        w.destroy();
    }
    // The connection that read the count exists by now.
    if (threadsChosen) {
        qunsetenv(rasterizerThreads);
        threadsChosen = false;
    }
    if (!made) return nullptr;
    impl->timer.setTimerType(Qt::PreciseTimer);
    std::unique_ptr<NativeStageView> view(new NativeStageView(std::move(impl)));
    NativeStageView* self = view.get();
    self->impl_->window.exposed = [self] {
        const bool shown = self->inWindow();
        if (shown == self->impl_->shown) return;
        self->impl_->shown = shown;
        if (self->onWindow) self->onWindow();
    };
    self->impl_->window.resized = [self] {
        if (self->resized) self->resized();
    };
    // The stage's own moves need no picture: it was drawn for the place asked. A place it did not ask
    // for (a window manager's) shifts the picture in the window until the next one is presented. A
    // window not on the screen shows no picture to put right.
    self->impl_->window.moved = [self] {
        if (self->impl_->answers(self->impl_->window.position())) return;
        if (self->misplaced && self->impl_->window.isExposed()) self->misplaced();
    };
    QObject::connect(&self->impl_->timer, &QTimer::timeout, [self] {
        if (!self->impl_->tick) return;
        // The tick may drop the timer and its function; this reference keeps the function alive.
        const auto tick = self->impl_->tick;
        (*tick)(self->impl_->clock ? self->impl_->clock() : 0);
    });
    return view;
}

NativeStageView::NativeStageView(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NativeStageView::~NativeStageView() {
    impl_->timer.stop();
    // The renderer's GL objects go with the context they were made in.
    if (impl_->renderer && impl_->context.makeCurrent(&impl_->window)) {
        impl_->renderer.reset();
        impl_->context.doneCurrent();
    } else {
        // Without its context the renderer's objects die with the context itself.
        impl_->renderer.release();
    }
}

QWindow* NativeStageView::window() const { return &impl_->window; }

double NativeStageView::scale() const { return impl_->window.devicePixelRatio(); }

bool NativeStageView::inWindow() const { return impl_->window.isVisible() && impl_->window.screen(); }

double NativeStageView::refreshRate() const {
    const QScreen* screen = impl_->window.screen();
    return screen ? screen->refreshRate() : 0;
}

int NativeStageView::largestSide() const { return impl_->largest; }

void NativeStageView::makeLink(std::function<void(double)> tick) {
    impl_->timer.stop();
    impl_->tick = tick ? std::make_shared<const std::function<void(double)>>(std::move(tick)) : nullptr;
}

bool NativeStageView::hasLink() const { return bool(impl_->tick); }

void NativeStageView::runLink(const LinkRange& range) {
    if (!impl_->tick || !(range.preferred > 0)) return;
    const int interval = int(std::clamp(std::round(1000 / range.preferred), 1.0, 1000.0));
    if (impl_->timer.isActive() && impl_->timer.interval() == interval) return;
    impl_->timer.start(interval);
}

void NativeStageView::pauseLink() { impl_->timer.stop(); }

void NativeStageView::dropLink() {
    impl_->timer.stop();
    impl_->tick = nullptr;
}

gl::GlRenderer* NativeStageView::begin() {
    if (!impl_->context.makeCurrent(&impl_->window)) return nullptr;
    if (!impl_->renderer && !impl_->rendererFailed) {
        // The context is this window's alone, and present() sets all it draws with: the renderer need
        // not read back and restore the context's state around each of its calls, several a frame.
        auto made = gl::GlRenderer::make(gl::GlRenderer::Context::own);
        if (made) {
            impl_->renderer = std::move(*made);
            GLint size = 0, viewport[2] = {0, 0};
            glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &size);
            glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
            impl_->largest = std::min({int(size), int(viewport[0]), int(viewport[1])});
        } else {
            // A context whose shaders do not compile will not compile them next time either.
            impl_->rendererFailed = true;
        }
    }
    return impl_->renderer.get();
}

bool NativeStageView::present(gl::GlRenderer& renderer, const std::optional<WorldRect>& frame, PixelSize pixels,
                              PixelPoint at) {
    if (frame) moveView(*frame);
    QWindow& w = impl_->window;
    const double ratio = w.devicePixelRatio() > 0 ? w.devicePixelRatio() : 1;
    const QSize wanted(int(std::lround(pixels.width / ratio)), int(std::lround(pixels.height / ratio)));
    if (!frame && wanted.width() >= 1 && wanted.height() >= 1 && w.size() != wanted) w.resize(wanted);
    if (!w.isExposed() || !impl_->context.makeCurrent(&w)) return false;
    // Learnt once: from then on the window is asked for the place beside the panel.
    if (impl_->panels.placed(w.geometry()) && impl_->wanted) impl_->ask(*impl_->wanted);
    if (impl_->wanted && w.size() == impl_->wanted->size()) {
        // A window kept off a panel moves by a panel's height; one moved farther (a user dragging it
        // with the window manager) would take the whole picture out of sight, so it is drawn as is.
        const QPoint moved = impl_->wanted->topLeft() - w.position();
        if (std::abs(moved.x()) * 2 < w.width() && std::abs(moved.y()) * 2 < w.height()) {
            at.x += int(std::lround(moved.x() * ratio));
            at.y -= int(std::lround(moved.y() * ratio));
        }
    }
    const GLuint target = impl_->context.defaultFramebufferObject();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, pixels.width, pixels.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    // The whole window cleared at once, then only the pixels around the pet's drawing copied: a
    // software rasterizer clears whole tiles at next to no cost, while a clear within a scissor and
    // the copy's smoothing pass are drawn pixel by pixel.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!renderer.copyTo(target, at.x, at.y, true)) return false;
    impl_->context.swapBuffers(&w);
    if (onPresented) onPresented();
    return true;
}

void NativeStageView::moveView(const WorldRect& frame) {
    const auto coordinate = [](double v) { return int(std::lround(std::clamp(v, -largestCoordinate, largestCoordinate))); };
    const auto side = [](double v) { return int(std::lround(std::clamp(v, 1.0, largestCoordinate))); };
    if (!std::isfinite(frame.x) || !std::isfinite(frame.y) || !std::isfinite(frame.w) || !std::isfinite(frame.h)) return;
    const QRect wanted(coordinate(frame.x), coordinate(frame.y), side(frame.w), side(frame.h));
    impl_->ask(wanted);
}

void NativeStageView::Impl::ask(const QRect& place) {
    QRect given = place;
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    if (!screen) screen = window.screen();
    const QRect kept = screen ? keptOffPanels(place, screen->geometry(), screen->availableGeometry()) : place;
    const QPoint by = kept.topLeft() - place.topLeft();
    if (panels.keepsOff() && std::abs(by.x()) * 2 < place.width() && std::abs(by.y()) * 2 < place.height()) given = kept;
    // Asked again, a window manager that moved the window would only move it back where it was; the
    // picture makes up for its place meanwhile.
    if (asked == given && wanted == place && window.size() == given.size()) return;
    panels.asked(place, kept);
    wanted = place;
    asked = given;
    // A place the window already has brings no answer to wait for.
    if (given.topLeft() != window.position() && (unanswered.empty() || unanswered.back() != given.topLeft())) {
        unanswered.push_back(given.topLeft());
        // A window system that never answers (or answers only the last place) leaves no long trail.
        constexpr std::size_t longest = 32;
        if (unanswered.size() > longest) unanswered.pop_front();
    }
    window.setGeometry(given);
}

bool NativeStageView::Impl::answers(QPoint at) {
    const auto it = std::find(unanswered.begin(), unanswered.end(), at);
    if (it == unanswered.end()) return false;
    // The window system gives places in the order asked: the ones before this one are past.
    unanswered.erase(unanswered.begin(), it + 1);
    return true;
}

} // namespace pelorix::native
