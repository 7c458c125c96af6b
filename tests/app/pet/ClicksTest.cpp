// Click-through of the pet panel from the stage's hit answers, presses, leaving the window, the
// ball, and odd stage input: wants of NaN or huge size, wants off every screen, floods of hits,
// screens that change under the pet.
#include "Support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

namespace pelorix {
namespace {

using test::FakeDesktop;
using test::FakeMaker;
using test::TempFolder;

struct Clicks : ::testing::Test {
    TempFolder folder;
    FakeDesktop desktop;
    FakeMaker maker;
    std::unique_ptr<PetController> pet;

    void SetUp() override {
        desktop.folder = folder.path;
        LaunchOptions options;
        options.feed = LaunchOptions::Feed::f2;
        pet = PetProbe::make(options, 1.0, true, desktop, maker);
        PetProbe(*pet).pointer().recordFlips = true;
        pet->start([](bool) {});
        PetProbe(*pet).received({StageMessage::Hello{1, "r1"}});
        PetProbe(*pet).received({StageReady{}});
    }
    auto& sent() { return maker.lastBrain->sent; }
    WorldPoint centre() const {
        const WorldRect f = PetProbe(*pet).panels().petPanel().frame();
        return {f.x + f.w / 2, f.y + f.h * 0.6};
    }
    // The pointer moves to p and the feed samples it.
    void point(WorldPoint p) {
        desktop.pointer = p;
        PetProbe(*pet).pointer().sample(p, desktop.clock.uptime);
    }
    void hit(bool on) {
        PetProbe(*pet).received(
            {StageMessage::Hit{on, "head", std::int64_t(PetProbe(*pet).session().link.seq())}});
    }
};

TEST_F(Clicks, APositiveHitOpensALeaseThatEndsWhenTheStageStopsAnswering) {
    point(centre());
    EXPECT_EQ(maker.lastBrain->of("cursor").size(), 1u);
    hit(true);
    EXPECT_TRUE(PetProbe(*pet).pointer().decided());
    EXPECT_FALSE(PetProbe(*pet).panels().petPanel().ignoresMouse());
    // The lease ran out while the feed's question about the resting pointer (a heartbeat after the
    // first) waits for its answer: the panel waits a lease's length for it, and no longer.
    desktop.advance(0.3);
    EXPECT_TRUE(PetProbe(*pet).pointer().decided());
    EXPECT_GT(maker.lastBrain->of("cursor").size(), 1u);
    desktop.advance(0.1);
    EXPECT_FALSE(PetProbe(*pet).pointer().decided());
    EXPECT_TRUE(PetProbe(*pet).panels().petPanel().ignoresMouse());
    ASSERT_EQ(PetProbe(*pet).pointer().flips.size(), 2u);
    EXPECT_EQ(PetProbe(*pet).pointer().flips[1].cause, PetPointer::Flip::Cause::expiry);
    EXPECT_NEAR(PetProbe(*pet).pointer().flips[1].latency, 0, 0.01);
}

TEST_F(Clicks, APointerRestingOnThePetKeepsItClickableWhileItFallsAsleep) {
    // A stand-in brain that sees the pet under every sample.
    maker.lastBrain->onSent = [this](std::string_view text) {
        if (text.rfind("{\"t\":\"cursor\"", 0) == 0)
            PetProbe(*pet).received(
                {StageMessage::Hit{true, "none", std::int64_t(PetProbe(*pet).session().link.seq())}});
    };
    desktop.pointer = centre();
    desktop.advance(1);
    ASSERT_TRUE(PetProbe(*pet).pointer().decided());
    // Nobody touches anything for a minute: the pet falls asleep under the still pointer.
    desktop.idle = 61;
    desktop.advance(1.5);
    ASSERT_EQ(PetProbe(*pet).state(), PetState::asleepIdle);
    int taking = 0;
    for (int i = 0; i < 100; ++i) {
        desktop.advance(0.05);
        if (!PetProbe(*pet).panels().petPanel().ignoresMouse()) ++taking;
    }
    EXPECT_EQ(taking, 100);
    // The click that wakes it lands on the pet.
    desktop.idle = 0;
    PetProbe(*pet).pointer().button(true, 10, 20);
    EXPECT_TRUE(PetProbe(*pet).session().link.lease().pressed);
    PetProbe(*pet).pointer().button(false, 10, 20);
    // Moved away, clicks pass again.
    desktop.pointer = {10, 10};
    desktop.advance(0.5);
    EXPECT_TRUE(PetProbe(*pet).panels().petPanel().ignoresMouse());
}

// A pointer that stays where it is while the pet comes to it: the pet walks or falls under it, or lies
// down to sleep with nobody there and the user then brings the pointer to it. Its click must land on
// the pet within a heartbeat, not on the desktop behind until the pointer moves again.
struct RestingPointer : ::testing::Test {
    TempFolder folder;
    FakeDesktop desktop;
    FakeMaker maker;
    std::unique_ptr<PetController> pet;

    void start(LaunchOptions::Feed feed) {
        desktop.folder = folder.path;
        LaunchOptions options;
        options.feed = feed;
        pet = PetProbe::make(options, 1.0, true, desktop, maker);
        pet->start([](bool) {});
        PetProbe(*pet).received({StageMessage::Hello{1, "r1"}});
        PetProbe(*pet).received({StageReady{}});
        // A stand-in brain that sees the pet under every sample inside its window.
        maker.lastBrain->onSent = [this](std::string_view text) {
            if (text.rfind("{\"t\":\"cursor\"", 0) == 0)
                PetProbe(*pet).received(
                    {StageMessage::Hit{true, "none", std::int64_t(PetProbe(*pet).session().link.seq())}});
        };
    }
    // The pet's window moved so that its middle lies under p.
    void windowTo(WorldPoint p) {
        WorldPlacement placed = PetProbe(*pet).session().link.placement();
        const double dx = p.x - (placed.rect.x + placed.rect.w / 2), dy = p.y - (placed.rect.y + placed.rect.h / 2);
        placed.rect.x += dx;
        placed.rect.y += dy;
        placed.feetX += dx;
        placed.feetY += dy;
        PetProbe(*pet).panels().move(placed);
    }
};

TEST_F(RestingPointer, ThePetsWindowComingUnderAStillPointerTakesItsClickWithinAHeartbeat) {
    for (auto feed : {LaunchOptions::Feed::mix, LaunchOptions::Feed::f2}) {
        start(feed);
        const WorldRect f = PetProbe(*pet).panels().petPanel().frame();
        // The pointer rests well away from the pet: the feed reads it seldom, or not at all ("mix").
        const WorldPoint still{f.x > 900 ? f.x - 500 : f.x + f.w + 500, f.y + f.h / 2};
        desktop.pointer = still;
        desktop.advance(3);
        ASSERT_FALSE(PetProbe(*pet).pointer().decided());
        // The pet walks (or lands) under it in one step; nothing else moves.
        windowTo(still);
        desktop.advance(CursorFeedPolicy::heartbeat);
        EXPECT_TRUE(PetProbe(*pet).pointer().decided()) << rawValue(feed);
        EXPECT_FALSE(PetProbe(*pet).panels().petPanel().ignoresMouse()) << rawValue(feed);
        pet->discard();
        pet.reset();
    }
}

TEST_F(RestingPointer, APointerBroughtToAPetAsleepWithNobodyThereTakesItsClickWithinAHeartbeat) {
    for (auto feed : {LaunchOptions::Feed::mix, LaunchOptions::Feed::f2}) {
        start(feed);
        const WorldRect f = PetProbe(*pet).panels().petPanel().frame();
        desktop.pointer = {f.x > 900 ? f.x - 500 : f.x + f.w + 500, f.y + f.h / 2};
        desktop.advance(1);
        // Nobody touches anything for a minute: the pet sleeps, and the pointer is not read at all.
        desktop.idle = 61;
        desktop.advance(1.5);
        ASSERT_EQ(PetProbe(*pet).state(), PetState::asleepIdle);
        EXPECT_EQ(PetProbe(*pet).feed().rate(), CursorFeed::Rate::stopped());
        // The user comes back and puts the pointer on the sleeping pet.
        desktop.advance(0.3);
        desktop.pointer = {f.x + f.w / 2, f.y + f.h * 0.6};
        desktop.idle = 0;
        if (desktop.moved) desktop.moved();
        desktop.advance(CursorFeedPolicy::heartbeat / 2);
        EXPECT_TRUE(PetProbe(*pet).pointer().decided()) << rawValue(feed);
        EXPECT_FALSE(PetProbe(*pet).panels().petPanel().ignoresMouse()) << rawValue(feed);
        pet->discard();
        pet.reset();
    }
}

TEST_F(RestingPointer, AMainLoopHeldUpPastTheLeaseLetsNoClickOfARestingPointerThrough) {
    // When the loop resumes, the stage's answers may be heard before or after the timers that fell due.
    for (const bool timersFirst : {false, true}) {
        start(LaunchOptions::Feed::mix);
        desktop.timersFirst = timersFirst;
        // The stage answers on the main loop's next turn, as the brain's messages come. The loop is
        // held up (a slow frame, a busy display server) for `hold` seconds right after a question.
        double hold = 0;
        maker.lastBrain->onSent = [this, &hold](std::string_view text) {
            if (text.rfind("{\"t\":\"cursor\"", 0) != 0) return;
            const auto seq = std::int64_t(PetProbe(*pet).session().link.seq());
            desktop.later(0, [this, seq] { PetProbe(*pet).received({StageMessage::Hit{true, "none", seq}}); });
            const double held = std::exchange(hold, 0);
            desktop.clock.uptime += held;
            desktop.clock.wall += held;
        };
        PetProbe(*pet).pointer().recordFlips = true;
        const WorldRect f = PetProbe(*pet).panels().petPanel().frame();
        desktop.pointer = {f.x + f.w / 2, f.y + f.h * 0.6};
        desktop.advance(1);
        ASSERT_TRUE(PetProbe(*pet).pointer().decided());
        // Held up for longer than a lease, at every point of the heartbeat: between turns, and between
        // a question and its answer. The answers and the timers that fell due meanwhile come in one turn.
        for (const double held : {0.3, 0.33, 0.36, 0.4, 0.45, 0.5, 0.7}) {
            desktop.clock.uptime += held;
            desktop.clock.wall += held;
            desktop.advance(0.25 + held / 7);
            hold = held;
            desktop.advance(0.25 + held / 5);
            ASSERT_EQ(hold, 0);
        }
        for (const auto& flip : PetProbe(*pet).pointer().flips)
            EXPECT_TRUE(flip.on) << "let go at " << flip.at << " (" << rawValue(flip.cause) << ")"
                                 << (timersFirst ? ", timers first" : "");
        EXPECT_TRUE(PetProbe(*pet).pointer().decided());
        // The pet moved from under the pointer: the first answer that says so lets clicks through.
        maker.lastBrain->onSent = [this](std::string_view text) {
            if (text.rfind("{\"t\":\"cursor\"", 0) == 0)
                PetProbe(*pet).received(
                    {StageMessage::Hit{false, "none", std::int64_t(PetProbe(*pet).session().link.seq())}});
        };
        desktop.advance(CursorFeedPolicy::heartbeat + 0.02);
        EXPECT_FALSE(PetProbe(*pet).pointer().decided());
        pet->discard();
        pet.reset();
    }
}

// The loop is held up past the lease with two questions about the resting pointer unanswered (the
// window moved between them). Woken, it hears the first answer, late, with the second question as old
// still waiting: the pet is under the pointer, and the panel keeps taking its clicks.
TEST_F(RestingPointer, AnAnswerHeardLateBehindAQuestionAsOldKeepsTheClicks) {
    start(LaunchOptions::Feed::mix);
    std::vector<std::int64_t> asked;
    maker.lastBrain->onSent = [this, &asked](std::string_view text) {
        if (text.rfind("{\"t\":\"cursor\"", 0) == 0) asked.push_back(std::int64_t(PetProbe(*pet).session().link.seq()));
    };
    PetProbe(*pet).pointer().recordFlips = true;
    const WorldRect f = PetProbe(*pet).panels().petPanel().frame();
    const WorldPoint on{f.x + f.w / 2, f.y + f.h * 0.6};
    desktop.pointer = on;
    PetProbe(*pet).pointer().sample(on, desktop.clock.uptime);
    ASSERT_EQ(asked.size(), 1u);
    PetProbe(*pet).received({StageMessage::Hit{true, "none", asked.back()}});
    ASSERT_TRUE(PetProbe(*pet).pointer().decided());
    // A heartbeat later the resting pointer is asked about, and again as the window moves under it.
    desktop.clock.uptime += 0.1;
    PetProbe(*pet).pointer().sample(on, desktop.clock.uptime);
    PetProbe(*pet).pointer().panelMoved();
    ASSERT_EQ(asked.size(), 3u);
    const auto first = asked[1], second = asked[2];
    // Held up 0.3 s: both answers come late, the first one before the second is heard.
    desktop.clock.uptime += 0.3;
    desktop.clock.wall += 0.4;
    PetProbe(*pet).received({StageMessage::Hit{true, "none", first}});
    EXPECT_TRUE(PetProbe(*pet).pointer().decided()) << "let go on hearing the pet is under the pointer";
    ASSERT_EQ(asked.size(), 4u) << "the stage is asked afresh";
    PetProbe(*pet).received({StageMessage::Hit{true, "none", second}});
    EXPECT_TRUE(PetProbe(*pet).pointer().decided());
    desktop.advance(0.05);
    PetProbe(*pet).received({StageMessage::Hit{true, "none", asked[3]}});
    EXPECT_TRUE(PetProbe(*pet).pointer().decided());
    for (const auto& flip : PetProbe(*pet).pointer().flips)
        EXPECT_TRUE(flip.on) << "let go at " << flip.at << " (" << rawValue(flip.cause) << ")";
    // A stage that then stops answering lets the clicks through a lease after its last answer.
    maker.lastBrain->onSent = nullptr;
    desktop.advance(0.6);
    EXPECT_FALSE(PetProbe(*pet).pointer().decided());
}

TEST_F(Clicks, APressDuringTheLeaseHoldsTheClicksUntilTheRelease) {
    point(centre());
    hit(true);
    PetProbe(*pet).pointer().button(true, 10, 20);
    ASSERT_EQ(maker.lastBrain->of("button").size(), 1u);
    EXPECT_EQ(maker.lastBrain->of("button")[0], R"({"t":"button","kind":"down","x":10,"y":20})");
    EXPECT_EQ(PetProbe(*pet).state(), PetState::active);
    desktop.buttons = 1;
    desktop.advance(2);
    EXPECT_TRUE(PetProbe(*pet).pointer().decided());
    desktop.buttons = 0;
    PetProbe(*pet).pointer().button(false, 10, 20);
    EXPECT_FALSE(PetProbe(*pet).pointer().decided());
    EXPECT_TRUE(PetProbe(*pet).panels().petPanel().ignoresMouse());
}

TEST_F(Clicks, APressAfterTheLeaseRanOutIsSentButDoesNotHoldThePanel) {
    point(centre());
    hit(true);
    desktop.clock.uptime += 0.3; // the expiry timer has not fired yet
    PetProbe(*pet).pointer().button(true, 1, 1);
    EXPECT_FALSE(PetProbe(*pet).session().link.lease().pressed);
    EXPECT_FALSE(PetProbe(*pet).pointer().decided());
    EXPECT_EQ(maker.lastBrain->of("button").size(), 1u);
}

TEST_F(Clicks, LeavingThePetWindowSendsOneLastCursorAndEndsTheLease) {
    point(centre());
    hit(true);
    const auto before = maker.lastBrain->of("cursor").size();
    point({5, 5});
    EXPECT_EQ(maker.lastBrain->of("cursor").size(), before + 1);
    EXPECT_FALSE(PetProbe(*pet).pointer().decided());
    EXPECT_EQ(PetProbe(*pet).pointer().flips.back().cause, PetPointer::Flip::Cause::left);
    // The answer to a sample taken inside is stale now.
    PetProbe(*pet).received({StageMessage::Hit{true, "head", std::int64_t(PetProbe(*pet).session().link.seq())}});
    EXPECT_FALSE(PetProbe(*pet).pointer().decided());
    EXPECT_EQ(PetProbe(*pet).counts().staleAnswers, 1);
}

TEST_F(Clicks, ADragFromThePetStaysInsideWhileThePressLasts) {
    point(centre());
    hit(true);
    PetProbe(*pet).pointer().button(true, 1, 1);
    const std::size_t flips = PetProbe(*pet).pointer().flips.size();
    point({5, 5});
    EXPECT_TRUE(PetProbe(*pet).pointer().cursor().inside());
    EXPECT_EQ(PetProbe(*pet).pointer().flips.size(), flips);
    EXPECT_TRUE(PetProbe(*pet).pointer().decided());
}

TEST_F(Clicks, WithoutTakesClicksTheFlipsAreRecordedButThePanelNeverTakesClicks) {
    LaunchOptions options;
    const auto otherOwner = PetProbe::make(options, 1.0, false, desktop, maker);
    PetController& other = *otherOwner;
    PetProbe(other).pointer().recordFlips = true;
    other.start([](bool) {});
    PetProbe(other).received({StageMessage::Hello{1, "r1"}});
    PetProbe(other).received({StageReady{}});
    const WorldRect f = PetProbe(other).panels().petPanel().frame();
    PetProbe(other).pointer().sample({f.x + f.w / 2, f.y + f.h * 0.6}, desktop.clock.uptime);
    PetProbe(other).received({StageMessage::Hit{true, "head", std::int64_t(PetProbe(other).session().link.seq())}});
    EXPECT_TRUE(PetProbe(other).pointer().decided());
    EXPECT_EQ(PetProbe(other).pointer().flips.size(), 1u);
    EXPECT_TRUE(PetProbe(other).panels().petPanel().ignoresMouse());
}

TEST_F(Clicks, AFloodOfHitsChangesNothingButTheStaleCount) {
    point(centre());
    hit(true);
    const auto flips = PetProbe(*pet).pointer().flips.size();
    for (std::uint64_t i = 0; i < 5000; ++i)
        PetProbe(*pet).received({StageMessage::Hit{i % 2 == 0, "head", std::int64_t(i)}});
    EXPECT_EQ(PetProbe(*pet).pointer().flips.size(), flips);
    EXPECT_EQ(PetProbe(*pet).counts().staleAnswers, 5000);
    EXPECT_TRUE(PetProbe(*pet).pointer().decided());
}

TEST_F(Clicks, TheBallTakesClicksOnlyNearItAndItsPressGoesToTheStage) {
    desktop.pointer = {500, 500};
    PetProbe(*pet).received({StageBall{true, 600, 600, 5, 1, true}});
    PetPanel* ball = PetProbe(*pet).pointer().ball().panel();
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->visible());
    EXPECT_EQ(ball->frame(), (WorldRect{588, 588, 24, 24}));
    EXPECT_TRUE(ball->ignoresMouse());
    point({610, 600});
    EXPECT_FALSE(ball->ignoresMouse());
    PetProbe(*pet).pointer().ballButton(true, {610, 600});
    EXPECT_TRUE(PetProbe(*pet).pointer().ball().pressed());
    // Hiding the ball while pressed lets it go first.
    maker.lastBrain->sent.clear();
    PetProbe(*pet).received({StageBall{false, 0, 0, 0, 0, false}});
    EXPECT_FALSE(PetProbe(*pet).pointer().ball().pressed());
    EXPECT_EQ(maker.lastBrain->of("button").size(), 1u);
    EXPECT_FALSE(ball->visible());
    EXPECT_TRUE(ball->ignoresMouse());
}

// The pet panel stays on a screen and within the screens' size, whatever the stage asks.
void expectOnScreen(const PetController& pet, const std::vector<WorldDisplay>& screens) {
    const WorldRect f = PetProbe(const_cast<PetController&>(pet)).panels().petPanel().frame();
    ASSERT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.w) && std::isfinite(f.h));
    double widest = 0, tallest = 0;
    bool meets = false;
    for (const auto& d : screens) {
        widest = std::max(widest, d.frame.w);
        tallest = std::max(tallest, d.frame.h);
        meets = meets || (f.x < d.frame.maxX() && f.maxX() > d.frame.x && f.y < d.frame.maxY() && f.maxY() > d.frame.y);
    }
    EXPECT_TRUE(meets) << f.x << "," << f.y << " " << f.w << "x" << f.h;
    EXPECT_LE(f.w, widest);
    EXPECT_LE(f.h, tallest);
    EXPECT_GT(f.w, 0);
    EXPECT_GT(f.h, 0);
}

TEST_F(Clicks, OddWantsLeaveThePanelOnAScreenWithinItsSize) {
    const double nan = std::nan("");
    const std::vector<StageWant> wants{
        {nan, nan, nan, nan, nan, nan, 1},       {1e12, 1e12, 10, 10, 200, 200, 1},
        {-5e6, 300, 10, 10, 1e9, 1e9, -1},        {100, 100, 1e9, -1e9, 300, 300, 0},
        {900, 1070, 100, 190, 1e-9, 1e-9, 1},    {500, 500, 100, 190, 4e5, 3e5, 1},
    };
    for (const StageWant& want : wants) {
        PetProbe(*pet).received({want});
        expectOnScreen(*pet, desktop.screens);
    }
}

TEST_F(Clicks, ScreensAddedRemovedOrResizedKeepThePetVisible) {
    desktop.screens.push_back({2, {1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, 1, DisplayClock::none});
    desktop.onScreens();
    expectOnScreen(*pet, desktop.screens);
    // The pet walks onto the second screen, which then goes away.
    PetProbe(*pet).received({StageWant{2500, 1000, 100, 190, 200, 200, 1}});
    desktop.screens.pop_back();
    desktop.onScreens();
    expectOnScreen(*pet, desktop.screens);
    desktop.screens[0].frame = desktop.screens[0].visible = {0, 0, 800, 600};
    desktop.onScreens();
    expectOnScreen(*pet, desktop.screens);
    EXPECT_EQ(PetProbe(*pet).panels().pinned(), (WorldRect{0, 0, 800, 600}));
    EXPECT_EQ(PetProbe(*pet).counts().worlds, 3);
    EXPECT_TRUE(PetProbe(*pet).panels().petPanel().visible());
}

TEST_F(Clicks, ANativePetCrossingScreensStaysVisibleThroughThePageMove) {
    // The native stage draws into the pet's own window and places it itself: a new page only moves
    // where its numbers start, so the window must not be faded out while the pet flies across.
    ASSERT_NE(maker.lastNative, nullptr);
    desktop.screens.push_back({2, {1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}, 1, DisplayClock::none});
    desktop.onScreens();
    const int moves = PetProbe(*pet).counts().pageMoves;
    PetProbe(*pet).received({StageWant{2500, 600, 100, 190, 200, 200, 1}});
    ASSERT_EQ(PetProbe(*pet).panels().pinned(), (WorldRect{1920, 0, 1280, 1024}));
    EXPECT_EQ(PetProbe(*pet).counts().pageMoves, moves + 1);
    EXPECT_EQ(PetProbe(*pet).panels().stagePanel().alpha(), 1);
    PetProbe(*pet).received({StageWant{1800, 600, 100, 190, 200, 200, 1}});
    EXPECT_EQ(PetProbe(*pet).counts().pageMoves, moves + 2);
    EXPECT_EQ(PetProbe(*pet).panels().stagePanel().alpha(), 1);
}

TEST_F(Clicks, PinningToTheSameScreenSendsNoPage) {
    maker.lastBrain->sent.clear();
    PetProbe(*pet).panels().pin();
    EXPECT_TRUE(maker.lastBrain->of("page").empty());
}

TEST_F(Clicks, MovingToTheSameFrameOnlyTellsTheNativeStage) {
    const auto counts = PetProbe(*pet).counts();
    const auto placed = maker.lastNative->placed.size();
    PetProbe(*pet).panels().move(PetProbe(*pet).session().link.placement());
    EXPECT_EQ(PetProbe(*pet).counts(), counts);
    EXPECT_EQ(maker.lastNative->placed.size(), placed + 1);
}

} // namespace
} // namespace pelorix

namespace pelorix {
namespace {

TEST(BallLook, SizeReachRollAndAlphaFollowTheBall) {
    struct Row {
        double r, side;
    };
    for (const Row row : {Row{10, 36}, Row{4, 24}, Row{20, 72}}) {
        BallLook look;
        look.show({true, 100, 100, row.r, 1, false});
        EXPECT_EQ(look.radius, row.r);
        EXPECT_EQ(2 * look.reach, row.side);
    }
    BallLook look;
    look.show({true, 100, 100, 5, 1.4, false});
    EXPECT_EQ(look.alpha, 1);
    look.show({true, 100 + 2 * std::numbers::pi * 5, 100, 5, -0.2, false});
    EXPECT_NEAR(look.turn, -2 * std::numbers::pi, 1e-12);
    EXPECT_EQ(look.alpha, 0);
    // A ball that went and comes back elsewhere does not spin.
    look.hidden();
    look.show({true, 900, 100, 5, 1, false});
    EXPECT_NEAR(look.turn, -2 * std::numbers::pi, 1e-12);
    // Clicks: within 12 points of the centre of a 24-point panel, not 13.
    EXPECT_TRUE(look.takes(12 + 12, 12, 24));
    EXPECT_FALSE(look.takes(12 + 13 / std::sqrt(2.0), 12 + 13 / std::sqrt(2.0), 24));
    EXPECT_EQ(look.seamWidth(), 1);
}

} // namespace
} // namespace pelorix
