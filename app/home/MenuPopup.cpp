#include "home/MenuPopup.h"

#include "platform/quick/GlassPlate.h"
#include "platform/quick/InfoButton.h"
#include "platform/quick/QuickView.h"
#include "platform/quick/SymbolImages.h"
#include "shell/AppModel.h"
#include "storage/Log.h"
#include "weather/sky/SkyView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace pelorix {

MenuPopup::MenuPopup(AppModel& model, MenuPanel::Actions actions, QObject* parent)
    : QObject(parent), model_(model), actions_(std::move(actions)) {
    InfoButtonModel::registerType();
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
    auto* view = makeQuickView(Log::Category::lifecycle, "the menu panel's view did not load");
    view->setFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    view->setTitle(QStringLiteral("Pelorix"));
    view->engine()->addImageProvider(QStringLiteral("symbol"), new SymbolImages);
    panel_ = new MenuPanel(model_, actions_, view);
    panel_->setDark(dark_);
    view->rootContext()->setContextProperty(QStringLiteral("panel"), panel_.data());
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setSource(QUrl(QStringLiteral("qrc:/home/qml/MenuPanel.qml")));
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
    if (anchor.isValid() && !anchor.isEmpty()) {
        // Anchored, the panel's edge by the tray item stays put as the panel grows (a game's
        // invitation makes it taller): it never slides over the item, only away from it, out of a
        // panel of the desktop's that the item sits in.
        const bool below = anchor.center().y() < screen.center().y();
        y = below ? std::max(y, screen.top()) : std::min(y, screen.bottom() + 1 - panel.height());
        return {x, y};
    }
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
    // A closed panel's view, engine and pictures go, as a closed window's do; the next opening
    // builds them again. It may close from its own handlers: the view goes once they are done.
    QQuickView* gone = view_.data();
    gone->removeEventFilter(this);
    view_ = nullptr;
    panel_ = nullptr;
    gone->deleteLater();
    if (closed) closed();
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
