#include "home/MenuPopup.h"

#include "shell/AppModel.h"
#include "storage/Log.h"
#include "weather/sky/SkyView.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace pelorix {

// ---------------------------------------------------------------- symbols

QImage SymbolImages::draw(const QString& name, const QColor& colour, QSize size) {
    QFile file(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QSvgRenderer renderer(file.readAll());
    if (!renderer.isValid()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // Every symbol is drawn in one colour: what it covers takes the asked colour, keeping its alpha.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

QImage SymbolImages::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype mark = id.indexOf(QLatin1Char('?'));
    const QString name = mark < 0 ? id : id.left(mark);
    QColor colour = mark < 0 ? QColor(Qt::black) : QColor(id.mid(mark + 1));
    if (!colour.isValid()) colour = Qt::black;
    const QSize side(requestedSize.width() > 0 ? std::min(requestedSize.width(), 512) : 32,
                     requestedSize.height() > 0 ? std::min(requestedSize.height(), 512) : 32);
    QImage image = draw(name, colour, side);
    if (image.isNull()) {
        image = QImage(side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size) *size = image.size();
    return image;
}

// ---------------------------------------------------------------- the glass plate

GlassPlate::GlassPlate(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &GlassPlate::changed, this, [this] { update(); });
}

namespace {

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

// A soft shadow: the shape drawn again and again, each time a little wider and fainter, which on
// Qt Quick's software backend too reads as a blur of that radius.
void shadow(QPainter& painter, const QRectF& plate, double radius, const QColor& colour, double opacity, double blur,
            double offset) {
    if (opacity <= 0) return;
    const int steps = std::max(3, static_cast<int>(std::ceil(blur)));
    painter.setPen(Qt::NoPen);
    for (int i = steps; i >= 1; --i) {
        const double grow = blur * i / steps;
        const double share = opacity * 2.2 / (steps * 1.6) * (1.0 - static_cast<double>(i - 1) / steps);
        painter.setBrush(withAlpha(colour, share));
        const QRectF r = plate.adjusted(-grow * 0.6, -grow * 0.6 + offset, grow * 0.6, grow * 0.6 + offset);
        painter.drawRoundedRect(r, radius + grow * 0.6, radius + grow * 0.6);
    }
}

} // namespace

void GlassPlate::paint(QPainter* painter) {
    const GlassLayers g = pelorix::glass(dark_, lift_);
    const QRectF plate = QRectF(0, 0, width(), height()).adjusted(pad_, pad_, -pad_, -pad_);
    if (plate.width() <= 0 || plate.height() <= 0) return;
    const double r = std::min({radius_, plate.width() / 2, plate.height() / 2});
    painter->setRenderHint(QPainter::Antialiasing);

    if (!dark_) shadow(*painter, plate, r, Qt::black, g.shade, g.shadeBlur, g.shadeOffset);
    shadow(*painter, plate, r, tint_, g.glow, g.glowBlur, g.glowOffset);

    QPainterPath shape;
    shape.addRoundedRect(plate, r, r);
    // The thin material: a faint veil of the window's own colour.
    painter->fillPath(shape, dark_ ? QColor(255, 255, 255, 14) : QColor(250, 249, 247, 120));
    if (g.white > 0) painter->fillPath(shape, withAlpha(Qt::white, g.white));
    QLinearGradient wash(plate.topLeft(), plate.bottomRight());
    wash.setColorAt(0, withAlpha(tint_, g.washFrom));
    wash.setColorAt(1, withAlpha(tint_, g.washTo));
    painter->fillPath(shape, wash);

    QLinearGradient rim(plate.topLeft(), plate.bottomLeft());
    rim.setColorAt(0, withAlpha(Qt::white, g.borderTop));
    if (g.borderMiddle >= 0) rim.setColorAt(0.5, withAlpha(Qt::white, g.borderMiddle));
    rim.setColorAt(1, withAlpha(tint_, g.borderTint));
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QBrush(rim), 1));
    painter->drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
}

// ---------------------------------------------------------------- the popup

MenuPopup::MenuPopup(AppModel& model, MenuPanel::Actions actions, QObject* parent)
    : QObject(parent), model_(model), actions_(std::move(actions)) {
    qmlRegisterType<GlassPlate>("Pelorix.Home", 1, 0, "GlassPlate");
    SkyView::registerType();
}

MenuPopup::~MenuPopup() {
    // The view tells its filters of its own teardown; this one is gone before that starts.
    if (QQuickView* view = view_.data()) {
        view->removeEventFilter(this);
        delete view;
    }
}

void MenuPopup::build() {
    if (view_) return;
    auto* view = new QQuickView();
    view->setFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    view->setTitle(QStringLiteral("Pelorix"));
    view->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolImages);
    panel_ = new MenuPanel(model_, actions_, view);
    panel_->setDark(dark_);
    view->rootContext()->setContextProperty(QStringLiteral("panel"), panel_.data());
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setSource(QUrl(QStringLiteral("qrc:/home/qml/MenuPanel.qml")));
    if (!view->errors().isEmpty()) {
        Log::problem(Log::Category::lifecycle, "the menu panel's view did not load");
        for (const auto& error : view->errors()) qWarning("%s", qPrintable(error.toString()));
    }
    view->installEventFilter(this);
    // The panel's height follows its page: placed again on every change, from the content's size
    // (the window's own size reaches it only when the window system has answered the resize).
    if (QQuickItem* root = view->rootObject()) {
        connect(root, &QQuickItem::heightChanged, this, &MenuPopup::fit);
        connect(root, &QQuickItem::widthChanged, this, &MenuPopup::fit);
    }
    view_ = view;
}

QPoint MenuPopup::placeFor(QSize panel, const QRect& anchor, QPoint pointer, const QRect& screen) {
    constexpr int gap = 4;
    int x = 0, y = 0;
    if (anchor.isValid() && !anchor.isEmpty()) {
        x = anchor.center().x() - panel.width() / 2;
        // A tray at the top opens the panel below it; one at the bottom, above it.
        const bool below = anchor.center().y() < screen.center().y();
        y = below ? anchor.bottom() + 1 + gap : anchor.top() - gap - panel.height();
    } else {
        x = pointer.x() - panel.width() / 2;
        y = pointer.y() + gap;
        if (y + panel.height() > screen.bottom() + 1) y = pointer.y() - gap - panel.height();
    }
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - panel.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - panel.height()));
    return {x, y};
}

void MenuPopup::fit() {
    if (!view_ || !view_->isVisible()) return;
    QScreen* screen = QGuiApplication::screenAt(anchor_.isValid() && !anchor_.isEmpty() ? anchor_.center() : pointer_);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    QSize size = view_->size();
    if (const QQuickItem* root = view_->rootObject(); root && root->width() > 0 && root->height() > 0)
        size = QSize(static_cast<int>(std::ceil(root->width())), static_cast<int>(std::ceil(root->height())));
    view_->setGeometry(QRect(placeFor(size, anchor_, pointer_, free), size));
}

void MenuPopup::setDark(bool dark) {
    dark_ = dark;
    if (panel_) panel_->setDark(dark);
}

void MenuPopup::open(const QRect& anchor) {
    build();
    if (!view_) return;
    anchor_ = anchor;
    pointer_ = QCursor::pos();
    panel_->opened();
    view_->show();
    fit();
    view_->raise();
    view_->requestActivate();
    panel_->setOnScreen(true);
    // A click anywhere else closes the panel: the popup takes the pointer while it is open.
    QPointer<QQuickView> shown(view_);
    QTimer::singleShot(0, this, [shown] {
        if (shown && shown->isVisible()) {
            shown->setMouseGrabEnabled(true);
            shown->setKeyboardGrabEnabled(true);
        }
    });
}

void MenuPopup::toggle(const QRect& anchor) {
    if (isOpen())
        close();
    else
        open(anchor);
}

void MenuPopup::close() {
    if (!view_ || !view_->isVisible()) return;
    view_->setMouseGrabEnabled(false);
    view_->setKeyboardGrabEnabled(false);
    view_->hide();
    if (panel_) panel_->setOnScreen(false);
}

bool MenuPopup::isOpen() const {
    return view_ && view_->isVisible();
}

bool MenuPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            const QPointF at = press->position();
            if (at.x() < 0 || at.y() < 0 || at.x() >= view_->width() || at.y() >= view_->height()) {
                close();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pelorix
