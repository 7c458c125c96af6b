#include "home/MenuBarMark.h"

#include "home/MenuPanel.h"
#include "home/MenuParts.h"
#include "home/StatusItem.h"
#include "home/TrayHosts.h"
#include "shell/AppModel.h"
#include "shell/Updates.h"
#include "storage/Log.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace pelorix {

namespace {

constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64};

// An entry's tool tip beside the menu, level with the entry, instead of at the pointer: there it
// would lie over the entries below (a greyed entry says why it is greyed this way). On the menu's
// right where the screen has room, else on its left.
class TipBeside final : public QObject {
  public:
    explicit TipBeside(QMenu& menu) : QObject(&menu), menu_(menu) { menu.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &menu_ || event->type() != QEvent::ToolTip) return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QAction* action = menu_.actionAt(help->pos());
        const QString text = action ? action->toolTip() : QString();
        // Qt makes a tool tip of an entry's own text when it has none: nothing to add then.
        if (!action || text.isEmpty() || text == QString(action->text()).remove(QLatin1Char('&'))) {
            QToolTip::hideText();
            return true;
        }
        const QRect entry = menu_.actionGeometry(action);
        const QRect shown = menu_.geometry();
        QToolTip::showText(QPoint(shown.right() + 1, shown.top() + entry.top()), text, &menu_, QRect(), 10000);
        // The toolkit puts its tip below and right of the point it is given, and turns it round at
        // the screen's edges; it is moved where it belongs, now that its size is known.
        for (QWidget* tip : QApplication::topLevelWidgets()) {
            if (!tip->inherits("QTipLabel") || !tip->isVisible()) continue;
            const QScreen* screen = menu_.screen();
            const QRect room = screen ? screen->availableGeometry() : QRect();
            constexpr int gap = 4;
            QPoint at(shown.right() + 1 + gap, shown.top() + entry.top() + (entry.height() - tip->height()) / 2);
            if (room.isValid() && at.x() + tip->width() > room.right() + 1) at.setX(shown.left() - gap - tip->width());
            if (room.isValid()) at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - tip->height())));
            tip->move(at);
        }
        return true;
    }

  private:
    QMenu& menu_;
};

template <class Draw> QIcon iconOf(Draw draw) {
    QIcon icon;
    for (const int size : iconSizes)
        icon.addPixmap(QPixmap::fromImage(draw(size)));
    return icon;
}

QList<QImage> imagesOf(const QIcon& icon) {
    QList<QImage> images;
    for (const int size : iconSizes)
        images.push_back(icon.pixmap(size, size).toImage());
    return images;
}

} // namespace

QImage MenuBarMark::mark(int size, bool darkPanel) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    // A fox's head seen from the front: two pointed ears, wide cheeks and a narrow muzzle.
    QPainterPath head;
    head.moveTo(4, 3);
    head.lineTo(12, 10);
    head.lineTo(20, 10);
    head.lineTo(28, 3);
    head.lineTo(27, 15);
    head.lineTo(30, 18);
    head.lineTo(16, 29);
    head.lineTo(2, 18);
    head.lineTo(5, 15);
    head.closeSubpath();
    QPainterPath eyes;
    eyes.addEllipse(QPointF(11, 17), 1.8, 1.8);
    eyes.addEllipse(QPointF(21, 17), 1.8, 1.8);
    painter.fillPath(head.subtracted(eyes), QColor::fromRgb(MenuBarLook::markInk(darkPanel)));
    return image;
}

QImage MenuBarMark::red(int size) {
    QImage image = mark(size);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(image.rect(), QColor(255, 59, 48));
    return image;
}

MenuBarMark::MenuBarMark(AppModel& model, Actions actions, QObject* parent)
    : MenuBarMark(model, std::move(actions), QDBusConnection::sessionBus(), parent) {}

MenuBarMark::MenuBarMark(AppModel& model, Actions actions, const QDBusConnection& bus, QObject* parent)
    : QObject(parent), model_(model), actions_(std::move(actions)), menu_(std::make_unique<QMenu>()) {
    plain_ = iconOf([](int size) { return mark(size, false); });
    redIcon_ = iconOf(&MenuBarMark::red);

    // The big window comes first: on this desktop the tray's menu is where the application is opened.
    home_ = menu_->addAction(QCoreApplication::translate("Menu", MenuBarLook::homeTitle));
    home_->setEnabled(static_cast<bool>(actions_.home));
    connect(home_, &QAction::triggered, this, [this] {
        if (actions_.home) actions_.home();
    });
    menu_->addSeparator();
    checkForUpdates_ = menu_->addAction(QCoreApplication::translate("Menu", MenuBarLook::checkForUpdatesTitle));
    menu_->setToolTipsVisible(true);
    new TipBeside(*menu_);
    connect(checkForUpdates_, &QAction::triggered, this, [this] {
        if (Updates* updates = model_.updates()) updates->checkNow();
    });
    settings_ = menu_->addAction(QCoreApplication::translate("Menu", MenuBarLook::settingsTitle));
    settings_->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    connect(settings_, &QAction::triggered, this, [this] {
        if (actions_.settings) actions_.settings();
    });
    feedback_ = menu_->addAction(QCoreApplication::translate("Menu", MenuBarLook::feedbackTitle));
    connect(feedback_, &QAction::triggered, this, [this] {
        if (actions_.feedback) actions_.feedback();
    });
    menu_->addSeparator();
    QAction* quit = menu_->addAction(QCoreApplication::translate("Menu", MenuBarLook::quitTitle));
    connect(quit, &QAction::triggered, this, [this] {
        if (actions_.quit) actions_.quit();
    });

    hosts_ = new TrayHosts(bus, this);
    connect(hosts_, &TrayHosts::changed, this, &MenuBarMark::place);
    bus_ = std::make_unique<QDBusConnection>(bus);

    connect(&model_, &AppModel::needsChanged, this, &MenuBarMark::refresh);
    connect(&model_, &AppModel::profileChanged, this, &MenuBarMark::place);
    if (Updates* updates = model_.updates()) {
        connect(updates, &Updates::liveChanged, this, &MenuBarMark::refresh);
        connect(updates, &Updates::canCheckChanged, this, &MenuBarMark::refresh);
    }
    refresh();
    place();
}

MenuBarMark::~MenuBarMark() {
    if (tray_) tray_->hide();
}

void MenuBarMark::popMenu(const QPoint& at) {
    menu_->popup(at);
}

void MenuBarMark::dropTray() {
    if (!tray_) return;
    tray_->hide();
    tray_.reset();
}

void MenuBarMark::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    plain_ = iconOf([dark](int size) { return mark(size, dark); });
    iconStale_ = true;
    refresh();
}

void MenuBarMark::clicked() {
    if (tray_) {
        Q_EMIT opened(tray_->geometry());
        return;
    }
    // A bus host tells only where it was clicked: the panel hangs from that point.
    Q_EMIT opened(lastClick_.isNull() ? QRect() : QRect(lastClick_, QSize(1, 1)));
}

bool MenuBarMark::trayAvailable() const {
    return hosts_ && hosts_->any();
}

bool MenuBarMark::visible() const {
    return shown_;
}

void MenuBarMark::refresh() {
    const MenuBarLook::Look look = MenuBarLook::of(model_.needs(), !redIcon_.isNull());
    // The needs change every few seconds; the icon is drawn and sent to the host only when what it
    // shows changes, or when a new item or a new ink needs it.
    if (iconStale_ || !(look == look_)) {
        look_ = look;
        iconStale_ = false;
        const QIcon& icon = look_.red ? redIcon_ : plain_;
        const QString label = QCoreApplication::translate("Menu", look_.label.c_str());
        if (tray_) {
            tray_->setIcon(icon);
            tray_->setToolTip(label);
        }
        if (status_) {
            status_->setIcon(imagesOf(icon));
            status_->setToolTip(label);
        }
    }
    const Updates* updates = model_.updates();
    const auto commands = MenuBarLook::commands(updates && updates->live(), updates && updates->canCheck(),
                                                static_cast<bool>(actions_.settings),
                                                static_cast<bool>(actions_.feedback));
    checkForUpdates_->setEnabled(commands.checkForUpdates);
    // Greyed for want of an update feed, the entry says why.
    const QString reason = updates && updates->live() ? QString() : shownText(Names::noUpdateFeed());
    checkForUpdates_->setToolTip(reason);
    checkForUpdates_->setStatusTip(reason);
    settings_->setEnabled(commands.settings);
    feedback_->setEnabled(commands.feedback);
}

void MenuBarMark::place() {
    const bool wanted = menuBarItem(model_.profile().place);
    if (wanted && !trayAvailable() && !toldNoTray_) {
        toldNoTray_ = true;
        Log::note(Log::Category::lifecycle, "no tray on this desktop: the tray item is not shown");
    }
    showIn(wanted && hosts_->statusNotifier(), wanted && !hosts_->statusNotifier() && hosts_->xembed());
}

void MenuBarMark::showIn(bool statusNotifier, bool xembed) {
    const bool newHost = hosts_->generation() != shownGeneration_;
    bool shown = false;
    // The bus item leaves a host by leaving the bus: it exists only while it is to be shown there.
    if (!statusNotifier) status_.reset();
    if (statusNotifier) {
        dropTray();
        if (!status_) {
            status_ = std::make_unique<StatusItem>(*bus_);
            connect(status_.get(), &StatusItem::activated, this, [this](const QPoint& at) {
                lastClick_ = at;
                clicked();
            });
            connect(status_.get(), &StatusItem::menuAsked, this, &MenuBarMark::popMenu);
            iconStale_ = true;
            refresh();
            status_->registerWithWatcher();
        } else if (newHost) {
            // A host that refused the item is not asked again until another host runs: each ask
            // may wait seconds for an answer, and every change of the settings comes here.
            status_->registerWithWatcher();
        }
        shown = status_->registered();
    } else if (xembed) {
        // The XEmbed icon docks once, into the tray that runs when it is shown: a new tray gets a new
        // icon. It is made only while no bus host runs, so that Qt's own choice of tray, made once,
        // falls on XEmbed.
        if (newHost) dropTray();
        if (!tray_) {
            tray_ = std::make_unique<QSystemTrayIcon>();
            tray_->setContextMenu(menu_.get());
            connect(tray_.get(), &QSystemTrayIcon::activated, this,
                    [this](QSystemTrayIcon::ActivationReason reason) {
                        if (reason == QSystemTrayIcon::Trigger) clicked();
                    });
            iconStale_ = true;
            refresh();
            tray_->show();
        }
        shown = tray_->isVisible();
    } else {
        dropTray();
    }
    shownGeneration_ = hosts_->generation();
    if (shown == shown_) return;
    shown_ = shown;
    if (shown) Log::note(Log::Category::lifecycle, "the tray item is shown");
    Q_EMIT shownChanged(shown);
}

} // namespace pelorix
