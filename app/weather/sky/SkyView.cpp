#include "weather/sky/SkyView.h"

#include "platform/paint/QtCanvas.h"
#include "weather/Sky.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QTime>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

#include <xcb/xcb.h>

namespace pelorix {

// ---------------------------------------------------------------- window visibility

namespace {

// The X server's word on which windows are wholly covered: each watched window asks for visibility
// notices, and one filter of the application's native events hands them to the watchers.
class CoverNotices final : public QAbstractNativeEventFilter {
  public:
    static CoverNotices& get() {
        static CoverNotices* notices = [] {
            auto* made = new CoverNotices;
            QCoreApplication::instance()->installNativeEventFilter(made);
            return made;
        }();
        return *notices;
    }

    // Starts the notices for a window of the xcb platform; false elsewhere.
    static bool ask(QWindow* window) {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c) return false;
        const auto id = static_cast<xcb_window_t>(window->winId());
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
        if (!attributes) return false;
        const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
        std::free(attributes);
        xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        return true;
    }

    // A window may have several watchers (the Home window's sky and its other motions).
    void add(xcb_window_t id, WindowVisibility* watcher) { watchers_.emplace(id, watcher); }
    void remove(WindowVisibility* watcher) {
        for (auto it = watchers_.begin(); it != watchers_.end();)
            it = it->second == watcher ? watchers_.erase(it) : std::next(it);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_VISIBILITY_NOTIFY) return false;
        const auto* notice = static_cast<const xcb_visibility_notify_event_t*>(message);
        const auto [first, last] = watchers_.equal_range(notice->window);
        for (auto it = first; it != last; ++it) it->second->setCovered(notice->state == XCB_VISIBILITY_FULLY_OBSCURED);
        return false;
    }

  private:
    std::multimap<xcb_window_t, WindowVisibility*> watchers_;
};

} // namespace

WindowVisibility::~WindowVisibility() {
    if (QCoreApplication::instance()) CoverNotices::get().remove(this);
}

void WindowVisibility::setCovered(bool covered) {
    covered_ = covered;
    check();
}

bool WindowVisibility::visible(const QWindow* window) {
    if (!window || !window->isVisible() || !window->isExposed()) return false;
    const auto v = window->visibility();
    return v != QWindow::Hidden && v != QWindow::Minimized && !(window->windowStates() & Qt::WindowMinimized);
}

void WindowVisibility::watch(QWindow* window) {
    if (window_ == window) {
        check();
        return;
    }
    if (window_) window_->removeEventFilter(this);
    for (auto& c : connections_) QObject::disconnect(c);
    CoverNotices::get().remove(this);
    covered_ = false;
    window_ = window;
    if (window) {
        if (CoverNotices::ask(window)) CoverNotices::get().add(static_cast<xcb_window_t>(window->winId()), this);
        window->installEventFilter(this);
        connections_[0] = connect(window, &QWindow::visibleChanged, this, &WindowVisibility::check);
        connections_[1] = connect(window, &QWindow::visibilityChanged, this, &WindowVisibility::check);
        connections_[2] = connect(window, &QWindow::windowStateChanged, this, &WindowVisibility::check);
    }
    check();
}

bool WindowVisibility::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        // The window's own handling of the event comes first: look once it is done.
        QMetaObject::invokeMethod(this, &WindowVisibility::check, Qt::QueuedConnection);
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowVisibility::check() {
    const bool now = visible(window_) && !covered_;
    if (last_ && *last_ == now) return;
    last_ = now;
    QPointer<WindowVisibility> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, now] {
            if (self && self->changed) self->changed(now);
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- the sky item

struct SkyView::Frame {
    SkyFrame::Frame frame;
};

namespace {

// The weather of a kind's name and a level; absent for "" or a name that is no kind.
std::optional<WeatherNow> weatherOf(const QString& kind, int level) {
    static const std::pair<const char*, WeatherKind> names[] = {
        {"none", WeatherKind::none}, {"clear", WeatherKind::clear}, {"clouds", WeatherKind::clouds},
        {"rain", WeatherKind::rain}, {"snow", WeatherKind::snow},   {"storm", WeatherKind::storm},
        {"fog", WeatherKind::fog}};
    for (const auto& [name, k] : names)
        if (kind == QLatin1String(name)) {
            WeatherNow now;
            now.kind = k;
            now.level = level;
            return now;
        }
    return std::nullopt;
}

} // namespace

SkyView::SkyView(QQuickItem* parent) : QQuickItem(parent), frame_(std::make_unique<Frame>()) {
    setFlag(ItemHasContents, true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SkyView::tick);
    visibility_.changed = [this](bool shown) { setWindowShown(shown); };
    connect(this, &QQuickItem::visibleChanged, this, [this] { setWindowShown(windowShown_); });
    tick();
}

SkyView::~SkyView() = default;

void SkyView::registerType() {
    static const bool once = [] {
        qmlRegisterType<SkyView>("Pelorix.Weather", 1, 0, "WeatherScene");
        return true;
    }();
    (void)once;
}

#define PELORIX_SKY_SETTER(name, member, type)                                                                     \
    void SkyView::name(type v) {                                                                                   \
        if (member == v) return;                                                                                   \
        member = v;                                                                                                \
        inputsChanged();                                                                                           \
    }
PELORIX_SKY_SETTER(setKind, kind_, const QString&)
PELORIX_SKY_SETTER(setLevel, level_, int)
PELORIX_SKY_SETTER(setDark, dark_, bool)
PELORIX_SKY_SETTER(setReduceMotion, reduceMotion_, bool)
PELORIX_SKY_SETTER(setPinned, pinned_, bool)
PELORIX_SKY_SETTER(setPinHour, pinHour_, double)
PELORIX_SKY_SETTER(setPinTime, pinTime_, double)
PELORIX_SKY_SETTER(setPinMoon, pinMoon_, double)
PELORIX_SKY_SETTER(setTopRadius, topRadius_, double)
#undef PELORIX_SKY_SETTER

double SkyView::night() const { return frame_->frame.sky.light.night; }

void SkyView::inputsChanged() {
    emit changed();
    schedule();
    tick();
}

void SkyView::setWindowShown(bool shown) {
    windowShown_ = shown;
    const bool on = shown && isVisible();
    if (on == onScreen_) return;
    onScreen_ = on;
    emit onScreenChanged();
    schedule();
    tick();
}

void SkyView::schedule() {
    const bool wasMoving = moving();
    if (SkyMotion::moves(pinned_, onScreen_, reduceMotion_)) {
        timer_.start(std::max(1, int(std::lround(SkyFrame::interval(weatherOf(kind_, level_)) * 1000))));
    } else if (onScreen_ && !pinned_) {
        // A still sky on screen still follows the hour.
        timer_.start(60 * 1000);
    } else {
        timer_.stop();
    }
    if (moving() != wasMoving) emit movingChanged();
}

void SkyView::tick() {
    const QDateTime now = QDateTime::currentDateTime();
    const QTime local = now.time();
    const double seconds = double(now.toMSecsSinceEpoch()) / 1000;
    std::optional<SkyFrame::Pin> pin;
    if (pinned_) pin = SkyFrame::Pin{pinHour_, pinTime_, pinMoon_};
    frame_->frame = SkyFrame::at(weatherOf(kind_, level_), pin, dark_, onScreen_, reduceMotion_, seconds, local.hour(),
                                 local.minute());
    update();
    // While it moves, the sky ticks on whole multiples of its interval counted from 1970, as the
    // window's other slow motions do: ticks that fall together draw one frame.
    if (moving()) {
        const qint64 step = std::max(1L, std::lround(SkyFrame::interval(weatherOf(kind_, level_)) * 1000));
        qint64 left = step - now.toMSecsSinceEpoch() % step;
        if (left < step / 2) left += step;
        timer_.start(int(left));
    }
}

void SkyView::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemSceneChange) visibility_.watch(data.window);
    QQuickItem::itemChange(change, data);
}

void SkyView::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size()) update();
}

QSGNode* SkyView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    QQuickWindow* win = window();
    const double w = width(), h = height();
    if (!win || !(w > 0) || !(h > 0)) {
        delete node;
        return nullptr;
    }
    const double scale = std::max(1.0, double(win->effectiveDevicePixelRatio()));
    const QSize pixels(std::max(1, int(std::ceil(w * scale))), std::max(1, int(std::ceil(h * scale))));
    if (picture_.size() != pixels) picture_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    picture_.fill(Qt::transparent);
    const SkyFrame::Frame frame = frame_->frame;
    paint::paintOnto(picture_, scale, [&](draw::Painter& p) { frame.sky.draw(p, w, h, frame.time); });
    if (const double r = std::min({topRadius_, w / 2, h}); r > 0) {
        // The card's rounded corners: what lies outside them is left clear.
        QPainterPath outside;
        outside.addRect(QRectF(0, 0, w, h));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, w, h + r), r, r);
        QPainter corners(&picture_);
        corners.setRenderHint(QPainter::Antialiasing);
        corners.scale(scale, scale);
        corners.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        corners.fillPath(outside.subtracted(shape), Qt::black);
    }
    QSGTexture* texture = win->createTextureFromImage(picture_, QQuickWindow::TextureHasAlphaChannel);
    if (!texture) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = win->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    node->setTexture(texture);
    node->setRect(QRectF(0, 0, w, h));
    node->setSourceRect(QRectF(0, 0, pixels.width(), pixels.height()));
    ++frames_;
    QMetaObject::invokeMethod(this, &SkyView::framesChanged, Qt::QueuedConnection);
    return node;
}

} // namespace pelorix
