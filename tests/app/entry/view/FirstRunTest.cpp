// The start as the program composes it over a data folder of its own: one window at a time, the
// Welcome first and on top of nothing of ours, its words for the desktop it is on, and a Home window
// that comes back below the panels however it was left.
#include "Composed.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QScreen>
#include <QSettings>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

// A namespace of its own: the test program may be compiled as one source.
namespace pelorix::first_run {
namespace {

using test::click;
using test::Composed;
using test::item;
using test::pump;
using test::pumpUntil;

WelcomePage* welcomePage(Composed& c) {
    QQuickView* view = c.windows->welcome();
    return view ? view->rootContext()->contextProperty(QStringLiteral("page")).value<WelcomePage*>() : nullptr;
}

bool shows(QQuickView* view) {
    return view && view->isVisible();
}

// A panel along the top of the screen, as the window manager tells it: the work area starts below.
class TopPanel {
  public:
    explicit TopPanel(int height) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!x11 || !screen) return;
        connection_ = x11->connection();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        auto* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, 13, "_NET_WORKAREA"), nullptr);
        if (reply) atom_ = reply->atom;
        std::free(reply);
        const QRect full = screen->geometry();
        set({0, std::uint32_t(height), std::uint32_t(full.width()), std::uint32_t(full.height() - height)});
        ready_ = pumpUntil([&] { return screen->availableGeometry().top() == height; }, 3000);
    }
    ~TopPanel() {
        if (!connection_) return;
        xcb_delete_property(connection_, root_, atom_);
        xcb_flush(connection_);
        pump(100);
    }
    bool ready() const { return ready_; }

  private:
    void set(const std::vector<std::uint32_t>& values) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom_, XCB_ATOM_CARDINAL, 32,
                            std::uint32_t(values.size()), values.data());
        xcb_flush(connection_);
    }
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t atom_ = 0;
    bool ready_ = false;
};

class FirstRun : public ::testing::Test {
  protected:
    void SetUp() override { test::makeComposedApplication(); }
};

TEST_F(FirstRun, WithoutATrayTheWelcomeComesFirstAndTheHomeWindowAfterIt) {
    Composed c;
    Program::entered(*c.model, *c.windows, [] { return false; });
    pump(100);
    ASSERT_TRUE(shows(c.windows->welcome()));
    EXPECT_FALSE(c.windows->home()) << "the Home window came with the Welcome";
    ASSERT_TRUE(welcomePage(c));
    const QString intro = welcomePage(c)->intro();
    EXPECT_FALSE(intro.contains(QStringLiteral("tray"))) << intro.toStdString();
    EXPECT_TRUE(intro.contains(QStringLiteral("Pelorix window"))) << intro.toStdString();
    // Asked for again meanwhile (a second launch): the Welcome stays first.
    c.windows->openHome(*c.model);
    EXPECT_FALSE(c.windows->home());

    click(*c.windows->welcome(), item(*c.windows->welcome(), QStringLiteral("done")));
    EXPECT_TRUE(pumpUntil([&] { return shows(c.windows->home()); }, 3000)) << "no Home window after the Welcome";
    EXPECT_FALSE(c.windows->welcome());
}

TEST_F(FirstRun, WithATrayTheWelcomeNamesItsMenuAndNoHomeWindowFollows) {
    Composed c;
    Program::entered(*c.model, *c.windows, [] { return true; });
    pump(100);
    ASSERT_TRUE(shows(c.windows->welcome()));
    ASSERT_TRUE(welcomePage(c));
    EXPECT_TRUE(welcomePage(c)->intro().contains(QStringLiteral("tray item's menu")));
    click(*c.windows->welcome(), item(*c.windows->welcome(), QStringLiteral("done")));
    pump(300);
    EXPECT_FALSE(c.windows->home());
}

TEST_F(FirstRun, TheWelcomeShowsOnceTheSplashIsGone) {
    Composed c;
    bool petStarting = true;
    c.windows->showSplash([&] { Program::entered(*c.model, *c.windows, [] { return false; }); }, false, 0.2, false,
                          [&] { return petStarting; });
    // The splash's time is up, and it stays for the pet's first frame.
    pump(800);
    ASSERT_TRUE(shows(c.windows->splash()));
    EXPECT_FALSE(shows(c.windows->welcome())) << "the splash is over the Welcome";
    petStarting = false;
    EXPECT_TRUE(pumpUntil([&] { return shows(c.windows->welcome()); }, 3000));
    EXPECT_FALSE(shows(c.windows->splash()));
}

TEST_F(FirstRun, AHomeWindowLeftWithItsTitleBarUnderAPanelComesBackBelowIt) {
    TopPanel panel(40);
    ASSERT_TRUE(panel.ready()) << "the work area was not heard";
    Composed c;
    // Left at the end of an earlier run moved up under the panel, 30 px of title bar above its content.
    {
        QSettings kept;
        kept.setValue(QStringLiteral("windows/home"), QRect(100, 50, 980, 860));
        kept.setValue(QStringLiteral("windows/homeFrame"), QRect(100, 20, 980, 890));
        kept.sync();
    }
    c.windows->openHome(*c.model);
    ASSERT_TRUE(c.windows->home());
    EXPECT_EQ(c.windows->home()->geometry().topLeft(), QPoint(100, 70));
    QSettings().remove(QStringLiteral("windows"));
}

} // namespace
} // namespace pelorix::first_run
