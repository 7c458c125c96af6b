// The program within reach whatever tray the desktop has: with none, its Home window shows; a tray
// host that starts later gets the item, and one that restarts gets it again, whether it watches the
// session bus or owns the XEmbed tray selection; launching the program again brings the running
// copy's Home window forward.
#include "Desktop.h"

#include <QDBusVirtualObject>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPoint>
#include <QStringList>

namespace pelorix::desktop {

// A tray host's watcher on the bus, as a desktop's panel runs it: it takes the items that register.
class FakeWatcher : public QDBusVirtualObject {
  public:
    QStringList items;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("RegisterStatusNotifierItem") && !message.arguments().isEmpty()) {
            items.push_back(message.arguments().first().toString());
            connection.send(message.createReply());
            return true;
        }
        if (message.member() == QLatin1String("RegisterStatusNotifierHost")) {
            connection.send(message.createReply());
            return true;
        }
        if (message.member() == QLatin1String("Get") && message.arguments().size() == 2) {
            const QString name = message.arguments().at(1).toString();
            QVariant value;
            if (name == QLatin1String("IsStatusNotifierHostRegistered")) value = true;
            else if (name == QLatin1String("ProtocolVersion")) value = 0;
            else if (name == QLatin1String("RegisteredStatusNotifierItems")) value = items;
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        return false;
    }
};

// The desktop portal's settings as a desktop in dark colours answers them.
class FakePortal : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("Read") && message.arguments().size() == 2 &&
            message.arguments().at(1).toString() == QLatin1String("color-scheme")) {
            const QVariant inner = QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(1))));
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
            return true;
        }
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), {}));
        return true;
    }
};

} // namespace pelorix::desktop

namespace pelorix {
namespace {

using namespace desktop;
using fixture::TempFolder;

class TrayReach : public ::testing::Test {
  protected:
    void SetUp() override {
        application();
        ASSERT_TRUE(screen.ready()) << "no Xvfb";
        ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
        // Past the first run, whose Welcome comes before any other window.
        welcomed(home);
    }

    // A watcher on a connection of its own; closing the connection is the host going away.
    std::unique_ptr<FakeWatcher> startWatcher(const QString& name) {
        auto watcher = std::make_unique<FakeWatcher>();
        QDBusConnection connection = bus.connect(name);
        EXPECT_TRUE(connection.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), watcher.get()));
        EXPECT_TRUE(connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        return watcher;
    }
    void stopWatcher(const QString& name) { QDBusConnection::disconnectFromBus(name); }

    // The icon the registered item shows, read as a host reads it.
    int iconSizes(const QString& service, const QString& connectionName) {
        QDBusMessage get = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("IconPixmap");
        const QDBusMessage answer = QDBusConnection(connectionName).call(get, QDBus::Block, 3000);
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return -1;
        const QDBusArgument value = answer.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
        int sizes = 0;
        value.beginArray();
        while (!value.atEnd()) {
            int width = 0, height = 0;
            QByteArray bytes;
            value.beginStructure();
            value >> width >> height >> bytes;
            value.endStructure();
            if (width > 0 && bytes.size() == width * height * 4) ++sizes;
        }
        value.endArray();
        return sizes;
    }

    bool homeShown() const { return screen.shown(isHome).has_value(); }

    // A click on the tray item as a bus host passes it on: at a point of the screen.
    bool clickItem(const QString& service, const QString& connectionName, const char* method, int x, int y) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"),
                                                           QString::fromLatin1(method));
        call << x << y;
        return QDBusConnection(connectionName).call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
    }

    // A top panel 40 px high, as a window manager tells it: the work area starts under it.
    void topPanel() { screen.setCardinals("_NET_WORKAREA", {0, 40, 1920, 1040}); }
    static bool inside(const Screen::Window& window) {
        return window.x >= 0 && window.y >= 40 && window.x + window.width <= 1920 && window.y + window.height <= 1080;
    }

    // The event loop comes before the bus and its connections.
    const bool running = (application(), true);
    Screen screen;
    test::PrivateBus bus;
    TempFolder home;
};

TEST_F(TrayReach, WithoutATrayTheHomeWindowShowsAndABusHostStartedLaterGetsTheItemAgainAfterARestart) {
    topPanel();
    Program program(screen, bus.address(), home);
    EXPECT_TRUE(eventually([&] { return homeShown(); }, 30)) << "no Home window without a tray";
    if (const auto window = screen.shown(isHome)) {
        EXPECT_TRUE(inside(*window)) << window->x << "," << window->y;
    }

    auto watcher = startWatcher(QStringLiteral("host-1"));
    ASSERT_TRUE(eventually([&] { return !watcher->items.isEmpty(); }, 10)) << "a host started later got no item";
    EXPECT_GE(iconSizes(watcher->items.first(), QStringLiteral("host-1")), 1);

    // The host restarts: the new one gets the item too.
    stopWatcher(QStringLiteral("host-1"));
    watcher.reset();
    auto again = startWatcher(QStringLiteral("host-2"));
    ASSERT_TRUE(eventually([&] { return !again->items.isEmpty(); }, 10)) << "a restarted host got no item";
    EXPECT_GE(iconSizes(again->items.first(), QStringLiteral("host-2")), 1);
    EXPECT_TRUE(program.running());
}

// An XEmbed tray as the freedesktop tray protocol has it: it owns the screen's tray selection, tells
// the root window it manages it, and takes dock requests.
class XembedTray {
  public:
    explicit XembedTray(const Screen& screen) : screen_(screen) {
        xcb_connection_t* x = screen.x();
        window_ = xcb_generate_id(x);
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(x, XCB_COPY_FROM_PARENT, window_, screen.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        const xcb_atom_t selection = screen.atom("_NET_SYSTEM_TRAY_S0");
        xcb_set_selection_owner(x, window_, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen.root();
        manager.type = screen.atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = window_;
        xcb_send_event(x, 0, screen.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
        xcb_flush(x);
        opcode_ = screen.atom("_NET_SYSTEM_TRAY_OPCODE");
    }
    ~XembedTray() {
        xcb_destroy_window(screen_.x(), window_);
        xcb_flush(screen_.x());
    }
    // The windows that asked to dock so far.
    const std::vector<xcb_window_t>& docked() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(screen_.x())) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->type == opcode_ && message->data.data32[1] == 0) // SYSTEM_TRAY_REQUEST_DOCK
                    docked_.push_back(message->data.data32[2]);
            }
            std::free(event);
        }
        return docked_;
    }

  private:
    const Screen& screen_;
    xcb_window_t window_ = 0;
    xcb_atom_t opcode_ = 0;
    std::vector<xcb_window_t> docked_;
};

TEST_F(TrayReach, AnXembedTrayStartedLaterGetsTheIconAndGetsItAgainAfterARestart) {
    Program program(screen, bus.address(), home);
    EXPECT_TRUE(eventually([&] { return homeShown(); }, 30)) << "no Home window without a tray";
    {
        XembedTray tray(screen);
        EXPECT_TRUE(eventually([&] { return !tray.docked().empty(); }, 10)) << "a tray started later got no icon";
    }
    XembedTray again(screen);
    EXPECT_TRUE(eventually([&] { return !again.docked().empty(); }, 10)) << "a restarted tray got no icon";
    EXPECT_TRUE(program.running());
}

TEST_F(TrayReach, ASecondLaunchBringsTheRunningCopysHomeWindowForward) {
    // With a tray host from the start, the Home window stays closed until asked for.
    auto watcher = startWatcher(QStringLiteral("host"));
    Program first(screen, bus.address(), home);
    ASSERT_TRUE(eventually([&] { return !watcher->items.isEmpty(); }, 30));
    // Past the splash, and still no Home window.
    eventually([] { return false; }, 4.5);
    ASSERT_FALSE(homeShown());

    Program second(screen, bus.address(), home);
    EXPECT_EQ(second.wait(), 0);
    EXPECT_TRUE(eventually([&] { return homeShown(); }, 10)) << "the second launch did not bring Home forward";
    EXPECT_TRUE(first.running());
}

// The menu panel opens under the panel that holds the tray, hanging from the item, never over it.
TEST_F(TrayReach, TheMenuPanelHangsFromItsTrayItemInsideTheWorkArea) {
    topPanel();
    auto watcher = startWatcher(QStringLiteral("host"));
    Program program(screen, bus.address(), home);
    ASSERT_TRUE(eventually([&] { return !watcher->items.isEmpty(); }, 30));
    eventually([] { return false; }, 4.5); // past the splash
    ASSERT_TRUE(clickItem(watcher->items.first(), QStringLiteral("host"), "Activate", 1800, 20));
    const auto isPanel = [](const Screen::Window& window) {
        return window.title == "Pelorix" && window.width > 200 && window.width < 600;
    };
    ASSERT_TRUE(eventually([&] { return screen.shown(isPanel).has_value(); }, 10)) << "no menu panel";
    eventually([] { return false; }, 0.8); // the panel's page settled
    const auto panel = screen.shown(isPanel);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(inside(*panel)) << panel->x << "," << panel->y << " " << panel->width << "x" << panel->height;
    // Under the clicked item, its top edge where the work area starts.
    EXPECT_TRUE(panel->x <= 1800 && 1800 < panel->x + panel->width) << panel->x;
    EXPECT_EQ(panel->y, 40);
    if (const char* folder = std::getenv("PELORIX_SHOT_DIR")) screen.shot(std::string(folder) + "/desktop-menu-panel.png");
}

// Pictures of the windows a user meets first, in light and dark colours, under a top panel: nothing
// under the panel, nothing clipped. Only with PELORIX_SHOT_DIR set, for looking at.
TEST_F(TrayReach, PicturesOfTheWindowsUnderATopPanel) {
    const char* folder = std::getenv("PELORIX_SHOT_DIR");
    if (!folder) GTEST_SKIP() << "pictures only";
    screen.panel();
    for (const bool dark : {false, true}) {
        TempFolder fresh;
        FakePortal portal;
        const QString name = dark ? QStringLiteral("portal-dark") : QStringLiteral("portal-light");
        if (dark) {
            QDBusConnection connection = bus.connect(name);
            connection.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal);
            connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
        }
        const std::string scheme = dark ? "dark" : "light";
        Program program(screen, bus.address(), fresh);
        // A first run: the Welcome alone, then the Home window once it is answered.
        const auto isWelcome = [](const Screen::Window& window) { return window.title == "Welcome"; };
        ASSERT_TRUE(eventually([&] { return screen.shown(isWelcome).has_value(); }, 30));
        eventually([] { return false; }, 4);
        screen.shot(std::string(folder) + "/desktop-welcome-" + scheme + ".png");
        // The program's windows (the pet's own panels, named after the program, live on the whole screen).
        for (const auto& window : screen.windows())
            if (window.viewable && !window.title.empty() && window.title != "pelorix") {
                EXPECT_TRUE(inside(window)) << window.title << " at " << window.x << "," << window.y;
                std::printf("%s %s: %d,%d %dx%d\n", scheme.c_str(), window.title.c_str(), window.x, window.y,
                            window.width, window.height);
            }
        auto watcher = startWatcher(QStringLiteral("host-") + name);
        ASSERT_TRUE(eventually([&] { return !watcher->items.isEmpty(); }, 10));
        ASSERT_TRUE(clickItem(watcher->items.first(), QStringLiteral("host-") + name, "Activate", 1800, 20));
        eventually([] { return false; }, 1.5);
        screen.shot(std::string(folder) + "/desktop-menu-" + scheme + ".png");
        screen.click(100, 600); // the panel closes on a click elsewhere
        ASSERT_TRUE(clickItem(watcher->items.first(), QStringLiteral("host-") + name, "ContextMenu", 1800, 20));
        eventually([] { return false; }, 1.0);
        screen.shot(std::string(folder) + "/desktop-traymenu-" + scheme + ".png");
        program.stop();
        stopWatcher(QStringLiteral("host-") + name);
        if (dark) stopWatcher(name);
    }
}

// The Collection, Wardrobe, Settings and Feedback windows open inside the work area and close on
// Escape or Ctrl+W, as in other desktop apps. They are opened as a user does: from the menu panel.
TEST_F(TrayReach, WindowsOpenInsideTheWorkAreaAndCloseOnEscapeAndCtrlW) {
    topPanel();
    auto watcher = startWatcher(QStringLiteral("host"));
    Program program(screen, bus.address(), home);
    ASSERT_TRUE(eventually([&] { return !watcher->items.isEmpty(); }, 30));
    eventually([] { return false; }, 4.5); // past the splash
    const auto isPanel = [](const Screen::Window& window) {
        return window.title == "Pelorix" && window.width > 200 && window.width < 600;
    };
    struct Case {
        const char* title;
        QPoint link; // on the menu panel, from its top-left corner
        std::initializer_list<uint8_t> keys;
    };
    const Case cases[] = {
        {"Collection", {347, 515}, {Screen::escape}},
        {"Wardrobe", {242, 515}, {Screen::control, Screen::w}},
        {"Settings", {68, 796}, {Screen::escape}},
        {"Feedback", {263, 796}, {Screen::control, Screen::w}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(clickItem(watcher->items.first(), QStringLiteral("host"), "Activate", 1800, 20));
        ASSERT_TRUE(eventually([&] { return screen.shown(isPanel).has_value(); }, 10)) << "no menu panel";
        eventually([] { return false; }, 1.0);
        const auto panel = screen.shown(isPanel);
        ASSERT_TRUE(panel);
        screen.click(panel->x + c.link.x(), panel->y + c.link.y());
        const auto isIt = [&](const Screen::Window& window) { return window.title == c.title; };
        ASSERT_TRUE(eventually([&] { return screen.shown(isIt).has_value(); }, 10)) << c.title << " did not open";
        eventually([] { return false; }, 1.0);
        const auto window = screen.shown(isIt);
        ASSERT_TRUE(window);
        EXPECT_TRUE(inside(*window)) << c.title << " at " << window->x << "," << window->y << " " << window->width
                                     << "x" << window->height;
        if (const char* folder = std::getenv("PELORIX_SHOT_DIR"))
            screen.shot(std::string(folder) + "/desktop-" + c.title + ".png");
        // The pointer over the window: its keys go there.
        screen.click(window->x + window->width / 2, window->y + 12);
        eventually([] { return false; }, 0.3);
        screen.keys(c.keys);
        EXPECT_TRUE(eventually([&] { return !screen.shown(isIt).has_value(); }, 5)) << c.title << " stayed open";
    }
}

} // namespace
} // namespace pelorix
