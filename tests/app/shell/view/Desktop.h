#pragma once
// The program as a user meets it on a desktop: the real pelorix on an X server of its own (Xvfb,
// 1920 x 1080) with a session bus of its own, where the test plays the desktop's parts (a tray
// host on the bus, an XEmbed tray, the work area a panel leaves); and the desk, on which a test
// runs the program beside a real window manager and compositor and judges the screen's pixels.
#include "../../../storage/TempFolder.h"
#include "../PrivateBus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "platform/x11/X11Input.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstring>
#include <deque>
#include <memory>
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

// xcb's replies, freed with their holder.
struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Free>;

// What a file holds now (a program's log while it runs); empty when there is none yet.
inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

inline double since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Whether the program is on the path.
inline bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all = path;
    std::size_t at = 0;
    while (at <= all.size()) {
        const std::size_t end = std::min(all.find(':', at), all.size());
        if (::access((all.substr(at, end - at) + "/" + program).c_str(), X_OK) == 0) return true;
        at = end + 1;
    }
    return false;
}

// A program started in a process group of its own, its output into a log; ended with its group.
class Process {
  public:
    Process(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            const std::filesystem::path& log) {
        pid_ = ::fork();
        if (pid_ != 0) return;
        ::setpgid(0, 0);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        const int none = ::open("/dev/null", O_RDONLY);
        if (none >= 0) ::dup2(none, STDIN_FILENO);
        for (const auto& [key, value] : env)
            ::setenv(key.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ~Process() { end(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    void end() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGTERM);
        for (int i = 0; i < 100 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
            sleepFor(0.05);
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};

// Xvfb of 1920 x 1080 on the display number it picks itself and writes on the descriptor it is
// given, so that no two runs take the same one; its output into `log`. The display's name, empty
// when the server did not come up.
inline std::string startXvfb(std::unique_ptr<Process>& server, const std::filesystem::path& log,
                             const std::vector<std::string>& extra = {}) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    std::vector<std::string> argv{"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "1920x1080x24",
                                  "-nolisten", "tcp"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    server = std::make_unique<Process>(argv, std::vector<std::pair<std::string, std::string>>{}, log);
    ::close(ends[1]);
    std::string number;
    char c = 0;
    const auto began = std::chrono::steady_clock::now();
    while (since(began) < 20) {
        const ssize_t n = ::read(ends[0], &c, 1);
        if (n <= 0 || c == '\n') break;
        number.push_back(c);
    }
    ::close(ends[0]);
    return number.empty() ? std::string() : ":" + number;
}

// An X server of the test's own, on a display number no other run uses.
class Screen {
  public:
    Screen() {
        display_ = startXvfb(server_, "/dev/null");
        if (display_.empty()) return;
        xcb_connection_t* tried = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(tried)) xcb_disconnect(tried);
        else connection_ = tried;
        if (connection_) root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~Screen() {
        if (connection_) xcb_disconnect(connection_);
        server_.reset();
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool ready() const { return connection_ != nullptr; }
    std::string display() const { return display_; }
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
    std::string display_;
    std::unique_ptr<Process> server_;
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
    static bool installed(const std::string& program) { return onPath(program); }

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

// A desk, for the tests that judge what the screen shows: an X server of its own (Xvfb, 1920 x 1080,
// on the display number it picks itself) on which the test starts the window manager, the
// compositor and the program, each in a process group of its own with its output in a log of the
// run's folder; the screen is looked at through xcb (its pixels, the windows of a process, the
// pointer and the input regions) and the pointer moved through XTest.

// A point of the screen.
struct Point {
    int x = 0, y = 0;
};

// What the screen shows, 4 bytes a pixel (blue, green, red, unused).
struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> bytes;
    const std::uint8_t* at(int x, int y) const { return bytes.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4; }
    void writePpm(const std::filesystem::path& file) const {
        std::ofstream out(file, std::ios::binary);
        out << "P6\n" << w << " " << h << "\n255\n";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = at(x, y);
                const char rgb[3] = {char(p[2]), char(p[1]), char(p[0])};
                out.write(rgb, 3);
            }
    }
};

class Desk {
  public:
    bool open(const std::filesystem::path& folder) {
        folder_ = folder;
        display_ = startXvfb(xvfb_, folder / "xvfb.log", {"+extension", "XTEST"});
        if (display_.empty()) return false;
        conn_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(conn_)) return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
        root_ = screen->root;
        width_ = screen->width_in_pixels;
        height_ = screen->height_in_pixels;
        return true;
    }
    ~Desk() {
        programs_.clear();
        if (conn_) xcb_disconnect(conn_);
        xvfb_.reset();
    }
    Process& start(const std::vector<std::string>& argv, std::vector<std::pair<std::string, std::string>> env,
                   const std::string& log) {
        env.emplace_back("DISPLAY", display_);
        programs_.push_back(std::make_unique<Process>(argv, env, folder_ / log));
        return *programs_.back();
    }

    Shot shot() const {
        Shot s;
        s.w = width_;
        s.h = height_;
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, 0, width_, height_, ~0u), nullptr));
        if (!image) return s;
        const std::uint8_t* data = xcb_get_image_data(image.get());
        const int length = xcb_get_image_data_length(image.get());
        if (length < width_ * height_ * 4) return s;
        s.bytes.assign(data, data + std::size_t(width_) * std::size_t(height_) * 4);
        return s;
    }

    // The pixels of a square of the screen around a point, as shot() gives them.
    std::vector<std::uint8_t> around(Point p, int r) const {
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            conn_, xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(p.x - r), std::int16_t(p.y - r),
                                 std::uint16_t(2 * r + 1), std::uint16_t(2 * r + 1), ~0u),
            nullptr));
        if (!image) return {};
        const std::uint8_t* data = xcb_get_image_data(image.get());
        return {data, data + xcb_get_image_data_length(image.get())};
    }

    void move(int x, int y) {
        xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, std::int16_t(x), std::int16_t(y), 0);
        sync();
    }
    void button(bool down) {
        xcb_test_fake_input(conn_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    // The top-level window under the pointer, where a click would go; none: the desktop itself.
    xcb_window_t underPointer() const {
        Reply<xcb_query_pointer_reply_t> p(xcb_query_pointer_reply(conn_, xcb_query_pointer(conn_, root_), nullptr));
        return p ? p->child : XCB_NONE;
    }

    // The rectangles (x, y, w, h on the screen) of the mapped windows of a process, found through
    // the windows' process ids, at most two levels below the root (a window manager's frames).
    std::vector<std::array<int, 4>> windowsOf(pid_t pid) const {
        std::vector<std::array<int, 4>> found;
        ids.clear();
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        std::function<void(xcb_window_t, int)> walk = [&](xcb_window_t w, int depth) {
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr));
            if (!tree) return;
            const xcb_window_t* kids = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
                const xcb_window_t k = kids[i];
                Reply<xcb_get_window_attributes_reply_t> a(
                    xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, k), nullptr));
                if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
                Reply<xcb_get_property_reply_t> prop(xcb_get_property_reply(
                    conn_, xcb_get_property(conn_, 0, k, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
                if (prop && xcb_get_property_value_length(prop.get()) == 4 &&
                    *static_cast<const std::uint32_t*>(xcb_get_property_value(prop.get())) == std::uint32_t(pid)) {
                    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, k), nullptr));
                    Reply<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(
                        conn_, xcb_translate_coordinates(conn_, k, root_, 0, 0), nullptr));
                    if (g && t) {
                        found.push_back({t->dst_x, t->dst_y, g->width, g->height});
                        ids.push_back(k);
                    }
                } else if (depth < 2) {
                    walk(k, depth + 1);
                }
            }
        };
        walk(root_, 0);
        return found;
    }

    // Where a window is on the screen (x, y, w, h), while it is mapped.
    std::optional<std::array<int, 4>> placeOf(xcb_window_t w) const {
        Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr));
        if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) return std::nullopt;
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr));
        Reply<xcb_translate_coordinates_reply_t> t(
            xcb_translate_coordinates_reply(conn_, xcb_translate_coordinates(conn_, w, root_, 0, 0), nullptr));
        if (!g || !t) return std::nullopt;
        return std::array<int, 4>{t->dst_x, t->dst_y, g->width, g->height};
    }

    // The windows windowsOf found last, in its order.
    mutable std::vector<xcb_window_t> ids;

    bool hasState(xcb_window_t w, const std::string& state) const {
        const auto all = x11::windowStates(conn_, w);
        return std::find(all.begin(), all.end(), state) != all.end();
    }

    // The window among the root's children that holds `w`: a window manager's frame, or `w` itself.
    xcb_window_t topOf(xcb_window_t w) const {
        for (int depth = 0; depth < 8; ++depth) {
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr));
            if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == root_) return w;
            w = tree->parent;
        }
        return w;
    }
    // Where a click at a point of the screen goes by the input regions the server holds for a
    // top-level window; each change of them is heard (the program's own signal of a new region).
    void watchRegions(xcb_window_t top) {
        if (top == watched_) return;
        watched_ = top;
        xcb_shape_select_input(conn_, top, 1);
        sync();
        heard_.clear();
    }
    // The input regions the watched window was given since the last call, each as the extents of the
    // region (x, y, w, h, in the window's own numbers; empty: clicks pass).
    std::deque<std::array<int, 4>> regionsHeard() {
        const xcb_query_extension_reply_t* shape = xcb_get_extension_data(conn_, &xcb_shape_id);
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
            if (shape && shape->present && (e->response_type & 0x7f) == shape->first_event + XCB_SHAPE_NOTIFY) {
                const auto* n = reinterpret_cast<const xcb_shape_notify_event_t*>(e);
                if (n->shape_kind == XCB_SHAPE_SK_INPUT && n->affected_window == watched_)
                    heard_.push_back({n->extents_x, n->extents_y, n->extents_width, n->extents_height});
            }
            std::free(e);
        }
        return std::exchange(heard_, {});
    }
    // The input region the server holds for the watched window now, as regionsHeard gives it.
    std::array<int, 4> regionNow() const {
        Reply<xcb_shape_get_rectangles_reply_t> r(xcb_shape_get_rectangles_reply(
            conn_, xcb_shape_get_rectangles(conn_, watched_, XCB_SHAPE_SK_INPUT), nullptr));
        if (!r) return {0, 0, 0, 0};
        const xcb_rectangle_t* boxes = xcb_shape_get_rectangles_rectangles(r.get());
        const int count = xcb_shape_get_rectangles_rectangles_length(r.get());
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        for (int i = 0; i < count; ++i) {
            if (boxes[i].width == 0 || boxes[i].height == 0) continue;
            x0 = std::min(x0, int(boxes[i].x));
            y0 = std::min(y0, int(boxes[i].y));
            x1 = std::max(x1, boxes[i].x + int(boxes[i].width));
            y1 = std::max(y1, boxes[i].y + int(boxes[i].height));
        }
        if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Whether a region heard for the watched window holds a point of the screen.
    bool holds(const std::array<int, 4>& region, Point p) const {
        Reply<xcb_translate_coordinates_reply_t> t(
            xcb_translate_coordinates_reply(conn_, xcb_translate_coordinates(conn_, root_, watched_, std::int16_t(p.x), std::int16_t(p.y)), nullptr));
        if (!t) return false;
        return t->dst_x >= region[0] && t->dst_y >= region[1] && t->dst_x < region[0] + region[2] &&
               t->dst_y < region[1] + region[3];
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& display() const { return display_; }

  private:
    void sync() const { std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }
    xcb_atom_t atom(const char* name) const {
        Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_window_t watched_ = XCB_NONE;
    std::deque<std::array<int, 4>> heard_;
    std::filesystem::path folder_;
    std::unique_ptr<Process> xvfb_;
    std::vector<std::unique_ptr<Process>> programs_;
    std::string display_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace pelorix::desktop
