// The program itself on a desktop of its own: a virtual display of 1920 x 1080 with a window manager
// and a compositor, the real `pelorix` started on it, and the pointer moved by XTest as a mouse moves
// it. Points on the pet's drawn body are found from the screen's pixels (what the pet drew over an
// empty desktop); for every pose a user meets, a pointer brought to such a point and left there must
// be over the pet's window (where a click goes) at once and stay so, rather than over the desktop.
#include "../../../shell/view/Desktop.h"

#include <gtest/gtest.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstring>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pelorix {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using desktop::Desk;
using desktop::onPath;
using desktop::Point;
using desktop::Process;
using desktop::Reply;
using desktop::Shot;
using desktop::since;
using desktop::sleepFor;


// The pixels of the pet's drawn body: those that differ plainly from the empty desktop, inside the
// pet's window (`drawn`, its outline included), and those of them kept where a whole square around
// them is drawn (`in`), to judge a pet that may move a frame before the screen shows it.
struct Body {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> drawn;
    int count = 0;
    bool has(int x, int y) const {
        return x >= x0 && y >= y0 && x < x0 + w && y < y0 + h && in[std::size_t(y - y0) * std::size_t(w) + std::size_t(x - x0)];
    }
    int top() const {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (in[std::size_t(y) * std::size_t(w) + std::size_t(x)]) return y0 + y;
        return y0 + h;
    }
    int bottom() const {
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x)
                if (in[std::size_t(y) * std::size_t(w) + std::size_t(x)]) return y0 + y;
        return y0;
    }
    int halfway() const { return (top() + bottom()) / 2; }
    // The leftmost and rightmost columns of the body, head and tail included.
    std::pair<int, int> across() const {
        int left = x0 + w, right = x0 - 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (in[std::size_t(y) * std::size_t(w) + std::size_t(x)]) {
                    left = std::min(left, x0 + x);
                    right = std::max(right, x0 + x);
                }
        return {left, right};
    }
    // The longest run of the body along a row of its lower half (y, first x, last x): where a body
    // walking by covers a resting pointer longest.
    std::optional<std::array<int, 3>> widestLow() const {
        std::optional<std::array<int, 3>> best;
        for (int y = std::max(0, halfway() - y0); y < h; ++y)
            for (int x = 0, from = -1; x <= w; ++x) {
                const bool on = x < w && in[std::size_t(y) * std::size_t(w) + std::size_t(x)];
                if (on && from < 0) from = x;
                if (on || from < 0) continue;
                if (!best || x - 1 - from > (*best)[2] - (*best)[1])
                    best = std::array<int, 3>{y0 + y, x0 + from, x0 + x - 1};
                from = -1;
            }
        return best;
    }
    // The point of the body's lower half farthest inside it: a pointer resting there stays on the
    // pet through its breathing and idle moves, and on the pet lying down where it stood.
    std::optional<Point> deepLow() const {
        // Chessboard distance to the nearest pixel off the body, in two passes.
        std::vector<int> d(in.size(), 0);
        const auto at = [&](int x, int y) -> int& { return d[std::size_t(y) * std::size_t(w) + std::size_t(x)]; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!in[std::size_t(y) * std::size_t(w) + std::size_t(x)]) continue;
                int m = INT_MAX / 2;
                for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{-1, -1}, std::pair{0, -1}, std::pair{1, -1}})
                    m = std::min(m, x + dx < 0 || x + dx >= w || y + dy < 0 ? 0 : at(x + dx, y + dy));
                at(x, y) = m + 1;
            }
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x) {
                if (!at(x, y)) continue;
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}, std::pair{-1, 1}})
                    at(x, y) = std::min(at(x, y), (x + dx < 0 || x + dx >= w || y + dy >= h ? 0 : at(x + dx, y + dy)) + 1);
            }
        const int middle = halfway() - y0;
        std::optional<Point> best;
        int deepest = 0;
        for (int y = std::max(0, middle); y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(x, y) > deepest) {
                    deepest = at(x, y);
                    best = Point{x0 + x, y0 + y};
                }
        return best;
    }
    // Up to `wanted` points on the top outline (the ears, the head, the back), spread across the
    // body: in each column the second drawn pixel from the top, where the pet is drawn over at least
    // three pixels down, so that a stray pixel is no outline.
    std::vector<Point> topOutline(int wanted) const {
        const auto drawnAt = [&](int x, int y) { return y >= 0 && y < h && drawn[std::size_t(y) * std::size_t(w) + std::size_t(x)]; };
        std::vector<Point> edge;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y + 3 < h; ++y)
                if (drawnAt(x, y) && drawnAt(x, y + 1) && drawnAt(x, y + 2) && drawnAt(x, y + 3)) {
                    edge.push_back({x0 + x, y0 + y + 1});
                    break;
                }
        if (edge.size() < 3 || wanted < 1) return {};
        // Not the first and last columns: there the outline turns down the body's sides.
        std::vector<Point> picked;
        for (int i = 1; i <= wanted; ++i)
            picked.push_back(edge[std::size_t(i) * (edge.size() - 1) / std::size_t(wanted + 1)]);
        return picked;
    }
    // Up to about `wanted` points on the body, spread over it on a lattice.
    std::vector<Point> grid(int wanted) const {
        std::vector<Point> all;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (in[std::size_t(y) * std::size_t(w) + std::size_t(x)]) all.push_back({x0 + x, y0 + y});
        if (all.empty()) return {};
        int step = std::max(4, int(std::sqrt(double(all.size()) / std::max(1, wanted))));
        std::vector<Point> picked;
        for (;;) {
            picked.clear();
            for (const Point& p : all)
                if ((p.x - x0) % step == step / 2 && (p.y - y0) % step == step / 2) picked.push_back(p);
            if (int(picked.size()) <= wanted * 3 / 2 || step > 200) break;
            step += 2;
        }
        return picked;
    }
};


// One pose's tally: of the points tried, how many were over the pet's window within a heartbeat
// (and a little for the machine), and how many still were after the pointer rested there.
struct Tally {
    std::string pose;
    int tried = 0;
    int atOnce = 0;
    int resting = 0;
    double slowest = 0;
    int moved = 0;
    int offOutline = 0; // points the pet's outline left for a moment while the pointer rested
    int blinks = 0;     // single looks that found the desktop under a resting pointer on the body
    std::vector<std::string> missed;

    // Counts a point the pet stayed drawn around: the program's first answer there took `took`
    // seconds (below 0: none came) and took the click (`first`), and the click stayed the pet's while
    // the pointer rested (`held`). A point missed is named, with `where` it lay.
    void count(Point p, double took, bool first, bool held, const std::string& where) {
        slowest = std::max(slowest, took < 0 ? 99.0 : took);
        if (first) ++atOnce;
        if (held && first) ++resting;
        if (!(first && held))
            missed.push_back("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")" + where + " " +
                             (took < 0 ? std::string("no answer") : (first ? "taken" : "let through") + std::string(" after ") + std::to_string(took) + " s") +
                             (held ? "" : ", lost resting"));
    }

    // Another round of the same pose.
    Tally& operator+=(const Tally& o) {
        tried += o.tried;
        atOnce += o.atOnce;
        resting += o.resting;
        moved += o.moved;
        offOutline += o.offOutline;
        blinks += o.blinks;
        slowest = std::max(slowest, o.slowest);
        missed.insert(missed.end(), o.missed.begin(), o.missed.end());
        return *this;
    }
};

// Looks at a pointer left resting while the pet moves under it. Only looks that find the pet drawn
// all round the pointer judge where a click goes; two of them in a row that find the desktop under
// it are a click lost (one alone may be an outline the screen shows a frame late).
struct Looks {
    int looks = 0, judged = 0, desktop = 0, inRow = 0, worstRow = 0;
    void see(bool drawn, bool onDesktop) {
        ++looks;
        if (!drawn) {
            inRow = 0;
            return;
        }
        ++judged;
        desktop += onDesktop;
        inRow = onDesktop ? inRow + 1 : 0;
        worstRow = std::max(worstRow, inRow);
    }
};

struct PetClicks : ::testing::Test {
    fs::path folder;
    std::unique_ptr<Desk> made = std::make_unique<Desk>();
    Desk& desk = *made;
    Process* pet = nullptr;
    Shot empty;
    std::vector<Tally> tallies;
    bool keepShots = std::getenv("PELORIX_CLICK_SHOTS") != nullptr;
    int shots = 0;

    void SetUp() override {
        for (const char* tool : {"Xvfb", "xcompmgr"})
            if (!onPath(tool)) GTEST_SKIP() << "no " << tool;
        // One folder a test: a failed test's files outlive the next test of the run.
        folder = fs::temp_directory_path() / ("pelorix-clicks-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "home");
    }

    // The desktop with the first of the window managers that is there: it frames the program's
    // other windows and may frame the pet's; the compositor draws the pet's translucent window over
    // the desktop. PELORIX_CLICK_WM names the one to use instead.
    void openDesk(std::vector<std::string> managers) {
        if (const char* chosen = std::getenv("PELORIX_CLICK_WM"); chosen && *chosen) managers = {chosen};
        const auto there = std::find_if(managers.begin(), managers.end(), [](const std::string& wm) { return onPath(wm); });
        if (there == managers.end()) GTEST_SKIP() << "no " << managers.front();
        ASSERT_TRUE(desk.open(folder)) << "Xvfb did not start";
        desk.start({*there}, {{"HOME", (folder / "home").string()}}, "wm.log");
        desk.start({"xcompmgr"}, {}, "xcompmgr.log");
        sleepFor(1.5);
        desk.move(5, 5);
        empty = desk.shot();
        ASSERT_FALSE(empty.bytes.empty());
    }

    void TearDown() override {
        if (!tallies.empty()) {
            std::printf("clicks taken on the pet's drawn body (by the program's first answer / still after resting):\n");
            for (const Tally& t : tallies)
                std::printf("  %-34s %2d of %2d at once, %2d of %2d resting, slowest first answer %.2f s (%d left out: the pet moved off; "
                            "%d left by the outline a moment; %d single looks at the desktop)\n",
                            t.pose.c_str(), t.atOnce, t.tried, t.resting, t.tried, t.slowest, t.moved, t.offOutline, t.blinks);
        }
        pet = nullptr;
        made.reset();
        if (!HasFailure() && !keepShots) fs::remove_all(folder);
        else std::printf("the run's files: %s\n", folder.c_str());
    }

    void startPet(bool wanders = false) {
        const fs::path home = folder / "home";
        const fs::path data = home / "data" / "pelorix" / "data";
        fs::create_directories(data);
        // A user who has been welcomed, with no bedtime (the test may run at night) and a pet that
        // stays where it stands, unless its walks are what is tried.
        std::ofstream(data / "profile.json")
            << R"({"version":2,"profile":{"welcomed":true,"bedtimeOn":false,"wander":)"
            << (wanders ? "true" : "false") << R"(,"sound":false}})";
        pet = &desk.start({PELORIX_PROGRAM},
                          {{"HOME", home.string()},
                           {"XDG_DATA_HOME", (home / "data").string()},
                           {"XDG_CONFIG_HOME", (home / "config").string()},
                           {"XDG_RUNTIME_DIR", home.string()},
                           {"QT_QPA_PLATFORM", "xcb"},
                           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"},
                           {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent"}},
                          "pelorix.log");
    }

    void keep(const Shot& s, const std::string& name) {
        if (keepShots) s.writePpm(folder / (std::to_string(++shots) + "-" + name + ".ppm"));
    }

    // The pet's window on the screen: the program's window that stands on the bottom of the screen,
    // or on a task bar there.
    static constexpr int bar = 40;
    bool standsLow(const std::array<int, 4>& r) const {
        return r[3] < desk.height() / 2 && r[1] + r[3] >= desk.height() - bar && r[2] < desk.width();
    }
    std::optional<std::array<int, 4>> petWindow() const {
        for (const auto& r : desk.windowsOf(pet->pid()))
            if (standsLow(r)) return r;
        return std::nullopt;
    }

    xcb_window_t petWindowId() const {
        const auto all = desk.windowsOf(pet->pid());
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (standsLow(all[i])) return desk.ids[i];
        }
        return XCB_NONE;
    }

    std::optional<Body> body(const Shot& s) const {
        const auto window = petWindow();
        if (!window || s.bytes.empty()) return std::nullopt;
        Body b;
        b.x0 = std::max(0, (*window)[0]);
        b.y0 = std::max(0, (*window)[1]);
        b.w = std::min(s.w, (*window)[0] + (*window)[2]) - b.x0;
        b.h = std::min(s.h, (*window)[1] + (*window)[3]) - b.y0;
        if (b.w <= 0 || b.h <= 0) return std::nullopt;
        std::vector<std::uint8_t>& drawn = b.drawn;
        drawn.assign(std::size_t(b.w) * std::size_t(b.h), 0);
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) {
                const std::uint8_t* p = s.at(b.x0 + x, b.y0 + y);
                const std::uint8_t* q = empty.at(b.x0 + x, b.y0 + y);
                const int d = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
                drawn[std::size_t(y) * std::size_t(b.w) + std::size_t(x)] = d > 90;
            }
        // Kept only where the pet is drawn all round (17 x 17 pixels): the screen shows the stage's
        // frames a frame or two late, so nearer a moving outline it is no judge of the pet's place.
        constexpr int r = 8;
        b.in.assign(drawn.size(), 0);
        for (int y = r; y < b.h - r; ++y)
            for (int x = r; x < b.w - r; ++x) {
                bool all = true;
                for (int dy = -r; dy <= r && all; ++dy)
                    for (int dx = -r; dx <= r && all; ++dx)
                        all = drawn[std::size_t(y + dy) * std::size_t(b.w) + std::size_t(x + dx)] != 0;
                if (all) b.in[std::size_t(y) * std::size_t(b.w) + std::size_t(x)] = 1;
            }
        // A speech bubble above the head (white paper, dark words) is drawn over the pet's picture,
        // not part of it, and lets clicks through by design: a piece drawn mostly in pale grey is left
        // out of the body.
        std::vector<int> piece(b.in.size(), 0);
        std::vector<int> sizes{0}, pale{0};
        for (std::size_t at = 0; at < b.in.size(); ++at) {
            if (!b.in[at] || piece[at]) continue;
            const int id = int(sizes.size());
            sizes.push_back(0);
            pale.push_back(0);
            std::vector<std::size_t> todo{at};
            piece[at] = id;
            while (!todo.empty()) {
                const std::size_t c = todo.back();
                todo.pop_back();
                const int cx = int(c % std::size_t(b.w)), cy = int(c / std::size_t(b.w));
                ++sizes[std::size_t(id)];
                const std::uint8_t* px = s.at(b.x0 + cx, b.y0 + cy);
                if (std::min({px[0], px[1], px[2]}) > 200 && std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]}) < 30)
                    ++pale[std::size_t(id)];
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= b.w || ny >= b.h) continue;
                    const std::size_t n = std::size_t(ny) * std::size_t(b.w) + std::size_t(nx);
                    if (b.in[n] && !piece[n]) {
                        piece[n] = id;
                        todo.push_back(n);
                    }
                }
            }
        }
        b.count = 0;
        for (std::size_t at = 0; at < b.in.size(); ++at) {
            const auto id = std::size_t(piece[at]);
            b.in[at] = id != 0 && pale[id] * 10 < sizes[id] * 6;
            b.count += b.in[at];
        }
        return b;
    }

    // Waits until the pet's body holds still between two looks half a second apart and answers it.
    std::optional<Body> settled(double limit, const std::function<bool(const Body&)>& wanted = nullptr) {
        const auto began = Clock::now();
        std::optional<Body> last;
        while (since(began) < limit) {
            auto now = body(desk.shot());
            if (now && now->count > 400 && last && last->x0 == now->x0 && last->y0 == now->y0 &&
                std::abs(now->count - last->count) < now->count / 20 && (!wanted || wanted(*now)))
                return now;
            last = std::move(now);
            sleepFor(0.5);
        }
        return std::nullopt;
    }

    // Whether the pet is still drawn all around a point (it may have moved meanwhile: a point it left
    // is no point of its body any more, and a click there rightly goes to the desktop).
    bool stillOnBody(Point p, int r = 3) const {
        const auto now = desk.around(p, r);
        if (now.size() < std::size_t((2 * r + 1) * (2 * r + 1) * 4)) return false;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const std::uint8_t* a = now.data() + std::size_t(((dy + r) * (2 * r + 1) + dx + r) * 4);
                const std::uint8_t* b = empty.at(p.x + dx, p.y + dy);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 90) return false;
            }
        return true;
    }

    // Listens to the input regions the program sets on the pet's window; false while it has none.
    bool watchPet() {
        const xcb_window_t window = petWindowId();
        if (window == XCB_NONE) return false;
        desk.watchRegions(desk.topOf(window));
        return true;
    }

    // The pointer brought to a point of the watched pet: whether the pet was drawn all around it
    // within `r` as it came, how long the program's first answer there took (below 0: none within
    // 3 s), and whether that answer took the click (the pointer over the pet's window, or the first
    // input region set after it came that differs from the one before and holds the point).
    struct Arrival {
        bool drawn = false;
        double took = -1;
        bool first = false;
    };
    Arrival arrive(Point p, int r) {
        const auto emptied = [](const std::array<int, 4>& region) { return region[2] <= 0 || region[3] <= 0; };
        desk.regionsHeard();
        // The program sets a window's region again as it stands when the window is shown or exposed
        // anew: such a region heard before the answer is no answer.
        const auto before = desk.regionNow();
        desk.move(p.x, p.y);
        const auto arrived = Clock::now();
        Arrival a;
        a.drawn = stillOnBody(p, r);
        for (bool answered = false; !answered && since(arrived) < 3;) {
            auto heard = desk.regionsHeard();
            while (!heard.empty() && heard.front() == before) heard.pop_front();
            if (desk.underPointer() != XCB_NONE) {
                answered = a.first = true;
            } else if (!heard.empty()) {
                answered = true;
                a.first = !emptied(heard.front()) && (desk.holds(heard.front(), p) || desk.underPointer() != XCB_NONE);
            } else {
                sleepFor(0.005);
            }
            if (answered) a.took = since(arrived);
        }
        return a;
    }

    // The pointer left resting at `p` for `seconds`, looked at every 50 ms. Where a click would go
    // now is the judge. A region set and taken back between two looks, or an outline the screen
    // shows a frame late, is no lost click (a blink); the desktop found under the pointer by two looks
    // in a row, with the pet drawn all round within `r`, is (not `held`). Looks that find the desktop
    // there with the pet not drawn all round are `away`.
    struct Rest {
        bool held = true;
        int away = 0;
        int blinks = 0;
    };
    Rest restAt(Point p, int r, double seconds) {
        Rest out;
        int lost = 0;
        const auto resting = Clock::now();
        while (since(resting) < seconds) {
            desk.regionsHeard();
            if (desk.underPointer() == XCB_NONE) {
                if (!stillOnBody(p, r)) {
                    ++out.away;
                    lost = 0;
                } else if (++lost >= 2) {
                    out.held = false;
                } else {
                    ++out.blinks;
                }
            } else {
                lost = 0;
            }
            sleepFor(0.05);
        }
        return out;
    }

    // How the points of a pose are judged: the pet must be drawn all round a point within `near` as
    // the pointer comes and while it rests, and within `kept` still at the end, for the point to be
    // counted; a point missed is named with `where` it lay; `outlineLeft` counts the points whose
    // outline went from under the resting pointer for a moment.
    struct Judge {
        int near = 0;
        int kept = 0;
        const char* where = "";
        bool outlineLeft = false;
    };
    Tally tryPoints(const std::string& pose, const std::vector<Point>& points, double rest, const Judge& judge) {
        Tally t;
        t.pose = pose;
        if (!watchPet()) {
            tallies.push_back(t);
            return t;
        }
        for (const Point& p : points) {
            ++t.tried;
            const Arrival a = arrive(p, judge.near);
            const Rest r = restAt(p, judge.near, rest);
            t.blinks += r.blinks;
            if (!a.drawn || !stillOnBody(p, judge.kept)) {
                // The pet was not drawn around the point when the pointer came, or moved off it (it
                // turned, woke or shifted): not counted.
                --t.tried;
                ++t.moved;
                continue;
            }
            t.count(p, a.took, a.first, r.held, judge.where);
            if (judge.outlineLeft && r.away > 0) ++t.offOutline;
        }
        tallies.push_back(t);
        return t;
    }

    // Brings the pointer to each point of the grid and leaves it there. Where the pet is drawn well
    // around the point as the pointer arrives, the pointer must be over the pet's window at once, or
    // the first input region the program sets after it came, other than the one in force before, must
    // hold the point: that region is the program's answer to its first look at the pointer there, a
    // heartbeat of its own, however slow the machine's load makes it by the wall clock. Resting there, no two looks in a row (every 50 ms)
    // may find the desktop under it while the pet is drawn well around it.
    Tally tryGrid(const std::string& pose, const std::vector<Point>& points, double rest) {
        return tryPoints(pose, points, rest, Judge{8, 3, "", true});
    }

    // The pointer rests on points of the drawn outline, where a frame's breath may move the edge
    // under it: each look that finds the pet drawn at the pointer's pixel judges where a click would
    // go, and two of them in a row that find the desktop are a click lost. A point the pet was not
    // drawn at as the pointer came, or has left by the end, is not counted.
    Tally tryOutline(const std::string& pose, const std::vector<Point>& points, double rest) {
        return tryPoints(pose, points, rest, Judge{0, 0, " on the outline", false});
    }

    // A pose the pet may walk out of (it turns, wanders or shakes itself after landing): where it
    // left too many points to judge, it is let settle again and tried anew, the rounds summed.
    Tally tryPose(const std::string& pose, Body first, const std::function<std::optional<Body>()>& resettle, int cell,
                  double rest, int rounds = 3) {
        Tally all;
        all.pose = pose;
        std::optional<Body> now = std::move(first);
        for (int round = 0; round < rounds && now && all.tried < 4; ++round) {
            all += tryGrid(pose, now->grid(cell), rest);
            tallies.pop_back();
            if (all.tried < 4) now = resettle();
        }
        tallies.push_back(all);
        return all;
    }

    // Lifts the pet by a point of its body, lets it go, and answers whether its window followed while
    // it was held (the window at rest is `resting`).
    bool liftBy(const Body& from, const std::array<int, 4>& resting) {
        const auto grab = from.grid(6);
        if (grab.empty()) return false;
        const Point g = grab[grab.size() / 2];
        desk.move(g.x, g.y);
        sleepFor(0.6);
        desk.button(true);
        for (int i = 1; i <= 25; ++i) {
            desk.move(g.x, g.y - 10 * i);
            sleepFor(0.03);
        }
        // The window may have grown meanwhile (a speech bubble): it is known by its size and its
        // bottom, which rose with the pet. On a busy machine it follows the pointer late: it is given
        // a few seconds, the button held.
        bool lifted = false;
        for (int wait = 0; wait < 30 && !lifted; ++wait) {
            sleepFor(0.1);
            const auto held = desk.windowsOf(pet->pid());
            lifted = std::any_of(held.begin(), held.end(), [&](const std::array<int, 4>& r) {
                return r[2] < desk.width() / 2 && r[3] < desk.height() / 2 &&
                       r[1] + r[3] < resting[1] + resting[3] - 100;
            });
        }
        desk.button(false);
        return lifted;
    }

    static std::string misses(const Tally& t) {
        std::string all;
        for (const auto& m : t.missed)
            all += "\n  " + m;
        return all;
    }
};

// The run takes about four minutes: the pet has to fall asleep by itself and then sleep alone.
TEST_F(PetClicks, EveryPointOfTheDrawnBodyTakesARestingPointersClickInEveryPose) {
    openDesk({"openbox", "icewm"});
    if (IsSkipped() || HasFatalFailure()) return;
    startPet();
    auto standing = settled(60);
    ASSERT_TRUE(standing) << "the pet never showed; see " << folder;
    keep(desk.shot(), "standing");

    // Standing, awake.
    auto t = tryPose("standing", *standing, [&] { return settled(30); }, 14, 1.0);
    EXPECT_GE(t.tried, 4) << t.pose;
    EXPECT_EQ(t.atOnce, t.tried) << misses(t);
    EXPECT_EQ(t.resting, t.tried) << misses(t);

    // The pointer rests low on the standing pet's body, then nobody touches anything for a minute:
    // the pet lies down to sleep under it. The pet may have turned or stepped while its points were
    // tried, so the point is taken from the body as it stands now. The window under the pointer is
    // looked at all along; wherever the pet is drawn all round the pointer, two looks in a row at the
    // desktop are a click lost (as in the grid).
    auto upright = settled(30);
    ASSERT_TRUE(upright) << "the pet did not settle after its points were tried";
    const auto deep = upright->deepLow();
    ASSERT_TRUE(deep) << "no point on the standing pet's body";
    const Point rest = *deep;
    desk.move(rest.x, rest.y);
    sleepFor(1.0);
    const int standingTop = upright->top();
    const auto asleep = [&](const Body& b) { return b.top() > standingTop + 40; };
    int over = 0;
    Looks seen;
    std::optional<Body> lying;
    const auto began = Clock::now();
    while (since(began) < 150) {
        const bool onWindow = desk.underPointer() != XCB_NONE;
        if (onWindow) ++over;
        seen.see(stillOnBody(rest, 8), !onWindow);
        auto b = body(desk.shot());
        // It sleeps a minute after the last input; a crouch or a stretch before that is no sleep.
        if (b && since(began) > 50 && since(began) < 50.3) keep(desk.shot(), "a-minute-idle");
        if (b && asleep(*b) && since(began) > 50) {
            lying = settled(10, asleep);
            if (lying) break;
        }
        sleepFor(0.25);
    }
    std::printf("pointer resting while the pet fell asleep: over the pet in %d of %d looks; drawn all round it in %d, "
                "the desktop under it in %d of those, at most %d in a row\n",
                over, seen.looks, seen.judged, seen.desktop, seen.worstRow);
    // The pointer rests deep in the body, so most looks judge it (the pet may still turn meanwhile).
    EXPECT_GE(seen.judged * 4, seen.looks) << "the pointer was not on the pet's body while it fell asleep";
    EXPECT_LT(seen.worstRow, 2) << "the pet drawn all round a resting pointer let its click through";
    // The pet's own life may keep it up (a chore, a need): no pose to try, which is no lost click.
    if (!lying) {
        keep(desk.shot(), "never-asleep");
        GTEST_SKIP() << "the pet never lay down to sleep";
    }
    keep(desk.shot(), "lying");

    // Just after lying down: the pointer goes over the lying body at once.
    // The moment passes and cannot be tried again: a pet that turns or stretches meanwhile leaves
    // fewer points to judge, which is no lost click.
    t = tryGrid("just after lying down", lying->grid(20), 0.5);
    EXPECT_EQ(t.atOnce, t.tried) << misses(t);
    EXPECT_EQ(t.resting, t.tried) << misses(t);

    // Asleep with nobody there: the pointer waits away from the pet for over a minute, then comes.
    desk.move(60, 60);
    sleepFor(70);
    auto sleeping = settled(10, asleep);
    if (!sleeping) GTEST_SKIP() << "the pet woke up by itself";
    keep(desk.shot(), "asleep");
    const auto points = sleeping->grid(10);
    ASSERT_FALSE(points.empty());
    t = tryGrid("lying asleep, pointer arriving", {points.front()}, 1.0);
    // The pointer resting on the sleeping pet's top outline, its ears, head and back: the click is
    // the pet's, as it is a few pixels further in.
    if (const auto still = settled(10, asleep)) {
        keep(desk.shot(), "asleep-outline");
        t = tryOutline("lying asleep, on its top outline", still->topOutline(8), 1.0);
        EXPECT_GE(t.tried, 4) << t.pose;
        EXPECT_EQ(t.atOnce, t.tried) << misses(t);
        EXPECT_EQ(t.resting, t.tried) << misses(t);
    }
    // A pointer coming may wake the pet, or it turns in its sleep: it is tried again while it
    // sleeps, and one that stays awake leaves the points it has, which is no lost click.
    t = tryPose("lying asleep", *sleeping, [&] { return settled(10, asleep); }, 10, 0.5);
    EXPECT_EQ(t.atOnce, t.tried) << misses(t);
    EXPECT_EQ(t.resting, t.tried) << misses(t);

    // A click wakes it; then it is lifted by a drag and let go. Woken, the pet may sit up rather than
    // stand, so it is its following the drag (a sleeping pet cannot be carried) that shows it woke.
    const Point on = points[points.size() / 2];
    desk.move(on.x, on.y);
    sleepFor(0.5);
    desk.button(true);
    desk.button(false);
    sleepFor(2.0);
    auto awake = settled(30);
    ASSERT_TRUE(awake) << "the pet did not settle after the click";
    const auto resting = petWindow();
    ASSERT_TRUE(resting);
    const auto lift = [&](const Body& from) { return liftBy(from, *resting); };
    // Just woken, the pet may still doze a while (a nap keeps it where it lies): it is tried again.
    bool lifted = lift(*awake);
    for (int again = 0; again < 4 && !lifted; ++again) {
        sleepFor(5);
        auto now = settled(20);
        ASSERT_TRUE(now) << "the pet did not settle";
        lifted = lift(*now);
    }
    ASSERT_TRUE(lifted) << "the click did not wake the pet: it never followed a drag";
    // The first seconds after the drop: the pointer goes over the body as soon as it is down again,
    // before the pet has settled, and on its top outline.
    {
        std::optional<Body> landing;
        const auto let = Clock::now();
        while (!landing && since(let) < 10) {
            auto b = body(desk.shot());
            if (b && b->count > 400 && b->bottom() > desk.height() - 80) landing = std::move(b);
            else sleepFor(0.05);
        }
        ASSERT_TRUE(landing) << "the pet never came down after the drag";
        keep(desk.shot(), "just-dropped");
        // The pet lands, shakes itself and looks round: the points it leaves are not judged, so the
        // body is looked at again and more points tried while the seconds last.
        const auto nowDown = [&]() -> std::optional<Body> {
            auto b = body(desk.shot());
            if (b && b->count > 400 && b->bottom() > desk.height() - 80) return b;
            return std::nullopt;
        };
        Tally inside, outline;
        inside.pose = "the first seconds after a drag";
        outline.pose = "the first seconds after a drag, on its top outline";
        for (std::optional<Body> now = std::move(landing); now && since(let) < 12 && (inside.tried < 8 || outline.tried < 4);
             now = nowDown()) {
            if (inside.tried < 8) {
                inside += tryGrid(inside.pose, now->grid(16), 0.3);
                tallies.pop_back();
            }
            if (const auto again = nowDown(); again && outline.tried < 4) {
                outline += tryOutline(outline.pose, again->topOutline(6), 0.3);
                tallies.pop_back();
            }
        }
        tallies.push_back(inside);
        tallies.push_back(outline);
        for (const Tally* tally : {&inside, &outline}) {
            EXPECT_EQ(tally->atOnce, tally->tried) << misses(*tally);
            EXPECT_EQ(tally->resting, tally->tried) << misses(*tally);
        }
    }
    // After the first seconds' points the pet may have set off on a walk: it is waited for as long as
    // a standing pet is at the start.
    auto dropped = settled(60, [&](const Body& b) { return b.bottom() > desk.height() - 80; });
    ASSERT_TRUE(dropped) << "the pet never came down after the drag";
    keep(desk.shot(), "after-drag");
    const auto down = [&](const Body& b) { return b.bottom() > desk.height() - 80; };
    // Carried and let down, the pet often walks off before its points are tried: it has more rounds.
    t = tryPose("after a drag", *dropped, [&] { return settled(20, down); }, 12, 0.5, 6);
    EXPECT_GE(t.tried, 4) << t.pose;
    EXPECT_EQ(t.atOnce, t.tried) << misses(t);
    EXPECT_EQ(t.resting, t.tried) << misses(t);

    // Thrown: lifted as before, then a quick flick up and sideways, let go while moving. A machine
    // held up mid-flick may see a slow drag and only drop the pet: the flick is tried again then. A
    // pet that shifted off the point meanwhile (it shakes itself or looks round after landing) is
    // let settle again first: a press beside the body is no flick.
    int flicks = 0;
    const auto flick = [&](const Body& from) {
        const auto grab = from.grid(6);
        if (grab.empty()) return desk.height();
        const Point h = grab[grab.size() / 2];
        const xcb_window_t window = petWindowId();
        desk.move(h.x, h.y);
        sleepFor(0.6);
        if (!stillOnBody(h, 8)) return desk.height();
        ++flicks;
        EXPECT_NE(desk.underPointer(), xcb_window_t(XCB_NONE))
            << "the desktop under a pointer resting on the drawn body at (" << h.x << ", " << h.y << ")";
        desk.button(true);
        for (int i = 1; i <= 10; ++i) {
            desk.move(h.x, h.y - 10 * i);
            sleepFor(0.03);
        }
        sleepFor(0.3);
        for (int i = 1; i <= 10; ++i) {
            desk.move(h.x - 25 * i, h.y - 100 - 25 * i);
            sleepFor(0.012);
        }
        desk.button(false);
        // The pet's own window while it flies: it grows to hold the flight, and the program's other
        // windows (the Home window, shown where there is no tray) may be of any size.
        int highest = desk.height();
        int farthest = 0;
        for (int i = 0; i < 10; ++i) {
            if (const auto r = desk.placeOf(window)) {
                highest = std::min(highest, (*r)[1]);
                farthest = std::max(farthest, std::abs((*r)[0] - (*resting)[0]));
            }
            sleepFor(0.05);
        }
        std::printf("flicked: the pet's window rose to y = %d and went %d px sideways\n", highest, farthest);
        return highest;
    };
    bool thrown = flick(*dropped) < (*resting)[1] - 100;
    for (int again = 0; again < 6 && flicks < 3 && !thrown; ++again) {
        auto now = settled(20, [&](const Body& b) { return b.bottom() > desk.height() - 80; });
        ASSERT_TRUE(now) << "the pet never came down after the flick";
        thrown = flick(*now) < (*resting)[1] - 100;
    }
    ASSERT_TRUE(thrown) << "the pet was never thrown";
    auto landed = settled(30, [&](const Body& b) { return b.bottom() > desk.height() - 80; });
    ASSERT_TRUE(landed) << "the pet never landed after the throw";
    keep(desk.shot(), "after-throw");
    t = tryPose("after a throw", *landed, [&] { return settled(20, down); }, 12, 0.5);
    EXPECT_GE(t.tried, 4) << t.pose;
    EXPECT_EQ(t.atOnce, t.tried) << misses(t);
    EXPECT_EQ(t.resting, t.tried) << misses(t);
    EXPECT_TRUE(pet->running());
}

// Walking: the pointer is put a little ahead of the walking pet, in its way at the height of its lower
// half, and left still while the body walks under it. Each pass of the body over the resting pointer
// must take its click from the first looks that find the body drawn all round the pointer to the
// last: the program has to keep finding a pointer that never moves on a body that moves every frame.
// The pet's own life decides when it walks and where to; the pointer is put anew whenever the window
// moves and the body is not coming toward it (it turned back, or went by).
// Under icewm the pet walks on a task bar that keeps windows off it, its window asked anew every frame.
TEST_F(PetClicks, APointerAheadOfTheWalkingPetIsTakenAsTheBodyWalksUnderIt) {
    openDesk({"openbox", "icewm"});
    if (IsSkipped() || HasFatalFailure()) return;
    startPet(true);
    ASSERT_TRUE(settled(60)) << "the pet never showed; see " << folder;
    keep(desk.shot(), "before-walking");
    xcb_window_t window = petWindowId();
    ASSERT_NE(window, xcb_window_t(XCB_NONE)) << "no window of the pet's on the bottom of the screen";
    xcb_window_t top = desk.topOf(window);
    auto was = desk.placeOf(window);

    // Where the pointer waits, the way the body comes from, the window's x when the pointer was put
    // there, and how far the window goes until the body has surely gone by.
    struct Aim {
        Point at;
        int dir = 0, fromX = 0, reach = 0;
    };
    std::optional<Aim> aim;
    Point pointer{5, 5};
    auto lastInput = Clock::now();
    const auto pointAt = [&](Point p) {
        desk.move(p.x, p.y);
        pointer = p;
        lastInput = Clock::now();
    };
    // Off the pet, high above it.
    const auto goAway = [&] { pointAt({pointer.x, 40}); };
    auto lastStep = Clock::now();

    Looks seen;
    int judgedPasses = 0, takenPasses = 0, brief = 0, aims = 0, missShots = 0, early = 0;
    std::string lost, missed;
    // The pass under way: the first and latest looks that found the body drawn all round the pointer,
    // and whether any look of it found the pet's window under the pointer.
    std::optional<Clock::time_point> passFrom;
    Clock::time_point passLast;
    bool passTaken = false;
    const auto endPass = [&] {
        const double lasted = std::chrono::duration<double>(passLast - *passFrom).count();
        // A paw swinging over the point a moment is no pass to judge.
        if (lasted < 0.15) {
            ++brief;
        } else {
            ++judgedPasses;
            takenPasses += passTaken;
            if (!passTaken) {
                char line[120];
                std::snprintf(line, sizeof line, "\n  (%d, %d) for %.2f s, the pet walking %s", aim->at.x,
                              aim->at.y, lasted, aim->dir > 0 ? "right" : "left");
                missed += line;
            }
        }
        passFrom.reset();
        // The body went by, or stopped on the point: the pointer is put anew at its next step.
        aim.reset();
    };

    const auto began = Clock::now();
    while (since(began) < 140) {
        if (aim) {
            const bool drawn = stillOnBody(aim->at, 8);
            const xcb_window_t under = desk.underPointer();
            // The body has just come under the pointer: the program's first answer about it may be on
            // its way, as when the pet's window comes under a still pointer, and is due within a
            // heartbeat. From the first look that finds the pet's window there, every look judges.
            const bool arriving = drawn && (!passFrom || (!passTaken && since(*passFrom) < 0.1));
            if (arriving && under == XCB_NONE) {
                ++early;
                seen.see(false, true);
            } else {
                seen.see(drawn, under == XCB_NONE);
            }
            if (seen.inRow == 2) {
                char line[120];
                std::snprintf(line, sizeof line, "\n  (%d, %d), %.2f s into a pass of the pet walking %s",
                              aim->at.x, aim->at.y, since(*passFrom), aim->dir > 0 ? "right" : "left");
                lost += line;
                if (++missShots <= 3)
                    keep(desk.shot(), "walking-desktop-under-" + std::to_string(aim->at.x) + "-" +
                                          std::to_string(aim->at.y));
            }
            if (drawn) {
                if (!passFrom) {
                    passFrom = Clock::now();
                    passTaken = false;
                }
                passLast = Clock::now();
                passTaken = passTaken || under == top;
                // The pet may stop on the pointer (something caught its eye): the pass is over, and
                // the pointer goes away so that it walks on.
                if (since(*passFrom) > 3) {
                    endPass();
                    goAway();
                }
                sleepFor(0.003);
                continue;
            }
            if (passFrom) endPass();
        }

        const auto now = desk.placeOf(window);
        if (!now || !was) {
            // The window went (the program made it anew): it is found again.
            window = petWindowId();
            if (window != XCB_NONE) top = desk.topOf(window);
            was = window != XCB_NONE ? desk.placeOf(window) : std::nullopt;
            aim.reset();
            sleepFor(0.05);
            continue;
        }
        // A window that changed its size (a speech bubble came or went) moved its corner, not the pet.
        const int moved = (*now)[2] == (*was)[2] && (*now)[3] == (*was)[3] ? (*now)[0] - (*was)[0] : 0;
        was = now;
        if (moved != 0) lastStep = Clock::now();
        const int dir = moved > 0 ? 1 : -1;
        if (moved != 0 && !(aim && aim->dir == dir && ((*now)[0] - aim->fromX) * dir < aim->reach)) {
            aim.reset();
            const auto shot = desk.shot();
            const auto b = body(shot);
            const auto row = b ? b->widestLow() : std::nullopt;
            const auto then = desk.placeOf(window);
            if (row && then) {
                // The pointer comes well ahead of the whole drawn body (whose edge is 8 px out of
                // the body's points) and rests a while before the body reaches it: a pointer that
                // comes fast just before the body walks under it reads to the pet as a kick, and a
                // kicked pet stops, and after a few kicks sulks and walks no more. The window walked
                // on while the screen was read, and the body with it.
                const auto [left, right] = b->across();
                const int lag = (*then)[0] - (*now)[0];
                const Point at{(dir > 0 ? right + 8 + 50 : left - 8 - 50) + lag, (*row)[0]};
                // Near the end of the pet's way it would not come so far: it is met on its way back.
                if (at.x > 20 && at.x < desk.width() - 20) {
                    pointAt(at);
                    // Another window of the program's there (the Home window) would be taken for
                    // the pet drawn round the point.
                    if (const xcb_window_t under = desk.underPointer(); under == XCB_NONE || under == top) {
                        ++aims;
                        aim = Aim{at, dir, (*then)[0], 8 + 50 + right - left + 8 + 60};
                    } else {
                        goAway();
                    }
                }
            }
        }
        // A pet that stopped short of the pointer, which is then in its window, stands watching it
        // and starts no walk: the pointer leaves it alone until it walks again.
        if (aim && since(lastStep) > 1) {
            aim.reset();
            goAway();
        }
        // The pet falls asleep a minute after the last input; standing between two walks it must not.
        if (since(lastInput) > 20) {
            desk.move(pointer.x + 1, pointer.y);
            pointAt(pointer);
        }
        sleepFor(0.003);
    }
    if (passFrom) endPass();

    std::printf("walking: %d passes of the body under a resting pointer judged, %d taken (%d too brief to "
                "judge, the pointer put %d times); %d looks, %d with the body drawn all round the pointer, "
                "the desktop under it in %d of those, at most %d in a row (and in %d as the body came, within "
                "a heartbeat)\n",
                judgedPasses, takenPasses, brief, aims, seen.looks, seen.judged, seen.desktop, seen.worstRow, early);
    EXPECT_LT(seen.worstRow, 2) << "the walking pet drawn all round a resting pointer let its click through:"
                                << lost;
    EXPECT_EQ(takenPasses, judgedPasses)
        << "passes of the body under the pointer that never took its click:" << missed;
    if (judgedPasses < 4)
        GTEST_SKIP() << "the pet walked under the pointer " << judgedPasses << " times only";
    EXPECT_TRUE(pet->running());
}

// A window manager with a task bar at the bottom keeps windows off it: the pet's window, asked to
// reach below the bar's top edge (the pet's feet stand on it), is put higher. The pet must still be
// drawn where its clicks are judged. Standing and after a drag.
TEST_F(PetClicks, ThePetStandingOnATaskBarTakesClicksWhereItIsDrawn) {
    openDesk({"icewm"});
    if (IsSkipped() || HasFatalFailure()) return;
    startPet();
    auto standing = settled(60);
    ASSERT_TRUE(standing) << "the pet never showed; see " << folder;
    keep(desk.shot(), "standing-on-a-bar");
    // The pet is part of the desktop's picture: the bar shows no button of its own for it.
    EXPECT_TRUE(desk.hasState(petWindowId(), "_NET_WM_STATE_SKIP_TASKBAR")) << "the pet's window has a task bar button";
    EXPECT_TRUE(desk.hasState(petWindowId(), "_NET_WM_STATE_SKIP_PAGER"));
    const auto down = [&](const Body& b) { return b.bottom() > desk.height() - bar - 60; };
    auto t = tryPose("standing on a task bar", *standing, [&] { return settled(30); }, 14, 0.5);
    EXPECT_GE(t.tried, 4) << t.pose;
    EXPECT_EQ(t.atOnce, t.tried) << misses(t);
    EXPECT_EQ(t.resting, t.tried) << misses(t);

    // The pet may be in the middle of something (a hop, a stretch) when its points are done.
    standing = settled(30, down);
    ASSERT_TRUE(standing) << "the pet did not settle after its points were tried";
    const auto resting = petWindow();
    ASSERT_TRUE(resting);
    bool lifted = liftBy(*standing, *resting);
    for (int again = 0; again < 3 && !lifted; ++again) {
        auto now = settled(20, down);
        ASSERT_TRUE(now) << "the pet did not settle";
        lifted = liftBy(*now, *resting);
    }
    ASSERT_TRUE(lifted) << "the pet never followed a drag";
    auto dropped = settled(20, down);
    ASSERT_TRUE(dropped) << "the pet never came down after the drag";
    keep(desk.shot(), "after-drag-on-a-bar");
    t = tryPose("after a drag onto a task bar", *dropped, [&] { return settled(20, down); }, 12, 0.5);
    EXPECT_GE(t.tried, 4) << t.pose;
    EXPECT_EQ(t.atOnce, t.tried) << misses(t);
    EXPECT_EQ(t.resting, t.tried) << misses(t);
    EXPECT_TRUE(pet->running());
}

} // namespace
} // namespace pelorix
