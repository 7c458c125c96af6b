/*
 * Replaces the pet's surroundings with objects that record calls and do nothing by themselves.
 * FakeDesktop is the centre: timers and delayed actions are queued against its clock, and they run
 * only inside advance, on the calling thread. FakeMaker hands out the stages in the same spirit
 * and keeps raw pointers to the latest ones, so a test can script their answers. Ownership goes to
 * the code under test, so those pointers hold only as long as it keeps the objects, while logs,
 * counters and teardown flags live in the desktop or maker. The desktop and maker must therefore
 * outlive what they hand out.
 */
#pragma once
// A scripted desktop and scripted stages for the pet controller: clocks that the test moves, timers
// that fire when the test advances time, panels that remember what was done to them, and a stage
// whose brain link records the texts it was sent.
#include "pet/CursorFeed.h"
#include "pet/PetController.h"
#include "pet/PetProbe.h"
#include "pet/PetDesktop.h"
#include "pet/PetPanels.h"
#include "pet/PetPointer.h"
#include "pet/PetSettings.h"
#include "pet/PetSounds.h"
#include "pet/PetStage.h"
#include "pet/PetUpkeep.h"
#include "pet/StageHolder.h"
#include "pet/StageSession.h"
#include "pet/StageUpShow.h"
#include "petlife/Calendar.h"
#include "protocol/StageInbox.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pelorix::test {

struct FakePanel final : PetPanel {
    WorldRect rect;
    bool shown = false;
    bool ignores = true;
    double alphaValue = 1;
    bool fullScreen = false;
    int frameSets = 0;
    WorldRect frame() const override { return rect; }
    void setFrame(const WorldRect& f) override {
        rect = f;
        // Counts calls, not changes, so setting the same frame again shows up too.
        ++frameSets;
    }
    bool visible() const override { return shown; }
    void orderFront() override { shown = true; }
    void orderOut() override { shown = false; }
    bool ignoresMouse() const override { return ignores; }
    void setIgnoresMouse(bool i) override { ignores = i; }
    double alpha() const override { return alphaValue; }
    void setAlpha(double a) override { alphaValue = a; }
    bool overFullScreen() const override { return fullScreen; }
    void setOverFullScreen(bool over) override { fullScreen = over; }
};

// A started sound stays on until stop is called; no passing of time ends it. A test that needs a
// finished sound has to clear the flag itself.
struct FakeSound final : PetSound {
    std::size_t bytes = 0;
    std::filesystem::path file;
    float level = 1;
    bool on = false;
    int plays = 0;
    int stops = 0;
    float volume() const override { return level; }
    void setVolume(float l) override { level = l; }
    void play() override {
        ++plays;
        on = true;
    }
    void stop() override {
        ++stops;
        on = false;
    }
    bool playing() const override { return on; }
};

// What an overlay drawing was asked to draw; kept after the drawing is gone.
struct DrawLog {
    std::vector<Emitter> emitters;
    std::vector<OverlayRocket> rockets;
    std::vector<double> fades;
    bool closed = false;
    WorldPoint at;
};

struct FakeDrawing final : OverlayDrawing {
    std::shared_ptr<DrawLog> log;
    explicit FakeDrawing(std::shared_ptr<DrawLog> l) : log(std::move(l)) {}
    double width() const override { return 1920; }
    double height() const override { return 1080; }
    // The lower left corner of a 1920 by 1080 screen whose y grows downwards, from which the
    // overlay works out its upward heights.
    WorldPoint origin() const override { return {0, 1080}; }
    void add(const Emitter& e) override { log->emitters.push_back(e); }
    void rocket(const OverlayRocket& r) override { log->rockets.push_back(r); }
    void fade(double seconds) override { log->fades.push_back(seconds); }
    void close() override { log->closed = true; }
};

// The two clocks start apart but advance moves them by the same amount. A test can also change one
// alone to play a jump.
struct Clock {
    double uptime = 1000;
    double wall = 1750000000; // 2025-06-15, a Sunday
};

struct FakeTimer;

// Borrowed pointers: each timer enters itself when built and leaves when destroyed, so the list
// must outlive its timers.
struct Timers {
    std::vector<FakeTimer*> live;
};

// Must not be copied or moved, since its address is in the list and a copy would not be entered
// there.
struct FakeTimer final : PetTimer {
    Timers& timers;
    double every;
    double due;
    std::function<void()> fire;
    bool ok = true;
    FakeTimer(Timers& t, double interval, double first, std::function<void()> f)
        : timers(t), every(interval), due(first), fire(std::move(f)) {
        timers.live.push_back(this);
    }
    ~FakeTimer() override { std::erase(timers.live, this); }
    double interval() const override { return every; }
    bool valid() const override { return ok; }
    // The timer stays listed until it is destroyed; advance passes over it because of this flag.
    void invalidate() override { ok = false; }
    void fireIn(double) override;
    // Set by the desktop right after construction, and needed before fireIn is called with a
    // finite delay.
    double* now = nullptr;
};

// The count rises and falls with the object's life, so a test reads from it whether the pointer is
// being watched.
struct FakeWatch final : PointerWatch {
    int* watches;
    explicit FakeWatch(int* w) : watches(w) { ++*watches; }
    ~FakeWatch() override { --*watches; }
};

struct FakeDesktop final : PetDesktop {
    Clock clock;
    OffsetCalendar calendarValue{0};
    Timers timers;
    std::vector<std::pair<double, std::function<void()>>> laters;
    // After the clock jumped ahead (a main loop held up), the timers that fell due meanwhile fire
    // before the actions queued for the loop's next turn, as a real loop may order them.
    bool timersFirst = false;
    WorldPoint pointer{10, 10};
    std::uint32_t buttons = 0;
    double idle = 0;
    int watches = 0;
    std::function<void()> moved;
    std::vector<WorldDisplay> screens{{1, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1, DisplayClock::none}};
    std::optional<std::filesystem::path> folder;
    std::optional<std::filesystem::path> resourceFolder = std::filesystem::path("/nonexistent/resources");
    // Owned by whoever asked for the panel; an entry dangles once that owner drops it.
    std::vector<FakePanel*> panels;
    int links = 0;

    double uptime() const override { return clock.uptime; }
    double now() const override { return clock.wall; }
    const UserCalendar& calendar() const override { return calendarValue; }
    std::optional<std::string> region() const override { return std::string("DE"); }
    std::vector<std::optional<std::string>> preferredLanguages() const override { return {std::string("en")}; }
    // The first firing comes one full interval from now, not at once.
    std::unique_ptr<PetTimer> repeating(double interval, double, std::function<void()> fire) override {
        auto t = std::make_unique<FakeTimer>(timers, interval, clock.uptime + interval, std::move(fire));
        t->now = &clock.uptime;
        return t;
    }
    // Acts as a 60 Hz timer. The tick reads the clock through a pointer when it fires, so it gets
    // the time of that frame and not of the link's creation.
    std::unique_ptr<PetTimer> displayLink(std::function<void(double, double)> tick) override {
        ++links;
        const double* now = &clock.uptime;
        auto t = std::make_unique<FakeTimer>(timers, 1.0 / 60, clock.uptime + 1.0 / 60,
                                             [tick, now] { tick(*now, 1.0 / 60); });
        t->now = &clock.uptime;
        return t;
    }
    // A delay of zero is still only queued: the action waits for the next advance and does not run
    // inside this call.
    void later(double seconds, std::function<void()> action) override {
        laters.emplace_back(clock.uptime + seconds, std::move(action));
    }
    WorldPoint mouse() const override { return pointer; }
    std::uint32_t pressedButtons() const override { return buttons; }
    double idleSeconds() const override { return idle; }
    bool canWatch = true;
    // Changing the pointer field notifies nobody; a test calls moved itself. The callback is kept
    // after the watch has gone, so the watches count tells whether it is still wanted.
    std::unique_ptr<PointerWatch> watchPointer(std::function<void()> m) override {
        if (!canWatch) return nullptr;
        moved = std::move(m);
        return std::make_unique<FakeWatch>(&watches);
    }
    std::vector<WorldDisplay> displays() const override { return screens; }
    std::unique_ptr<PetPanel> makePanel(PanelKind, const WorldRect& frame, double alpha) override {
        auto p = std::make_unique<FakePanel>();
        p->rect = frame;
        p->alphaValue = alpha;
        panels.push_back(p.get());
        return p;
    }
    std::optional<std::filesystem::path> dataFolder(const LaunchOptions&) override { return folder; }
    std::optional<std::filesystem::path> resources() const override { return resourceFolder; }
    bool canOverlay = true;
    std::vector<std::shared_ptr<DrawLog>> drawings;
    // The log is shared between this list and the drawing. A refused overlay adds no log, so the
    // size of the list counts the overlays actually made.
    std::unique_ptr<OverlayDrawing> overlay(WorldPoint at, double) override {
        if (!canOverlay) return nullptr;
        drawings.push_back(std::make_shared<DrawLog>());
        drawings.back()->at = at;
        return std::make_unique<FakeDrawing>(drawings.back());
    }
    bool audio = true;
    std::vector<std::shared_ptr<FakeSound>> sounds;
    std::shared_ptr<PetSound> sound(const std::vector<std::uint8_t>& wav) override {
        if (!audio) return nullptr;
        auto made = std::make_shared<FakeSound>();
        made->bytes = wav.size();
        sounds.push_back(made);
        return made;
    }
    std::shared_ptr<PetSound> soundFile(const std::filesystem::path& file) override {
        if (!audio) return nullptr;
        auto made = std::make_shared<FakeSound>();
        made->file = file;
        sounds.push_back(made);
        return made;
    }
    // The friend's marks, made only by tests that give a maker.
    std::function<std::unique_ptr<MarkPanel>(bool caption)> marks;
    // Calling an empty std::function would throw, so without a maker the answer is null.
    std::unique_ptr<MarkPanel> makeMark(bool caption) override { return marks ? marks(caption) : nullptr; }

    // Moves the clocks on by `seconds`, firing every timer and later action that falls due, one at a
    // time in time order.
    void advance(double seconds) {
        // Fixed before the loop, while due times count from the moving clock. In advance(1) from
        // 1000, an action at 1000.2 that queues another for 0.5 later has it run at 1000.7 in the
        // same call.
        const double end = clock.uptime + seconds;
        // The bound ends a call in which something keeps queueing work with no delay, which would
        // otherwise hang the test.
        for (int guard = 0; guard < 1000000; ++guard) {
            double next = std::numeric_limits<double>::infinity();
            FakeTimer* timer = nullptr;
            std::ptrdiff_t later = -1;
            for (FakeTimer* t : timers.live)
                if (t->ok && t->due < next) next = t->due, timer = t;
            // With the clock at 1005, a timer due at 1003 and an action due at 1001, the flag lets
            // the timer go first; without it the earlier action wins.
            const bool timerOverdue = timersFirst && timer && next <= clock.uptime;
            // The strict comparison gives a tie to the timer. Choosing an action clears the timer,
            // so each pass runs one thing, and later holds its index.
            for (std::size_t i = 0; i < laters.size() && !timerOverdue; ++i)
                if (laters[i].first < next) next = laters[i].first, later = std::ptrdiff_t(i), timer = nullptr;
            // An action that held the loop up past the end still has what fell due meanwhile fire.
            if (next > std::max(end, clock.uptime)) break;
            // Overdue work must not turn the clocks back, so the step is at least zero. The wall
            // clock goes first because the step is measured from the old uptime.
            clock.wall += std::max(0.0, next - clock.uptime);
            clock.uptime = std::max(clock.uptime, next);
            if (later >= 0) {
                // Taken out of the list before it runs, since the action may call later(), which
                // can move the storage and would leave the index pointing at the wrong entry.
                auto action = std::move(laters[std::size_t(later)].second);
                laters.erase(laters.begin() + later);
                action();
            } else if (timer) {
                // Counted from the present and not from the missed time, so a one-second timer
                // that is five seconds late fires once and not five times. It is set before the
                // call so that a fireIn made by the callback has the last word.
                timer->due = clock.uptime + timer->every;
                // Runs a copy, because the callback may destroy its own timer and with it the
                // function being run.
                auto fire = timer->fire;
                fire();
            }
        }
        // Lands exactly on the requested end, unless an action pushed the clock beyond it, in
        // which case the later time stands.
        clock.wall += std::max(0.0, end - clock.uptime);
        clock.uptime = std::max(end, clock.uptime);
    }
};

// An infinite delay parks the timer: its due time is then not below the search's starting value,
// so advance does not choose it until a finite delay is set.
inline void FakeTimer::fireIn(double seconds) { due = std::isinf(seconds) ? std::numeric_limits<double>::infinity() : *now + seconds; }

struct FakeNative final : DrawnStage {
    std::optional<WorldRect> pageValue;
    int fps = 0;
    int drawsSoon = 0;
    std::vector<WorldPlacement> placed;
    std::vector<std::pair<double, double>> aims;
    std::vector<PetState> states;
    bool window = true;
    int links = 0;
    // Starts at -1, so a test can tell a rate of 0 from one that was not set.
    int rate = -1;
    int loads = 0;
    bool tornDown = false;
    // Set as well, so a test can see the teardown after the controller has let the stage go.
    bool* tornDownSeen = nullptr;
    // A load does not finish by itself. The test calls this with the outcome it wants, and a
    // second load replaces the callback of the first.
    std::function<void(Loaded)> pending;
    std::optional<WorldRect> page() const override { return pageValue; }
    void setPage(const WorldRect& p) override { pageValue = p; }
    int framesPerSecond() const override { return fps; }
    void drawSoon() override { ++drawsSoon; }
    void place(const WorldPlacement& p) override { placed.push_back(p); }
    void aim(double x, double y) override { aims.emplace_back(x, y); }
    std::optional<WorldPoint> partnerHead;
    std::optional<WorldPoint> partnerHeadTop() const override { return partnerHead; }
    std::optional<WorldPoint> ownHead;
    std::optional<WorldPoint> headTop() const override { return ownHead; }
    void show(PetState s, bool) override { states.push_back(s); }
    bool inWindow() const override { return window; }
    void makeLink() override { ++links; }
    void setRate(int r) override { rate = r; }
    void load(const std::string&, double, const std::filesystem::path&, std::function<void(Loaded)> done) override {
        ++loads;
        pending = std::move(done);
    }
    std::string loadError() const override { return "unreadable"; }
    void teardown() override {
        tornDown = true;
        if (tornDownSeen) *tornDownSeen = true;
    }
};

// Serves as the brain link and as the web page alike. A load clears nothing, so the sent list runs
// on across loads until the test empties it.
struct FakeChannel final : WebStage {
    std::vector<std::string> sent;
    int loads = 0;
    bool tornDown = false;
    bool isFrozen = false;
    bool* tornDownSeen = nullptr;
    void load() override { ++loads; }
    // Told of each text after it was recorded: a stand-in brain may answer it.
    std::function<void(std::string_view)> onSent;
    void send(std::string_view text) override {
        // Recorded before onSent runs, so if the answer makes the pet send again, the texts still
        // stand in the order they were sent.
        sent.emplace_back(text);
        if (onSent) onSent(text);
    }
    void teardown() override {
        tornDown = true;
        if (tornDownSeen) *tornDownSeen = true;
    }
    bool frozen(double) const override { return isFrozen; }
    bool busy = false;
    bool working() const override { return busy; }
    // The texts sent whose type is `t`.
    std::vector<std::string> of(const std::string& t) const {
        std::vector<std::string> found;
        for (const auto& s : sent)
            if (s.rfind("{\"t\":\"" + t + "\"", 0) == 0) found.push_back(s);
        return found;
    }
};

struct FakeMaker final : StageMaker {
    bool canDraw = true;
    // Off by default, unlike webThere, so a test that expects a web stage must turn it on first.
    bool canWeb = false;
    // Whether the stage folder has the web stage's program.
    bool webThere = true;
    FakeNative* lastNative = nullptr;
    FakeChannel* lastBrain = nullptr;
    FakeChannel* lastWeb = nullptr;
    // Once set, these flags stay set, even after a new stage is made. The web channel is given no
    // such flag, so its own tornDown can be read only while it is alive.
    bool nativeTornDown = false;
    bool brainTornDown = false;
    int webAsks = 0;
    std::unique_ptr<DrawnStage> native(double, double, double, PetPanel&, PetPanel&) override {
        if (!canDraw) return nullptr;
        auto n = std::make_unique<FakeNative>();
        n->tornDownSeen = &nativeTornDown;
        lastNative = n.get();
        return n;
    }
    std::unique_ptr<StageChannel> brain(DrawnStage&, const std::filesystem::path&, const std::string&) override {
        auto c = std::make_unique<FakeChannel>();
        c->tornDownSeen = &brainTornDown;
        lastBrain = c.get();
        return c;
    }
    bool webInstalled(const std::filesystem::path&) const override { return webThere; }
    // Calls done before returning, in both outcomes, and counts the request even when it fails.
    // The pointer is stored first, so the callback may already use lastWeb.
    void web(const std::filesystem::path&, const std::filesystem::path&, double, double, bool, PetPanel&,
             std::function<void(std::unique_ptr<WebStage>)> done) override {
        ++webAsks;
        if (!canWeb) {
            done(nullptr);
            return;
        }
        auto c = std::make_unique<FakeChannel>();
        lastWeb = c.get();
        done(std::move(c));
    }
};

// A temporary data folder, removed at the end.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        // The counter separates folders within one process and the process id separates processes,
        // so two rigs alive at once do not share data.
        static int n = 0;
        path = std::filesystem::temp_directory_path() /
               ("pelorix-pet-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        // With an error code a failed removal does not throw; an exception leaving a destructor
        // would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace pelorix::test
