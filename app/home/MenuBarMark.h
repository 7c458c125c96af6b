#pragma once
// The tray item: the fox mark (red while a need is low) with a context menu of the application's
// commands. It lives in whichever tray host the desktop runs, a StatusNotifier host on the session
// bus before an XEmbed tray; it appears when a host appears and comes back when a host restarts.
// While there is none, the program's Home window is the way in.
#include "home/MenuBarLook.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QAction;
class QDBusConnection;
class QMenu;
class QSystemTrayIcon;

namespace pelorix {

class AppModel;
class StatusItem;
class TrayHosts;

class MenuBarMark : public QObject {
    Q_OBJECT
  public:
    // The commands' actions; an absent one leaves its entry disabled.
    struct Actions {
        std::function<void()> settings;
        std::function<void()> feedback;
        std::function<void()> quit;
        std::function<void()> home;
    };

    MenuBarMark(AppModel& model, Actions actions, QObject* parent = nullptr);
    // The same, watching for tray hosts on `bus` (the session bus by default).
    MenuBarMark(AppModel& model, Actions actions, const QDBusConnection& bus, QObject* parent = nullptr);
    ~MenuBarMark() override;

    // The mark drawn at a size in pixels for a light or a dark panel, and its red copy of the same
    // shape.
    static QImage mark(int size, bool darkPanel = false);
    static QImage red(int size);

    // The tray's panel is dark (the desktop's scheme): the plain mark is drawn light.
    void setDark(bool dark);
    const QIcon& plainIcon() const { return plain_; }

    // Whether a tray host runs now, and whether the item is in it.
    bool trayAvailable() const;
    bool visible() const;
    const MenuBarLook::Look& look() const { return look_; }
    QMenu* menu() const { return menu_.get(); }
    // What a click on the item does: the item's place on screen (empty when the tray tells none).
    void clicked();

  Q_SIGNALS:
    void opened(const QRect& place);
    // The item came into a tray or left it.
    void shownChanged(bool shown);

  private:
    void refresh();
    void place();
    void showIn(bool statusNotifier, bool xembed);
    void dropTray();
    void popMenu(const QPoint& at);

    AppModel& model_;
    Actions actions_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QDBusConnection> bus_;
    TrayHosts* hosts_ = nullptr;
    // At most one of the two is there: the bus item or the XEmbed icon.
    std::unique_ptr<StatusItem> status_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    unsigned shownGeneration_ = 0;
    bool shown_ = false;
    QPoint lastClick_;
    QAction* checkForUpdates_ = nullptr;
    QAction* settings_ = nullptr;
    QAction* feedback_ = nullptr;
    QAction* home_ = nullptr;
    QIcon plain_;
    QIcon redIcon_;
    MenuBarLook::Look look_;
    // The icon shown must be drawn again whatever the look: a new item, or the ink changed.
    bool iconStale_ = true;
    bool dark_ = false;
    bool toldNoTray_ = false;
};

} // namespace pelorix
