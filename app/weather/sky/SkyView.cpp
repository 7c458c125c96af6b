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
#include <QRegion>
#include <QSGImageNode>
#include <QSGTexture>
#include <QTime>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

namespace pelorix {

// ---------------------------------------------------------------- window visibility

namespace {

// The X server's word on which windows are wholly covered: each watched window asks for visibility
// notices, and one filter of the application's native events hands them to the watchers. Under a
// compositing manager every window draws into a picture of its own and the server reports none of
// them covered, so the windows stacked above each watched one are looked at as well, again whenever
// a window of the screen is mapped, unmapped, moved or restacked.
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

    static xcb_connection_t* connection() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->connection() : nullptr;
    }

    // Adds to what this program hears of a window.
    static bool listen(xcb_connection_t* c, xcb_window_t id, std::uint32_t events) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
        if (!attributes) return false;
        const std::uint32_t mask = attributes->your_event_mask | events;
        std::free(attributes);
        xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        return true;
    }

    // Starts the notices for a window of the xcb platform; false elsewhere.
    bool ask(QWindow* window) {
        xcb_connection_t* c = connection();
        if (!c) return false;
        if (!listen(c, static_cast<xcb_window_t>(window->winId()), XCB_EVENT_MASK_VISIBILITY_CHANGE)) return false;
        if (!root_) {
            root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
            listen(c, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        }
        restack();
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
        switch (event->response_type & 0x7F) {
        case XCB_VISIBILITY_NOTIFY: {
            const auto* notice = static_cast<const xcb_visibility_notify_event_t*>(message);
            const auto [first, last] = watchers_.equal_range(notice->window);
            for (auto it = first; it != last; ++it)
                it->second->setCovered(notice->state == XCB_VISIBILITY_FULLY_OBSCURED);
            return false;
        }
        // The screen's windows as the root hears of them: asked for here only, so not the toolkit's.
        case XCB_CONFIGURE_NOTIFY: {
            const auto* notice = static_cast<const xcb_configure_notify_event_t*>(message);
            return aboutRoot(notice->event, notice->window);
        }
        case XCB_MAP_NOTIFY: {
            const auto* notice = static_cast<const xcb_map_notify_event_t*>(message);
            return aboutRoot(notice->event, notice->window);
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* notice = static_cast<const xcb_unmap_notify_event_t*>(message);
            return aboutRoot(notice->event, notice->window);
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* notice = static_cast<const xcb_destroy_notify_event_t*>(message);
            return aboutRoot(notice->event, notice->window);
        }
        default: return false;
        }
    }

  private:
    CoverNotices() {
        // A walking pet restacks and moves its windows many times a second: one look a little later
        // answers for all of them.
        later_.setSingleShot(true);
        later_.setInterval(200);
        QObject::connect(&later_, &QTimer::timeout, [this] { look(); });
    }

    // A notice of a window of the screen that only this filter asked the root for is not passed on.
    bool aboutRoot(xcb_window_t event, xcb_window_t window) {
        if (!root_ || event != root_ || window == root_) return false;
        restack();
        return true;
    }

    // Only windows on the screen are looked at: a hidden one is not on the screen anyway.
    void restack() {
        if (later_.isActive()) return;
        if (std::any_of(watchers_.begin(), watchers_.end(), [](const auto& w) { return w.second->shown(); }))
            later_.start();
    }

    void look() {
        xcb_connection_t* c = connection();
        if (!c) return;
        for (auto it = watchers_.begin(); it != watchers_.end();) {
            const xcb_window_t id = it->first;
            const bool hidden = it->second->shown() && hiddenByWindowsAbove(c, id);
            for (; it != watchers_.end() && it->first == id; ++it) it->second->setStackedOver(hidden);
        }
    }

    // Whether the opaque windows stacked above the window hide all of it. Windows with an alpha
    // channel (the pet's own, a translucent terminal) let it show through and hide nothing.
    static bool hiddenByWindowsAbove(xcb_connection_t* c, xcb_window_t id) {
        // The window's top-level window: its window manager's frame, where it has one.
        xcb_window_t top = id;
        xcb_window_t root = XCB_NONE;
        for (int depth = 0; depth < 32; ++depth) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
            if (!tree) return false;
            root = tree->root;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == root || parent == XCB_NONE) break;
            top = parent;
        }
        const auto geometryCookie = xcb_get_geometry(c, id);
        const auto placeCookie = xcb_translate_coordinates(c, id, root, 0, 0);
        const auto stackCookie = xcb_query_tree(c, root);
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, geometryCookie, nullptr);
        xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(c, placeCookie, nullptr);
        xcb_query_tree_reply_t* stack = xcb_query_tree_reply(c, stackCookie, nullptr);
        QRegion shown;
        if (geometry && place) shown = QRegion(place->dst_x, place->dst_y, geometry->width, geometry->height);
        std::free(geometry);
        std::free(place);
        if (!stack || shown.isEmpty()) {
            std::free(stack);
            return false;
        }
        // The root's children, from the bottom of the stack to its top.
        const xcb_window_t* children = xcb_query_tree_children(stack);
        const int count = xcb_query_tree_children_length(stack);
        const int at = int(std::find(children, children + count, top) - children);
        std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> asked;
        for (int i = at + 1; i < count; ++i)
            asked.emplace_back(xcb_get_window_attributes(c, children[i]), xcb_get_geometry(c, children[i]));
        std::free(stack);
        for (const auto& [attributesCookie, aboveCookie] : asked) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, attributesCookie, nullptr);
            xcb_get_geometry_reply_t* above = xcb_get_geometry_reply(c, aboveCookie, nullptr);
            if (attributes && above && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT && above->depth != 32)
                shown -= QRegion(above->x, above->y, above->width + 2 * above->border_width,
                                 above->height + 2 * above->border_width);
            std::free(attributes);
            std::free(above);
        }
        return shown.isEmpty();
    }

    std::multimap<xcb_window_t, WindowVisibility*> watchers_;
    xcb_window_t root_ = XCB_NONE;
    QTimer later_;
};

} // namespace

WindowVisibility::~WindowVisibility() {
    if (QCoreApplication::instance()) CoverNotices::get().remove(this);
}

void WindowVisibility::setCovered(bool covered) {
    covered_ = covered;
    check();
}

bool WindowVisibility::shown() const { return visible(window_); }

void WindowVisibility::setStackedOver(bool hidden) {
    stackedOver_ = hidden;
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
    stackedOver_ = false;
    window_ = window;
    if (window) {
        // Watched first, so the first look at the windows above already answers this one.
        CoverNotices::get().add(static_cast<xcb_window_t>(window->winId()), this);
        if (!CoverNotices::get().ask(window)) CoverNotices::get().remove(this);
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
    const bool now = visible(window_) && !covered_ && !stackedOver_;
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

void SkyView::setResting(bool on) {
    if (on == resting_) return;
    resting_ = on;
    emit changed();
    setWindowShown(windowShown_);
}

void SkyView::setWindowShown(bool shown) {
    windowShown_ = shown;
    const bool on = shown && isVisible() && !resting_;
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
        // A step of a sixteenth of a second is no whole number of milliseconds: counted in fractions,
        // so that every other one falls on the eighths of the other motions.
        const double step = std::max(1.0, SkyFrame::interval(weatherOf(kind_, level_)) * 1000);
        double left = step - std::fmod(double(now.toMSecsSinceEpoch()), step);
        if (left < step / 2) left += step;
        timer_.start(int(std::ceil(left)));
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
