/*
 * Shows particles and rockets in a transparent window that covers one screen and lets input
 * through. A timer drives frame(), which steps the sky by the time passed and asks for a repaint;
 * paintEvent() clears the window, and render() draws what the sky holds with tinted sprites from a
 * cache. add(), rocket() and fade() change only the sky. close() is final: after it those three
 * calls do nothing.
 */
#include "pet/qt/OverlayWindow.h"

#include "pet/qt/PetWindows.h"
#include "platform/x11/QtConnection.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QSurfaceFormat>
#include <xcb/xcb.h>

#include <cmath>

namespace pelorix {

namespace {

QRect screenAt(WorldPoint at) {
    // Rounded down, not cut toward zero: x = -0.5 gives -1, on a screen to the left, where a plain
    // cast would give 0.
    const QPoint point(int(std::floor(at.x)), int(std::floor(at.y)));
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(point)) return screen->geometry();
    if (const QScreen* primary = QGuiApplication::primaryScreen()) return primary->geometry();
    return QRect(0, 0, 800, 600);
}

// The white particle images, at two pixels a point.
QImage whiteImage(ParticleImage image) {
    QImage out;
    switch (image) {
    case ParticleImage::strip: out = QImage(16, 8, QImage::Format_ARGB32_Premultiplied); break;
    case ParticleImage::dot: out = QImage(10, 10, QImage::Format_ARGB32_Premultiplied); break;
    case ParticleImage::spark: out = QImage(16, 16, QImage::Format_ARGB32_Premultiplied); break;
    }
    // A new QImage of a given size holds undefined pixels until it is filled.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    // From here one unit is a point, or two pixels, so the strip's 8 by 4 rectangle fills its 16
    // by 8 image.
    p.scale(2, 2);
    switch (image) {
    case ParticleImage::strip: p.fillRect(QRectF(0, 0, 8, 4), Qt::white); break;
    case ParticleImage::dot:
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(0, 0, 5, 5));
        break;
    case ParticleImage::spark: {
        // The gradient reaches full transparency at radius 4, so the square filled with it shows
        // as a round glow without corners.
        QRadialGradient g(QPointF(4, 4), 4);
        g.setColorAt(0, QColor(255, 255, 255, 255));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(0, 0, 8, 8), g);
        break;
    }
    }
    return out;
}

} // namespace

// Asks the X server who owns the compositing selection. No connection, no reply, no such atom or
// no owner all give false.
bool OverlayWindow::composited() {
    xcb_connection_t* c = x11::qtConnection();
    if (!c) return false;
    // The compositing manager owns the selection of the (one) X screen.
    const QByteArray name = "_NET_WM_CM_S0";
    // The second argument asks for an existing atom only: a name nobody has used yet comes back as
    // none and is not created.
    auto cookie = xcb_intern_atom(c, 1, static_cast<std::uint16_t>(name.size()), name.constData());
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!atom) return false;
    const xcb_atom_t selection = atom->atom;
    // xcb allocates its replies with malloc and leaves it to the caller to free them.
    free(atom);
    if (selection == XCB_ATOM_NONE) return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    if (!owner) return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    free(owner);
    return owned;
}

OverlayWindow::OverlayWindow(WorldPoint at, double alpha, std::uint32_t seed) : geometry_(screenAt(at)), sky_(seed) {
    QSurfaceFormat format = this->format();
    // The alpha channel is requested before show() creates the native window, because a later
    // format change would not reach it.
    format.setAlphaBufferSize(8);
    setFormat(format);
    configurePanel(*this);
    setFlag(Qt::WindowTransparentForInput, true);
    setGeometry(geometry_);
    setOpacity(alpha);
    show();
    // Set after show(), once there is a native window to carry the empty input region.
    setInput(*this, std::nullopt);
    clock_.start();
    ticks_.setTimerType(Qt::PreciseTimer);
    ticks_.setInterval(16);
    QObject::connect(&ticks_, &QTimer::timeout, this, [this] { frame(); });
    ticks_.start();
}

// Repeats nothing after an earlier close(), which returns at once when closed_ is set.
OverlayWindow::~OverlayWindow() {
    close();
}

void OverlayWindow::add(const Emitter& emitter) {
    if (!closed_) sky_.add(emitter);
}

void OverlayWindow::rocket(const OverlayRocket& rocket) {
    if (!closed_) sky_.rocket(rocket);
}

void OverlayWindow::fade(double seconds) {
    if (!closed_) sky_.fade(seconds);
}

void OverlayWindow::close() {
    if (closed_) return;
    closed_ = true;
    ticks_.stop();
    hide();
    // The full-screen buffer goes with the window, not with the object.
    destroy();
}

void OverlayWindow::frame() {
    const qint64 now = clock_.nsecsElapsed();
    const double dt = double(now - last_) / 1e9;
    last_ = now;
    // A late tick moves the sky by at most 0.1 s: after a stall of 3 s the particles go on from
    // where they were instead of leaping ahead.
    sky_.step(std::min(dt, 0.1));
    update();
}

// Use the returned reference before the next call, since an insertion may move the cache's
// entries.
const QImage& OverlayWindow::sprite(ParticleImage image, std::uint32_t color) {
    // The image fills the upper 32 bits and the colour the lower 32, so two different pairs cannot
    // share a key.
    const quint64 key = (quint64(image) << 32) | color;
    auto found = sprites_.find(key);
    if (found != sprites_.end()) return *found;
    // The white image tinted: each channel multiplied by the colour's.
    QImage tinted = whiteImage(image);
    const int r = int((color >> 16) & 0xFF), g = int((color >> 8) & 0xFF), b = int(color & 0xFF);
    for (int y = 0; y < tinted.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x) {
            const QRgb px = line[x];
            // The pixels are premultiplied, so scaling the channels and keeping alpha leaves them
            // valid. A half-clear white channel of 128 under a red of 128 becomes 128 * 128 / 255
            // = 64.
            line[x] = qRgba(qRed(px) * r / 255, qGreen(px) * g / 255, qBlue(px) * b / 255, qAlpha(px));
        }
    }
    return *sprites_.insert(key, tinted);
}

void OverlayWindow::render(QPainter& painter) {
    const double h = geometry_.height();
    const double opacity = sky_.opacity();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    sky_.each([&](const OverlaySky::Particle& p) {
        const QImage& image = sprite(p.cell->image, p.cell->color);
        // Halved because sprites hold two pixels a point: a 16-pixel spark at scale 1.5 is drawn
        // 12 points wide.
        const double w = image.width() / 2.0 * p.scale, ht = image.height() / 2.0 * p.scale;
        if (w <= 0 || ht <= 0) return;
        painter.setCompositionMode(p.additive ? QPainter::CompositionMode_Plus : QPainter::CompositionMode_SourceOver);
        painter.setOpacity(std::clamp(p.alpha, 0.0, 1.0) * opacity);
        painter.save();
        // The sky's y grows upward and the painter's downward: at height 1080, a particle at y =
        // 1000 lands 80 from the top. The origin moves to its centre, so a strip turns about its
        // middle.
        painter.translate(p.x, h - p.y);
        // Only the strip shows a turn, as the dot and the spark are round. The angle is in radians
        // and QPainter takes degrees.
        if (p.cell->image == ParticleImage::strip) painter.rotate(p.angle * 180 / 3.141592653589793);
        painter.drawImage(QRectF(-w / 2, -ht / 2, w, ht), image);
        painter.restore();
    });
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    for (const auto& r : sky_.rockets()) {
        painter.setOpacity(opacity);
        const QImage& image = sprite(ParticleImage::spark, r.color);
        // Each rocket is a 10-point square centred on its position, whatever the sprite's own
        // size.
        painter.drawImage(QRectF(r.at.x - 5, h - r.at.y - 5, 10, 10), image);
    }
    painter.setOpacity(1);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void OverlayWindow::exposeEvent(QExposeEvent* event) {
    QRasterWindow::exposeEvent(event);
    // A window manager may have put the window in a frame of its own since the region was set: one
    // left whole would take every click on the screen.
    if (isExposed()) setInput(*this, std::nullopt);
}

void OverlayWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Source mode replaces the pixels. Drawn in the usual mode, a transparent fill would change
    // nothing and the last frame would stay.
    painter.fillRect(QRect(QPoint(0, 0), geometry_.size()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    render(painter);
}

} // namespace pelorix
