#pragma once
// The program as a user meets it on a desktop: the real pelorix on an X server of its own (Xvfb,
// 1920 x 1080) with a session bus of its own, where the test plays the desktop's parts (a tray
// host on the bus, an XEmbed tray, the work area a panel leaves).
#include "../../../storage/TempFolder.h"
#include "../PrivateBus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <algorithm>
#include <utility>
#include <iterator>
#include <optional>
#include <utility>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pelorix::desktop {

// The test's own event loop, for its bus objects (the fake desktop services).
inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "test_app_shell_view";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// Waits up to `seconds` for the check, serving the test's own bus objects meanwhile.
inline bool eventually(const std::function<bool()>& check, double seconds = 10) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        if (check()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return check();
}

// An X server of the test's own on a display number no other run uses.
class Screen {
  public:
    Screen() {
        std::mt19937 pick(std::random_device{}());
        for (int tries = 0; tries < 50 && !connection_; ++tries) {
            number_ = std::uniform_int_distribution<int>(100, 999)(pick);
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number_) + "-lock")) continue;
            const std::string display = ":" + std::to_string(number_);
            server_ = ::fork();
            if (server_ == 0) {
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, STDERR_FILENO);
                ::dup2(null, STDOUT_FILENO);
                ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                         nullptr);
                ::_exit(127);
            }
            for (int i = 0; i < 200 && !connection_; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
                int status = 0;
                if (::waitpid(server_, &status, WNOHANG) == server_) {
                    server_ = -1;
                    break;
                }
                xcb_connection_t* tried = xcb_connect(display.c_str(), nullptr);
                if (xcb_connection_has_error(tried)) xcb_disconnect(tried);
                else connection_ = tried;
            }
        }
        if (connection_) root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~Screen() {
        if (connection_) xcb_disconnect(connection_);
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool ready() const { return connection_ != nullptr; }
    std::string display() const { return ":" + std::to_string(number_); }
    xcb_connection_t* x() const { return connection_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const std::string& name) const {
        auto* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.c_str()),
                                            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    struct Window {
        xcb_window_t id = 0;
        std::string title;
        int x = 0, y = 0, width = 0, height = 0;
        bool viewable = false;
    };

    // The top-level windows (children of the root), with their titles and places.
    std::vector<Window> windows() const {
        std::vector<Window> found;
        auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (!tree) return found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        const xcb_atom_t netName = atom("_NET_WM_NAME");
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            Window window;
            window.id = children[i];
            auto* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window.id), nullptr);
            if (attributes) window.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window.id), nullptr);
            if (geometry) {
                window.x = geometry->x;
                window.y = geometry->y;
                window.width = geometry->width;
                window.height = geometry->height;
            }
            std::free(geometry);
            auto* name = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window.id, netName, utf8, 0, 256), nullptr);
            if (name) window.title.assign(static_cast<const char*>(xcb_get_property_value(name)),
                                          std::size_t(xcb_get_property_value_length(name)));
            std::free(name);
            found.push_back(window);
        }
        std::free(tree);
        return found;
    }

    // Real input through XTest, as the pointer and the keyboard make it.
    void click(int x, int y, int button = 1) const {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, int16_t(x), int16_t(y), 0);
        xcb_flush(connection_);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, uint8_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
    }
    // Keys by their key codes on the server's default keyboard, held in order and let go in reverse.
    void keys(std::initializer_list<uint8_t> codes) const {
        for (const uint8_t code : codes)
            xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        for (auto it = std::rbegin(codes); it != std::rend(codes); ++it)
            xcb_test_fake_input(connection_, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
    }
    static constexpr uint8_t escape = 9, control = 37, w = 25;

    // Sets a root window property of 32-bit values, as a window manager does.
    void setCardinals(const std::string& name, const std::vector<uint32_t>& values) const {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom(name), XCB_ATOM_CARDINAL, 32,
                            uint32_t(values.size()), values.data());
        xcb_flush(connection_);
    }

    // A panel along the top of the screen as a desktop draws it: a dark bar 40 px high that keeps
    // its strut, with the work area below it.
    void panel() const {
        const xcb_window_t bar = xcb_generate_id(connection_);
        const uint32_t values[] = {0x303036, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, bar, root_, 0, 0, 1920, 40, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        const uint32_t strut[] = {0, 0, 40, 0, 0, 0, 0, 0, 0, 1919, 0, 0};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, bar, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL,
                            32, 12, strut);
        xcb_map_window(connection_, bar);
        setCardinals("_NET_WORKAREA", {0, 40, 1920, 1040});
    }

    // A picture of the whole screen, for looking at.
    void shot(const std::string& file) const {
        const std::string command = "import -display " + display() + " -window root " + file + " 2>/dev/null";
        [[maybe_unused]] const int status = std::system(command.c_str());
    }

    // The client windows a window manager keeps, bottom to top of its stacking order, with their
    // titles and places on the screen (their frames left out).
    std::vector<Window> clients() const {
        std::vector<Window> found;
        auto* list = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 1024),
            nullptr);
        if (!list) return found;
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        const int count = xcb_get_property_value_length(list) / int(sizeof(xcb_window_t));
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        const xcb_atom_t netName = atom("_NET_WM_NAME");
        for (int i = 0; i < count; ++i) {
            Window window;
            window.id = ids[i];
            auto* attributes =
                xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window.id), nullptr);
            if (attributes) window.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window.id), nullptr);
            auto* at = xcb_translate_coordinates_reply(
                connection_, xcb_translate_coordinates(connection_, window.id, root_, 0, 0), nullptr);
            if (geometry && at) {
                window.x = at->dst_x;
                window.y = at->dst_y;
                window.width = geometry->width;
                window.height = geometry->height;
            }
            std::free(geometry);
            std::free(at);
            auto* name = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window.id, netName, utf8, 0, 256), nullptr);
            if (name) window.title.assign(static_cast<const char*>(xcb_get_property_value(name)),
                                          std::size_t(xcb_get_property_value_length(name)));
            std::free(name);
            found.push_back(window);
        }
        std::free(list);
        return found;
    }

    // The key code that gives a key symbol on the server's keyboard, unshifted or shifted.
    std::optional<std::pair<uint8_t, bool>> keyFor(uint32_t symbol) const {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
        auto* map = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, uint8_t(first), uint8_t(count)), nullptr);
        if (!map) return std::nullopt;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
        const int per = map->keysyms_per_keycode;
        std::optional<std::pair<uint8_t, bool>> found;
        for (int code = 0; code < count && !found; ++code)
            for (int level = 0; level < std::min(per, 2); ++level)
                if (symbols[code * per + level] == symbol) {
                    found = std::make_pair(uint8_t(first + code), level == 1);
                    break;
                }
        std::free(map);
        return found;
    }
    static constexpr uint32_t tabSymbol = 0xff09, returnSymbol = 0xff0d, shiftSymbol = 0xffe1;
    // A key by its symbol (Shift held where the symbol needs it).
    void press(uint32_t symbol) const {
        const auto key = keyFor(symbol);
        if (!key) return;
        const auto shift = keyFor(shiftSymbol);
        if (key->second && shift) keys({shift->first, key->first});
        else keys({key->first});
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // Letters typed one by one (ASCII: their key symbols are their codes).
    void type(const std::string& text) const {
        for (const char letter : text) press(uint32_t(static_cast<unsigned char>(letter)));
    }

    std::optional<Window> shown(const std::function<bool(const Window&)>& which) const {
        for (const auto& window : windows())
            if (window.viewable && which(window)) return window;
        return std::nullopt;
    }

  private:
    int number_ = 0;
    pid_t server_ = -1;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

// What else a run of the program is given: variables of its environment, and a file that takes
// what it writes to its standard error.
struct ProgramRun {
    std::vector<std::pair<std::string, std::string>> environment;
    std::optional<std::filesystem::path> errors;
};

// The real program on the test's screen and bus, with a home of its own.
class Program {
  public:
    Program(const Screen& screen, const QString& bus, const fixture::TempFolder& home,
            std::vector<std::string> arguments = {}, const ProgramRun& run = {}) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            if (run.errors) {
                const int file = ::open(run.errors->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                ::dup2(file < 0 ? null : file, STDERR_FILENO);
            } else if (!std::getenv("PELORIX_TEST_PROGRAM_LOG")) {
                ::dup2(null, STDERR_FILENO);
            }
            for (const auto& [name, value] : run.environment)
                ::setenv(name.c_str(), value.c_str(), 1);
            ::setenv("HOME", home.path().c_str(), 1);
            ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", home.path().c_str(), 1);
            ::setenv("DISPLAY", screen.display().c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
            ::unsetenv("QT_QPA_PLATFORMTHEME");
            ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8().constData(), 1);
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent", 1);
            std::vector<char*> argv{const_cast<char*>(PELORIX_PROGRAM)};
            for (auto& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(PELORIX_PROGRAM, argv.data());
            ::_exit(127);
        }
    }
    ~Program() { stop(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    // Waits for the program to end by itself; its exit status.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};

// A window manager on the test's screen, with a home of its own: it frames the program's windows,
// keeps their stacking order and gives them the focus, as a desktop does.
class Manager {
  public:
    Manager(const Screen& screen, const std::string& program, const fixture::TempFolder& home) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::setenv("HOME", home.path().c_str(), 1);
            ::setenv("DISPLAY", screen.display().c_str(), 1);
            ::execlp(program.c_str(), program.c_str(), nullptr);
            ::_exit(127);
        }
    }
    ~Manager() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    // Whether the program is on the path.
    static bool installed(const std::string& program) {
        const char* path = std::getenv("PATH");
        std::string rest = path ? path : "";
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const std::string folder = rest.substr(0, colon);
            if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
            if (colon == std::string::npos) break;
            rest = rest.substr(colon + 1);
        }
        return false;
    }

  private:
    pid_t pid_ = -1;
};

// A user past the first run: the profile in the home's data folder is welcomed, so the program
// opens no Welcome.
inline void welcomed(const fixture::TempFolder& home) {
    const std::filesystem::path data = home.path() / "data" / "pelorix" / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "profile.json") << R"({"version":2,"profile":{"welcomed":true}})";
}

inline bool isHome(const Screen::Window& window) {
    return window.title == "Pelorix" && window.width >= 600;
}

} // namespace pelorix::desktop
