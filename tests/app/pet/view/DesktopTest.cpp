// The pet on a (virtual) X desktop, as the program runs it: the controller with the Qt and X11
// desktop, the native stage and its in-process brain on the shipped stage folder, and real pointer
// events from XTest (xdotool). A click beside the pet reaches the window below; a click on the pet
// reaches the stage as a press and pokes it; a drag lifts and drops it. The first messages arrive in
// order, and the real run keeps its needs and pet time in its data folder.
#include "App.h"
#include "pet/CursorFeed.h"
#include "pet/PetController.h"
#include "pet/PetPanels.h"
#include "pet/PetPointer.h"
#include "pet/PetProbe.h"
#include "pet/PetSounds.h"
#include "pet/PetUpkeep.h"
#include "pet/StageHolder.h"
#include "pet/StageSession.h"
#include "pet/qt/NativeStageMaker.h"
#include "pet/qt/QtPetDesktop.h"
#include "platform/x11/X11Input.h"
#include "petlife/NeedsFile.h"
#include "petlife/TimeFile.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xtest.h>

// The leak check's suppressions for this program: the D-Bus library Qt loads keeps a buffer for the
// process's life that it frees only in a shutdown call nobody makes.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace pelorix {
namespace {

namespace fs = std::filesystem;

// The data folders of this program's runs.
fs::path dataHome() {
    static const fs::path home = [] {
        const fs::path folder = fs::temp_directory_path() / ("pelorix-desktop-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        return folder;
    }();
    return home;
}

using viewtest::waitFor;

QGuiApplication& application() {
    (void)dataHome();
    return viewtest::app();
}

void pump(double seconds) {
    waitFor([] { return false; }, seconds);
}

bool xdotool(const QStringList& arguments) {
    QProcess run;
    run.start("xdotool", arguments);
    return run.waitForFinished(5000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

// Moves the pointer as a mouse does, through XTest: a warp (xdotool's mousemove) makes no device
// event, and the feed sleeping away from the pet wakes only on those.
void moveTo(double x, double y) {
    static xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, std::int16_t(x), std::int16_t(y), 0);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Moves the pointer as automation, accessibility and remote-desktop tools do: a warp, which the
// server tells nobody as raw motion.
void warpTo(double x, double y) {
    static xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, std::int16_t(x), std::int16_t(y));
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A window that covers the screen under the pet and counts the presses it gets.
class Below final : public QRasterWindow {
  public:
    int presses = 0;

  protected:
    void paintEvent(QPaintEvent*) override {}
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

struct Desktop : ::testing::Test {
    std::unique_ptr<Below> below;
    std::unique_ptr<PetController> pet;
    QtPetDesktop* desktop = nullptr;
    std::vector<std::string> heard;
    std::vector<std::string> gestures;
    std::vector<std::string> motions;
    bool ready = false;

    void SetUp() override {
        (void)application();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X display";
        if (!xdotool({"version"})) GTEST_SKIP() << "no xdotool";
        below = std::make_unique<Below>();
        below->setGeometry(QGuiApplication::primaryScreen()->geometry());
        below->setFlags(Qt::FramelessWindowHint);
        below->show();
        ASSERT_TRUE(waitFor([&] { return below->isExposed(); }, 15));
    }
    void TearDown() override {
        if (pet) pet->discard();
        pet.reset();
        below.reset();
        pump(0.2);
    }
    PetController& start(LaunchOptions::Mode mode, const std::string& run) {
        LaunchOptions options;
        options.mode = mode;
        options.run = run;
        auto made = std::make_unique<QtPetDesktop>();
        desktop = made.get();
        pet = std::make_unique<PetController>(options, 1.0, true, std::move(made),
                                              std::make_unique<NativeStageMaker>());
        PetProbe(*pet).hooks().heard = [this](const StageMessage& m) {
        heard.emplace_back(m.kind());
        if (const auto* motion = m.as<StageMessage::Motion>()) motions.push_back(motion->name);
    };
        pet->onReady = [this] { ready = true; };
        pet->onGesture = [this](const std::string& g) { gestures.push_back(g); };
        // The pet stays where it is, so the pointer can find it.
        pet->settings().setWanders(false);
        std::optional<bool> started;
        pet->start([&](bool s) { started = s; });
        EXPECT_EQ(started, true) << PetProbe(*pet).lastError();
        return *pet;
    }
    // A pet started, then held asleep with nobody there and the pointer away from it: the point of
    // its body as it stood before it slept. The first move would otherwise count as the user back
    // within the next heartbeat and hide a deaf watch.
    std::optional<WorldPoint> asleepAlone(const std::string& run) {
        auto& p = start(LaunchOptions::Mode::show, run);
        if (!waitFor([&] { return ready; }, 30)) {
            ADD_FAILURE() << PetProbe(p).lastError();
            return std::nullopt;
        }
        pump(1.5);
        const auto standing = body();
        if (!standing) return std::nullopt;
        PetProbe(p).hooks().forcedState = PetState::asleepIdle;
        if (!waitFor([&] { return PetProbe(p).state() == PetState::asleepIdle; }, 5)) return std::nullopt;
        moveTo(40, 40);
        pump(2);
        return standing;
    }
    // A point on the pet's body, on the desktop.
    std::optional<WorldPoint> body() const {
        const auto& r = PetProbe(*pet).session().link.ready();
        if (!r) return std::nullopt;
        const WorldRect f = PetProbe(const_cast<PetController&>(*pet)).panels().petPanel().frame();
        return WorldPoint{f.x + r->body.x, f.y + r->body.y};
    }
    // Whether the pet's window takes clicks anywhere, by the input region the X server holds for it.
    std::optional<bool> takesClicks() const {
        QWindow* host = desktop ? desktop->windows()->host() : nullptr;
        if (!host) return std::nullopt;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        const auto boxes = x11::inputRegion(x11->connection(), xcb_window_t(host->winId()));
        if (!boxes) return std::nullopt;
        return std::any_of(boxes->begin(), boxes->end(), [](const x11::Box& b) { return b.w > 0 && b.h > 0; });
    }
    // Hovers over the pet, `down` points under its body point, until the stage confirmed it under the
    // pointer.
    bool hover(double down = 0) {
        for (int tries = 0; tries < 5; ++tries) {
            const auto p = body();
            if (!p) return false;
            moveTo(p->x + tries, p->y + down);
            if (waitFor([&] { return PetProbe(*pet).pointer().decided(); }, 1.5)) return true;
        }
        return false;
    }
};

TEST_F(Desktop, ThePetStartsTakesPokesAndLetsClicksThroughElsewhere) {
    auto& p = start(LaunchOptions::Mode::show, "desktop-show");
    ASSERT_TRUE(waitFor([&] { return ready; }, 30)) << PetProbe(p).lastError();
    // The handshake came in order: hello, then ready; the state followed the ready.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], "hello");
    const auto readyAt = std::find(heard.begin(), heard.end(), "ready");
    ASSERT_NE(readyAt, heard.end());
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "hello"), 1);
    // The stage was told the pet's state once it was ready.
    EXPECT_EQ(PetProbe(p).counts().readies, 1);
    EXPECT_NE(PetProbe(p).state(), PetState::hidden);
    EXPECT_TRUE(PetProbe(p).panels().petPanel().ignoresMouse());
    pump(1.5);

    // A click far from the pet, and one inside the pet's window but beside it, reach the window below.
    moveTo(40, 40);
    pump(0.4);
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(waitFor([&] { return below->presses == 1; }, 10));
    const WorldRect f = PetProbe(p).panels().petPanel().frame();
    moveTo(f.x + 3, f.y + 3);
    pump(0.6);
    EXPECT_FALSE(PetProbe(p).pointer().decided());
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(waitFor([&] { return below->presses == 2; }, 10));

    // Over the pet the panel takes the click: the stage gets the press and the pet reacts. The pet
    // may wander off between the hover and the click on a slow machine; that click rightly falls
    // through, so the hover is tried again a few times.
    const auto poked = [&] { return std::find(gestures.begin(), gestures.end(), "poke") != gestures.end(); };
    int pressesBefore = below->presses;
    for (int attempt = 0; attempt < 3 && !poked(); ++attempt) {
        ASSERT_TRUE(hover()) << "the stage never confirmed the pet under the pointer";
        EXPECT_FALSE(PetProbe(p).panels().petPanel().ignoresMouse());
        motions.clear();
        pressesBefore = below->presses;
        ASSERT_TRUE(xdotool({"click", "1"}));
        waitFor(poked, 5);
    }
    EXPECT_TRUE(poked());
    // The poke's reaction plays, and the click that poked never reached the window below.
    EXPECT_TRUE(waitFor([&] { return !motions.empty(); }, 15));
    EXPECT_EQ(below->presses, pressesBefore);
    EXPECT_EQ(PetProbe(p).state(), PetState::active);

    // Away from the pet, clicks pass again.
    moveTo(40, 40);
    ASSERT_TRUE(waitFor([&] { return !PetProbe(p).pointer().decided(); }, 10));
    EXPECT_TRUE(PetProbe(p).panels().petPanel().ignoresMouse());
}

TEST_F(Desktop, APointerRestingOnThePetKeepsItClickableAfterThePetFallsAsleep) {
    auto& p = start(LaunchOptions::Mode::show, "desktop-rest");
    ASSERT_TRUE(waitFor([&] { return ready; }, 30)) << PetProbe(p).lastError();
    pump(1.5);
    // The body point of the standing fox lies on the top edge of its back once it curls up to sleep:
    // a little under it, the pointer is over the pet standing and asleep.
    ASSERT_TRUE(hover(10)) << "the stage never confirmed the pet under the pointer";
    // The pointer stays where it is; after a minute without input the pet falls asleep under it. The
    // window's input region is sampled as the server holds it, until the pet has slept a while.
    int taking = 0, samples = 0, asleep = 0;
    for (int i = 0; i < 400 && asleep < 12; ++i) {
        pump(0.25);
        const auto now = takesClicks();
        ASSERT_TRUE(now.has_value());
        ++samples;
        if (*now) ++taking;
        if (PetProbe(p).state() == PetState::asleepIdle) ++asleep;
    }
    std::printf("input region held in %d of %d samples of a resting pointer\n", taking, samples);
    ASSERT_EQ(asleep, 12) << "the pet never fell asleep";
    // The pet breathes and blinks under the still pointer; it does not walk away (it does not wander).
    // A loaded machine may let a heartbeat slip past the lease now and then; a region dropped once the
    // pet sleeps loses a third of the samples or more.
    EXPECT_GE(taking * 10, samples * 9);
    // A click there reaches the sleeping pet, not the window below, and wakes it.
    const int pressesBefore = below->presses;
    ASSERT_TRUE(xdotool({"click", "1"}));
    EXPECT_TRUE(waitFor([&] { return !PetProbe(p).activity().asleep; }, 5));
    pump(0.5);
    EXPECT_EQ(below->presses, pressesBefore);
}

// A sleeping pet keeps its pointer watch through moves that end away from it, so the watch must
// hear every move, not only the first after it was made: the one that comes to the pet is the one
// that makes it take the click.
TEST_F(Desktop, ThePointerWatchHearsEveryMoveNotOnlyTheFirst) {
    QtPetDesktop here;
    int calls = 0;
    const auto watch = here.watchPointer([&] { ++calls; });
    if (!watch) GTEST_SKIP() << "the X server reports no raw motion";
    const std::pair<double, double> moves[] = {{300, 300}, {900, 500}, {40, 40}, {600, 1000}};
    for (const auto& [x, y] : moves) {
        const int before = calls;
        moveTo(x, y);
        EXPECT_TRUE(waitFor([&] { return calls > before; }, 5)) << "a move to " << x << ", " << y << " went unheard";
        pump(0.05);
    }
}

// A pet asleep with nobody there reads the pointer only when the watch hears it move. Moves that end
// away from the pet come first, as a user's hand comes back to the mouse; the one that ends on the
// pet must still make it take the click.
TEST_F(Desktop, ASleepingPetTakesThePointerThatComesToItAfterMovesElsewhere) {
    const auto standing = asleepAlone("desktop-sleeping");
    ASSERT_TRUE(standing);
    // A little under the standing pet's body point lies the curled-up sleeping one.
    const WorldPoint onPet{standing->x, standing->y + 10};
    for (int round = 0; round < 3; ++round) {
        moveTo(300 + 100 * round, 200);
        pump(0.5);
        moveTo(900, 300);
        pump(0.3);
        moveTo(onPet.x + round, onPet.y);
        EXPECT_TRUE(waitFor([&] { return takesClicks().value_or(false); }, 3))
            << "round " << round << ": the sleeping pet's window took no clicks under the pointer";
        moveTo(40, 40);
        pump(0.5);
    }
}

TEST_F(Desktop, ThePointerWatchHearsAWarp) {
    QtPetDesktop here;
    int calls = 0;
    const auto watch = here.watchPointer([&] { ++calls; });
    if (!watch) GTEST_SKIP() << "the X server reports no raw motion";
    moveTo(40, 40);
    pump(0.5);
    for (const auto& [x, y] : {std::pair{700.0, 400.0}, std::pair{120.0, 900.0}}) {
        const int before = calls;
        warpTo(x, y);
        EXPECT_TRUE(waitFor([&] { return calls > before; }, 3)) << "a warp to " << x << ", " << y << " went unheard";
        pump(0.3);
    }
}

// A warp onto a pet asleep with nobody there, then a click: the click wakes the pet rather than
// falling through to the window below. A warp is no input the idle time counts, so nothing but the
// pointer watch would ever read the pointer there.
TEST_F(Desktop, AClickAfterAWarpOntoTheSleepingPetReachesIt) {
    const auto standing = asleepAlone("desktop-warped");
    ASSERT_TRUE(standing);
    ASSERT_FALSE(takesClicks().value_or(true));
    // A little under the standing pet's body point lies the curled-up sleeping one.
    warpTo(standing->x, standing->y + 10);
    ASSERT_TRUE(waitFor([&] { return takesClicks().value_or(false); }, 3))
        << "the sleeping pet's window took no clicks under the warped pointer";
    const int pressesBefore = below->presses;
    gestures.clear();
    ASSERT_TRUE(xdotool({"click", "1"}));
    EXPECT_TRUE(waitFor([&] { return !gestures.empty(); }, 5)) << "the click never reached the pet";
    pump(0.5);
    EXPECT_EQ(below->presses, pressesBefore);
}

// Not a timed test: it prints how often the pointer is read far from the pet and near it, for the
// record (the caps themselves are tested with a scripted clock).
TEST_F(Desktop, CursorReadsFarAndNear) {
    auto& p = start(LaunchOptions::Mode::show, "desktop-reads");
    ASSERT_TRUE(waitFor([&] { return ready; }, 30)) << PetProbe(p).lastError();
    const auto rate = [&](double seconds) {
        const auto reads = PetProbe(p).feed().counts().reads;
        const auto began = std::chrono::steady_clock::now();
        pump(seconds);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        return double(PetProbe(p).feed().counts().reads - reads) / took;
    };
    moveTo(40, 40);
    pump(0.5);
    const double far = rate(3);
    const auto at = body();
    ASSERT_TRUE(at);
    moveTo(at->x, at->y - 30);
    pump(0.5);
    const double near = rate(3);
    std::printf("cursor reads a second: far %.1f, near %.1f (resting pointer)\n", far, near);
    // Moving the pointer over the pet: reads at the near pace, with fast moves let through.
    const auto reads = PetProbe(p).feed().counts().reads;
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < 60; ++i) {
        moveTo(at->x + (i % 2 ? 15 : -15), at->y - 30);
        pump(0.05);
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("cursor reads a second near the pet while it moves: %.1f; cursor texts sent: %lld\n",
                double(PetProbe(p).feed().counts().reads - reads) / took,
                static_cast<long long>(PetProbe(p).counts().cursorSent));
    EXPECT_GT(near, far);
}

TEST_F(Desktop, ADragLiftsThePetAndReleasingDropsIt) {
    auto& p = start(LaunchOptions::Mode::show, "desktop-drag");
    ASSERT_TRUE(waitFor([&] { return ready; }, 30)) << PetProbe(p).lastError();
    pump(1.5);
    const double footY = PetProbe(p).session().link.placement().feetY;
    // On a loaded machine the pet may shift between the hover and the press, and that press rightly
    // falls through to the window below; the grab is tried again a few times.
    const auto dragged = [&] { return std::find(gestures.begin(), gestures.end(), "drag") != gestures.end(); };
    int pressesBefore = below->presses;
    for (int attempt = 0; attempt < 3 && !dragged(); ++attempt) {
        if (attempt > 0) {
            ASSERT_TRUE(xdotool({"mouseup", "1"}));
            pump(1.5);
        }
        ASSERT_TRUE(hover()) << "the stage never confirmed the pet under the pointer";
        const auto at = body();
        ASSERT_TRUE(at);
        pressesBefore = below->presses;
        ASSERT_TRUE(xdotool({"mousedown", "1"}));
        for (int i = 1; i <= 20; ++i) {
            moveTo(at->x, at->y - 12 * i);
            pump(0.03);
        }
        waitFor(dragged, 8);
    }
    ASSERT_TRUE(dragged());
    pump(0.5);
    // Carried: the pet's feet left the ground with the pointer.
    EXPECT_LT(PetProbe(p).session().link.placement().feetY, footY - 60);
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    EXPECT_TRUE(waitFor([&] {
        return std::find(gestures.begin(), gestures.end(), "drop") != gestures.end() ||
               std::find(gestures.begin(), gestures.end(), "throw") != gestures.end();
    }, 15));
    // It falls back to the bottom of the screen.
    EXPECT_TRUE(waitFor([&] { return std::abs(PetProbe(p).session().link.placement().feetY - footY) < 8; }, 8));
    EXPECT_EQ(below->presses, pressesBefore);
}

TEST_F(Desktop, TheRealRunKeepsItsNeedsAndTimeAndATrialWritesNothing) {
    auto& p = start(LaunchOptions::Mode::show, "desktop-files");
    ASSERT_TRUE(waitFor([&] { return ready; }, 30)) << PetProbe(p).lastError();
    ASSERT_TRUE(PetProbe(p).upkeep().folder());
    const fs::path folder = *PetProbe(p).upkeep().folder();
    EXPECT_TRUE(fs::exists(folder / TimeFile::fileName));
    const double hunger = PetProbe(p).upkeep().needs()[Need::hunger];
    ASSERT_TRUE(waitFor([&] { return fs::exists(folder / NeedsFile::fileName); }, 15));
    EXPECT_LT(PetProbe(p).upkeep().needs()[Need::hunger], hunger);
    EXPECT_GT(PetProbe(p).upkeep().time().total(DayCount::withFox), 5);
    p.discard();
    pet.reset();

    auto& trial = start(LaunchOptions::Mode::hidden, "desktop-hidden");
    ASSERT_TRUE(waitFor([&] { return ready; }, 30)) << PetProbe(trial).lastError();
    pump(12);
    ASSERT_TRUE(PetProbe(trial).upkeep().folder());
    EXPECT_FALSE(fs::exists(*PetProbe(trial).upkeep().folder() / NeedsFile::fileName));
    EXPECT_FALSE(fs::exists(*PetProbe(trial).upkeep().folder() / TimeFile::fileName));
}

} // namespace
} // namespace pelorix
