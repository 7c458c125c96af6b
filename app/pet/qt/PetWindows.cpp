#include "pet/qt/PetWindows.h"

#include "platform/x11/QtConnection.h"
#include "platform/x11/X11Input.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace pelorix {

namespace {

// Keeps a pet window off task bars and pagers each time it is shown: a window manager drops a
// window's states when it is hidden, and the toolkit writes only its own when it shows it again. The
// show event comes before the window is mapped, while its states may still be written directly; but
// the toolkit may make the X window anew as it maps it (one whose stacking flags changed after it was
// made), with none of them. So once the window is mapped its manager is asked for them as well.
class OffTaskbar final : public QObject {
  public:
    explicit OffTaskbar(QWindow& window) : QObject(&window) { window.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() != QEvent::Show || !window || !window->handle()) return false;
        x11::keepOffTaskbar(x11::qtConnection(), xcb_window_t(window->winId()), false);
        QPointer<QWindow> shown(window);
        QTimer::singleShot(0, this, [shown] {
            if (shown && shown->isVisible() && shown->handle())
                x11::keepOffTaskbar(x11::qtConnection(), xcb_window_t(shown->winId()), true);
        });
        return false;
    }
};

} // namespace

void configurePanel(QWindow& window) {
    window.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    if (window.findChild<OffTaskbar*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new OffTaskbar(window);
    if (window.isVisible() && window.handle())
        x11::keepOffTaskbar(x11::qtConnection(), xcb_window_t(window.winId()), true);
}

void setInput(QWindow& window, const std::optional<WorldRect>& rect) {
    xcb_connection_t* c = x11::qtConnection();
    if (!c) return;
    std::vector<x11::Box> boxes;
    if (rect) {
        const double ratio = window.devicePixelRatio() > 0 ? window.devicePixelRatio() : 1;
        const QPoint at = window.position();
        const double x = (rect->x - at.x()) * ratio, y = (rect->y - at.y()) * ratio;
        if (std::isfinite(x) && std::isfinite(y) && std::isfinite(rect->w) && std::isfinite(rect->h))
            boxes.push_back({std::int32_t(std::clamp(std::floor(x), -1e6, 1e6)),
                             std::int32_t(std::clamp(std::floor(y), -1e6, 1e6)),
                             std::int32_t(std::clamp(std::ceil(rect->w * ratio), 0.0, 1e6)),
                             std::int32_t(std::clamp(std::ceil(rect->h * ratio), 0.0, 1e6))});
    }
    x11::setInputRegion(c, xcb_window_t(window.winId()), boxes);
    xcb_flush(c);
}

// ---- The shared windows ----

void PetWindows::adopt(QWindow* host, bool waitsForFrame) {
    if (host_ && host_ != host) {
        host_->removeEventFilter(this);
        QObject::disconnect(host_, nullptr, this, nullptr);
    }
    host_ = host;
    waitsForFrame_ = waitsForFrame;
    drawn_ = false;
    applied_.reset();
    if (!host) return;
    configurePanel(*host);
    host->installEventFilter(this);
    // The stage moves its view as the pet walks; the pet window's rectangle inside it moves with it.
    QObject::connect(host, &QWindow::xChanged, this, [this] { applyShape(); });
    QObject::connect(host, &QWindow::yChanged, this, [this] { applyShape(); });
    QObject::connect(host, &QWindow::widthChanged, this, [this] { applyShape(); });
    QObject::connect(host, &QWindow::heightChanged, this, [this] { applyShape(); });
    applyShape();
    applyAlpha();
    applyShown();
}

void PetWindows::follow(QWidget* widget) {
    if (widget_) widget_->removeEventFilter(this);
    widget_ = widget;
    if (!widget) {
        adopt(nullptr);
        return;
    }
    widget->installEventFilter(this);
    adopt(widget->windowHandle());
}

void PetWindows::presented() {
    if (drawn_) return;
    drawn_ = true;
    applyAlpha();
}

void PetWindows::applyShape() {
    taking_ = !ignores && petShown;
    if (!host_) return;
    std::optional<QRect> relative;
    if (taking_) {
        const QPoint at = host_->position();
        const auto whole = [](double v) { return int(std::clamp(std::lround(v), -1000000L, 1000000L)); };
        relative = QRect(whole(petFrame.x - at.x()), whole(petFrame.y - at.y()), whole(petFrame.w), whole(petFrame.h));
    }
    if (applied_ && *applied_ == relative) return;
    applied_ = relative;
    setInput(*host_, taking_ ? std::optional<WorldRect>(petFrame) : std::nullopt);
}

void PetWindows::applyShown() {
    if (!host_) return;
    if (stageShown && !host_->isVisible()) {
        host_->show();
        applyShape();
    } else if (!stageShown && host_->isVisible()) {
        host_->hide();
    }
    if (stageShown) host_->raise();
}

void PetWindows::applyAlpha() {
    if (host_) host_->setOpacity(revealed() ? std::clamp(alpha, 0.0, 1.0) : 0.0);
}

bool PetWindows::eventFilter(QObject* watched, QEvent* event) {
    if (widget_ && watched == widget_) {
        // The widget's native window was made anew: it starts with the full input region and would
        // swallow every click on the screen it covers until it is adopted.
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) {
            QWindow* now = widget_->windowHandle();
            if (now && now != host_) {
                setInput(*now, std::nullopt);
                QPointer<QWidget> widget = widget_;
                QTimer::singleShot(0, this, [this, widget] {
                    if (widget && widget == widget_ && widget->windowHandle() != host_) adopt(widget->windowHandle());
                });
            }
        }
        return false;
    }
    if (watched != host_) return false;
    // A new X window (made again by the platform, or mapped anew) starts with the full input region;
    // one made anew has none of the pet's pixels yet.
    if (event->type() == QEvent::PlatformSurface && waitsForFrame_ && drawn_ &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
        drawn_ = false;
        applyAlpha();
    }
    if (event->type() == QEvent::PlatformSurface || event->type() == QEvent::Show || event->type() == QEvent::Expose) {
        applied_.reset();
        QTimer::singleShot(0, this, [this] {
            applyShape();
            // The system-state watcher counts a covered pet as unseen: it hears when that changes.
            if (changed && *changed) (*changed)();
        });
        return false;
    }
    if (!onButton || !*onButton) return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return true;
    const QPointF p = mouse->globalPosition();
    (*onButton)(event->type() == QEvent::MouseButtonPress, p.x() - petFrame.x, p.y() - petFrame.y);
    return true;
}

// ---- The two hosted panels ----

HostedPanel::HostedPanel(std::shared_ptr<PetWindows> windows, bool stage) : windows_(std::move(windows)), stage_(stage) {
    if (!stage_) {
        windows_->onButton = &onButton;
        windows_->changed = &changed;
    }
}

HostedPanel::~HostedPanel() {
    if (!stage_ && windows_->onButton == &onButton) windows_->onButton = nullptr;
    if (!stage_ && windows_->changed == &changed) windows_->changed = nullptr;
}

WorldRect HostedPanel::frame() const { return stage_ ? windows_->stageFrame : windows_->petFrame; }

void HostedPanel::setFrame(const WorldRect& frame) {
    if (stage_) {
        windows_->stageFrame = frame;
        return;
    }
    windows_->petFrame = frame;
    windows_->applyShape();
}

bool HostedPanel::visible() const { return stage_ ? windows_->stageShown : windows_->petShown; }

bool HostedPanel::exposed() const {
    const QWindow* host = windows_->host();
    return visible() && (!host || host->isExposed());
}

void HostedPanel::orderFront() {
    if (stage_) {
        windows_->stageShown = true;
        windows_->applyShown();
    } else {
        windows_->petShown = true;
        windows_->applyShape();
    }
}

void HostedPanel::orderOut() {
    if (stage_) {
        windows_->stageShown = false;
        windows_->applyShown();
    } else {
        windows_->petShown = false;
        windows_->applyShape();
    }
}

void HostedPanel::setIgnoresMouse(bool ignores) {
    if (stage_) return;
    windows_->ignores = ignores;
    windows_->applyShape();
}

void HostedPanel::setAlpha(double alpha) {
    if (!stage_) {
        windows_->petAlpha = alpha;
        return;
    }
    windows_->alpha = alpha;
    windows_->applyAlpha();
}

// ---- The ball's window ----

BallWindow::BallWindow(const WorldRect& frame, double alpha) {
    QSurfaceFormat format;
    format.setAlphaBufferSize(8);
    setFormat(format);
    configurePanel(*this);
    setOpacity(alpha);
    setFrame(frame);
    create();
    applyShape();
}

WorldRect BallWindow::frame() const {
    const QRect g = geometry();
    return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

void BallWindow::setFrame(const WorldRect& frame) {
    if (!std::isfinite(frame.x) || !std::isfinite(frame.y) || !std::isfinite(frame.w) || !std::isfinite(frame.h))
        return;
    setGeometry(int(std::lround(std::clamp(frame.x, -32767.0, 32767.0))),
                int(std::lround(std::clamp(frame.y, -32767.0, 32767.0))),
                int(std::lround(std::clamp(frame.w, 1.0, 32767.0))), int(std::lround(std::clamp(frame.h, 1.0, 32767.0))));
    update();
}

void BallWindow::orderFront() {
    show();
    raise();
    applyShape();
}

void BallWindow::setIgnoresMouse(bool ignores) {
    ignores_ = ignores;
    applyShape();
}

void BallWindow::applyShape() {
    xcb_connection_t* c = x11::qtConnection();
    if (!c || !handle()) return;
    // Clicks are taken within the reach of the centre only: one box per pixel row of that circle.
    std::vector<x11::Box> boxes;
    if (!ignores_) {
        const double ratio = devicePixelRatio() > 0 ? devicePixelRatio() : 1;
        const double side = std::min(width(), height()) * ratio;
        const double reach = std::min(look_.reach * ratio, side / 2);
        for (int row = 0; row < int(std::ceil(side)); ++row) {
            const double dy = row + 0.5 - side / 2;
            if (std::abs(dy) > reach) continue;
            const double half = std::sqrt(reach * reach - dy * dy);
            const int from = int(std::floor(side / 2 - half)), to = int(std::ceil(side / 2 + half));
            boxes.push_back({from, row, to - from, 1});
        }
    }
    x11::setInputRegion(c, xcb_window_t(winId()), boxes);
    xcb_flush(c);
}

void BallWindow::drawBall(const BallLook& look) {
    const bool reachChanged = look.reach != look_.reach;
    look_ = look;
    if (reachChanged) applyShape();
    update();
}

void BallWindow::render(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(look_.alpha);
    const double r = look_.radius;
    const QPointF c(width() / 2.0, height() / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(BallLook::fill));
    painter.drawEllipse(c, r, r);
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    painter.setClipPath(disc);
    painter.translate(c);
    painter.rotate(look_.turn * 180 / 3.141592653589793);
    painter.translate(-c);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgb(BallLook::seam), look_.seamWidth(), Qt::SolidLine, Qt::RoundCap));
    for (const auto& arc : {look_.seamA(), look_.seamB()}) {
        const QRectF box(c.x() + arc.dx - arc.r, c.y() - arc.r, 2 * arc.r, 2 * arc.r);
        QPainterPath path;
        // Angles go counter-clockwise with y upward; the window's y runs downward.
        path.arcMoveTo(box, arc.from * 180 / 3.141592653589793);
        path.arcTo(box, arc.from * 180 / 3.141592653589793, (arc.to - arc.from) * 180 / 3.141592653589793);
        painter.drawPath(path);
    }
}

void BallWindow::exposeEvent(QExposeEvent* event) {
    QRasterWindow::exposeEvent(event);
    // A window manager may have put the window in a frame of its own since the region was set.
    if (isExposed()) applyShape();
}

void BallWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    render(painter);
}

void BallWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onButton) onButton(true, 0, 0);
}

void BallWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onButton) onButton(false, 0, 0);
}

} // namespace pelorix
