#include "home/MenuBarMark.h"

#include "shell/AppModel.h"
#include "shell/Updates.h"
#include "storage/Log.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>

namespace pelorix {

namespace {

template <class Draw> QIcon iconOf(Draw draw) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(draw(size)));
    return icon;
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

    tray_ = std::make_unique<QSystemTrayIcon>();
    tray_->setContextMenu(menu_.get());
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) clicked();
    });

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

void MenuBarMark::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    plain_ = iconOf([dark](int size) { return mark(size, dark); });
    refresh();
}

void MenuBarMark::clicked() {
    Q_EMIT opened(tray_ ? tray_->geometry() : QRect());
}

bool MenuBarMark::trayAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool MenuBarMark::visible() const {
    return tray_ && tray_->isVisible();
}

void MenuBarMark::refresh() {
    look_ = MenuBarLook::of(model_.needs(), !redIcon_.isNull());
    tray_->setIcon(look_.red ? redIcon_ : plain_);
    tray_->setToolTip(QCoreApplication::translate("Menu", look_.label.c_str()));
    const Updates* updates = model_.updates();
    const auto commands = MenuBarLook::commands(updates && updates->live(), updates && updates->canCheck(),
                                                static_cast<bool>(actions_.settings),
                                                static_cast<bool>(actions_.feedback));
    checkForUpdates_->setEnabled(commands.checkForUpdates);
    settings_->setEnabled(commands.settings);
    feedback_->setEnabled(commands.feedback);
}

void MenuBarMark::place() {
    const bool wanted = menuBarItem(model_.profile().place);
    if (wanted && !trayAvailable()) {
        if (!toldNoTray_) {
            toldNoTray_ = true;
            Log::note(Log::Category::lifecycle, "no tray on this desktop: the tray item is not shown");
        }
        return;
    }
    tray_->setVisible(wanted);
}

} // namespace pelorix
