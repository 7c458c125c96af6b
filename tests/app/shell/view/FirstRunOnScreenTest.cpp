// A first run as a new user meets it on a desktop without a tray: the real program under a window
// manager (icewm), typed into and clicked through XTest. The Welcome comes alone and on top; the
// name typed there is the Home window's, and a visit to Home's name field keeps it.
#include "Desktop.h"

#include <QPoint>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

// A namespace of its own: the test program may be compiled as one source.
namespace pelorix::first_run_on_screen {
namespace {

using namespace desktop;
using fixture::TempFolder;

// The middle of Home's name field, from the window's top-left corner at its first size.
const QPoint nameField(860, 345);

class FirstRunOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        application();
        ASSERT_TRUE(screen.ready()) << "no Xvfb";
        ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
        if (!Manager::installed("icewm")) GTEST_SKIP() << "no icewm";
    }

    std::optional<Screen::Window> client(const std::function<bool(const Screen::Window&)>& which) const {
        for (const auto& window : screen.clients())
            if (window.viewable && which(window)) return window;
        return std::nullopt;
    }
    static bool isWelcome(const Screen::Window& window) { return window.title == "Welcome"; }
    // Which of the two is higher in the stacking order (the later in the manager's list).
    bool above(const Screen::Window& upper, const Screen::Window& lower) const {
        int at = 0, upperAt = -1, lowerAt = -1;
        for (const auto& window : screen.clients()) {
            if (window.id == upper.id) upperAt = at;
            if (window.id == lower.id) lowerAt = at;
            ++at;
        }
        return upperAt > lowerAt;
    }
    std::string storedName() const {
        std::ifstream in(home.path() / "data" / "pelorix" / "data" / "profile.json");
        std::stringstream bytes;
        bytes << in.rdbuf();
        const auto json = nlohmann::json::parse(bytes.str(), nullptr, false);
        if (!json.is_object() || !json.contains("profile")) return "<no profile>";
        return json["profile"].value("petName", std::string("<no name>"));
    }
    static void wait(double seconds) { eventually([] { return false; }, seconds); }

    const bool running = (application(), true);
    Screen screen;
    test::PrivateBus bus;
    TempFolder home;
    TempFolder managerHome;
};

TEST_F(FirstRunOnScreen, TheWelcomeComesAloneOnTopAndTheNameTypedThereStaysThroughTheHomeWindow) {
    // A desktop with no task bar, so no tray for the program's item.
    std::filesystem::create_directories(managerHome.path() / ".icewm");
    std::ofstream(managerHome.path() / ".icewm" / "preferences") << "ShowTaskBar=0\n";
    Manager manager(screen, "icewm", managerHome);
    // A compositor, as desktops have: the pet's window is see-through in the pictures.
    std::optional<Manager> compositor;
    if (Manager::installed("xcompmgr")) compositor.emplace(screen, "xcompmgr", managerHome);
    wait(1.5);
    ASSERT_TRUE(manager.running()) << "icewm did not start";
    Program program(screen, bus.address(), home);

    // The splash: the one window without a frame of its own size.
    const auto isSplash = [](const Screen::Window& window) { return window.width == 340 && window.height == 380; };
    bool splashSeen = false, together = false;
    ASSERT_TRUE(eventually([&] {
        const bool splash = screen.shown(isSplash).has_value() || client(isSplash).has_value();
        splashSeen = splashSeen || splash;
        const bool shown = client(isWelcome).has_value();
        together = together || (shown && splash);
        return shown;
    }, 40)) << "no Welcome";
    EXPECT_TRUE(splashSeen) << "no splash came first";
    EXPECT_FALSE(together) << "the splash stood over the Welcome";
    wait(1.5); // past the moment a Home window shown with it would come
    const auto welcome = client(isWelcome);
    ASSERT_TRUE(welcome);
    EXPECT_FALSE(client(isHome)) << "the Home window came with the Welcome";
    for (const auto& window : screen.clients()) {
        if (window.viewable && window.id != welcome->id && window.title == "Pelorix") {
            EXPECT_TRUE(above(*welcome, window)) << "the Welcome is under one of ours";
        }
    }
    if (const char* folder = std::getenv("PELORIX_SHOT_DIR")) screen.shot(std::string(folder) + "/first-run-welcome.png");

    // The user clicks into the page, goes to the name field and types the name, then Return.
    screen.click(welcome->x + 40, welcome->y + 30);
    wait(0.3);
    screen.press(Screen::tabSymbol);
    screen.type("Biscuit");
    screen.press(Screen::returnSymbol);
    EXPECT_TRUE(eventually([&] { return !client(isWelcome); }, 10)) << "the Welcome stayed";
    ASSERT_TRUE(eventually([&] { return client(isHome).has_value(); }, 10)) << "no Home window after the Welcome";
    EXPECT_TRUE(eventually([&] { return storedName() == "Biscuit"; }, 5)) << storedName();

    // Home's name field shows the name; a click into it and Tab write nothing.
    wait(1.5);
    const auto shownHome = client(isHome);
    ASSERT_TRUE(shownHome);
    if (const char* folder = std::getenv("PELORIX_SHOT_DIR")) screen.shot(std::string(folder) + "/first-run-home.png");
    screen.click(shownHome->x + nameField.x(), shownHome->y + nameField.y());
    wait(0.3);
    if (const char* folder = std::getenv("PELORIX_SHOT_DIR")) screen.shot(std::string(folder) + "/first-run-home-field.png");
    screen.press(Screen::tabSymbol);
    wait(1.0);
    EXPECT_EQ(storedName(), "Biscuit");
    EXPECT_TRUE(program.running());
}

} // namespace
} // namespace pelorix::first_run_on_screen
