// The pet's one stage on its own: which stage starts for each launch choice and desktop, held loads,
// the text rule and the stall check.
#include "Support.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using test::FakeDesktop;
using test::FakeMaker;
using test::FakePanel;

// The session's initialiser reads desktop.displays(), so the desktop has to be declared before it.
// The holder comes after the desktop, maker, options, session and panels it is given, so it is
// destroyed before them.
struct Holding {
    FakeDesktop desktop;
    FakeMaker maker;
    LaunchOptions options;
    StageSession session{RunMode::show, 224, desktop.displays()};
    FakePanel petPanel, stagePanel;
    std::unique_ptr<StageHolder> holder;
    int stuck = 0;

    // The pet panel's bottom edge is 816 + 224 = 1040, the lower end of the second rectangle of
    // FakeDesktop's screen, while the stage panel covers the full 1920 by 1080.
    explicit Holding(StageKind kind) {
        options.stage = kind;
        petPanel.rect = {0, 816, 224, 224};
        stagePanel.rect = {0, 0, 1920, 1080};
    }
    // Gives nullopt if the holder has not reported by the time its start returns. The callback
    // writes to a local by reference, so it must run during the call; FakeMaker keeps to this by
    // calling its web callback before web() returns.
    std::optional<bool> start() {
        holder = std::make_unique<StageHolder>(options, desktop, maker, session);
        holder->onStuck = [this] { ++stuck; };
        std::optional<bool> started;
        holder->start(petPanel, stagePanel, stagePanel.rect, "/tmp/data", [&](bool ok) { started = ok; });
        return started;
    }
};

TEST(StageHolder, StartsTheOneStageTheLaunchAndTheDesktopAllow) {
    struct Case {
        const char* name;
        StageKind kind;
        bool canDraw, webThere, canWeb;
        bool started, native, engine, web;
    };
    // The three inputs vary what the maker can do, and the last four columns say what must then
    // exist. With no web program installed the start fails although canWeb is true, so being
    // installed is a condition of its own.
    const Case cases[] = {
        {"native with its brain", StageKind::brain, true, true, true, true, true, true, false},
        {"native alone", StageKind::native, true, true, true, true, true, false, false},
        {"web by choice", StageKind::web, true, true, true, true, false, false, true},
        {"web where the native stage cannot draw", StageKind::brain, false, true, true, true, false, false, true},
        {"no web program installed", StageKind::brain, false, false, true, false, false, false, false},
        {"the web view could not be made", StageKind::web, true, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Holding h(c.kind);
        h.maker.canDraw = c.canDraw;
        h.maker.webThere = c.webThere;
        h.maker.canWeb = c.canWeb;
        EXPECT_EQ(h.start(), c.started);
        EXPECT_EQ(h.holder->native() != nullptr, c.native);
        EXPECT_EQ(h.holder->brain() != nullptr, c.engine);
        EXPECT_EQ(h.holder->web() != nullptr, c.web);
        // A native stage alone has nobody to talk to; an engine or a web page is what makes
        // talks() true.
        EXPECT_EQ(h.holder->talks(), c.engine || c.web);
    }
}

// Holds nest like a counter. With two holds and one load asked for, the first release leaves the
// count at one and the load owed, and the second release makes it. A surplus release must leave
// the count at zero, or a later hold would need two releases.
TEST(StageHolder, OnlyTheLastReleasedHoldMakesTheOwedLoad) {
    Holding h(StageKind::brain);
    ASSERT_EQ(h.start(), true);
    const int before = h.maker.lastBrain->loads;
    h.holder->holdLoads();
    h.holder->holdLoads();
    h.holder->load();
    h.holder->releaseLoads();
    EXPECT_EQ(h.maker.lastBrain->loads, before) << "loaded while a hold is left";
    EXPECT_TRUE(h.holder->loadOwed);
    h.holder->releaseLoads();
    EXPECT_EQ(h.maker.lastBrain->loads, before + 1);
    EXPECT_FALSE(h.holder->loadOwed);
    h.holder->releaseLoads();
    EXPECT_EQ(h.holder->loadsHeld, 0) << "a release without a hold left a hold behind";
    EXPECT_EQ(h.maker.lastBrain->loads, before + 1) << "nothing was owed";
}

// Sets the counter by hand instead of through releaseLoads, so the owed load is not made when the
// count drops to zero. The single load seen at the end therefore comes from the second load()
// call, which also starts the session's loading time and its wait.
TEST(StageHolder, AHeldLoadIsOwedAndTheNextLoadStartsASession) {
    Holding h(StageKind::brain);
    ASSERT_EQ(h.start(), true);
    h.holder->loadsHeld = 1;
    h.holder->load();
    EXPECT_TRUE(h.holder->loadOwed);
    EXPECT_EQ(h.maker.lastBrain->loads, 0);
    EXPECT_FALSE(h.session.link.loadingSince());
    h.holder->loadsHeld = 0;
    h.holder->load();
    EXPECT_EQ(h.maker.lastBrain->loads, 1);
    EXPECT_TRUE(h.session.link.loadingSince());
    EXPECT_TRUE(h.session.wait.waiting());
}

// The fake brain answers nothing after the load, so the wait goes on until it counts as a stall.
// Time passes only in the argument to stalled; the desktop's clock stands still.
TEST(StageHolder, AnEngineThatKeepsThePetWaitingGivesWayToTheWebStage) {
    Holding h(StageKind::brain);
    h.maker.canWeb = true;
    ASSERT_EQ(h.start(), true);
    h.holder->load();
    EXPECT_EQ(h.holder->stalled(h.desktop.clock.uptime + 1, 1), StageHolder::Stall::none);
    double at = h.desktop.clock.uptime;
    StageHolder::Stall found = StageHolder::Stall::none;
    // Asks once for each further second and gives up after 20, so a holder that finds no stall
    // fails the assertion below instead of looping forever.
    for (int i = 0; i < 20 && found == StageHolder::Stall::none; ++i)
        found = h.holder->stalled(at += 1, 1);
    ASSERT_EQ(found, StageHolder::Stall::engine);
    h.holder->fallBackToWeb();
    EXPECT_TRUE(h.holder->fellBack());
    // The teardown is read from flags in the maker, because the holder may have destroyed the
    // fakes that lastNative and lastBrain point to.
    EXPECT_TRUE(h.maker.nativeTornDown);
    EXPECT_TRUE(h.maker.brainTornDown);
    ASSERT_NE(h.holder->web(), nullptr);
    EXPECT_EQ(h.holder->web(), h.maker.lastWeb);
    // The fall back loads the page itself; the test makes no load() call after it.
    EXPECT_EQ(h.maker.lastWeb->loads, 1);
    // Texts go to the page now, and to nothing else.
    h.holder->send("{\"t\":\"x\"}");
    EXPECT_EQ(h.maker.lastWeb->sent.back(), "{\"t\":\"x\"}");
}

TEST(StageHolder, WithoutTheWebProgramTheFallBackLeavesThePetStuckOnce) {
    Holding h(StageKind::brain);
    ASSERT_EQ(h.start(), true);
    // Taken away after the start, so the engine stage is already running when the fall back finds
    // no program to turn to.
    h.maker.webThere = false;
    h.holder->fallBackToWeb();
    h.holder->fallBackToWeb();
    EXPECT_TRUE(h.holder->stuck());
    EXPECT_EQ(h.stuck, 1);
    EXPECT_FALSE(h.holder->fellBack());
    EXPECT_NE(h.holder->native(), nullptr);
    // The maker was not asked for a web view at all: webInstalled had already ruled it out. The
    // native stage stays in place, so the pet is still drawn.
    EXPECT_EQ(h.maker.webAsks, 0);
}

// Both calls pass the same time and no load is made in between, so the changed answer can come
// only from the page's own frozen() report.
TEST(StageHolder, AFrozenPageIsStalled) {
    Holding h(StageKind::web);
    h.maker.canWeb = true;
    ASSERT_EQ(h.start(), true);
    EXPECT_EQ(h.holder->stalled(h.desktop.clock.uptime, 1), StageHolder::Stall::none);
    h.maker.lastWeb->isFrozen = true;
    EXPECT_EQ(h.holder->stalled(h.desktop.clock.uptime, 1), StageHolder::Stall::page);
}

} // namespace
} // namespace pelorix
