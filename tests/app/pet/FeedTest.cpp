// The cursor feed: its rate by state and distance, the cap on reads near the pet, going dormant in
// "mix" and waking on the next move.
#include "Support.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

using test::FakeDesktop;
using test::FakePanel;
using Rate = CursorFeed::Rate;

// Builds a CursorFeed on a fake desktop and a fake window, places the pointer, sets the pet's
// state, and lets fake time pass to see how often the pointer is read. The rate follows from
// state, distance and feed kind, so tests place the pointer before they set the state. Reads are
// counted by the feed itself, and the points it reports collect in a list shared by the feeds of
// one test. The later test of the controller checks the same reading rate with a whole pet around
// the feed.
struct Feed : ::testing::Test {
    FakeDesktop desktop;
    FakePanel window;
    std::vector<WorldPoint> samples;

    // The window covers x 1000 to 1300 and y 800 to 1080, so {1100, 900} lies on it and {10, 10}
    // is far away.
    void SetUp() override { window.rect = {1000, 800, 300, 280}; }
    // The feed gets the address of the fixture's window and a callback that captures the fixture,
    // so it must not outlive the test. Changing window.rect later is seen through that pointer.
    std::unique_ptr<CursorFeed> make(LaunchOptions::Feed kind) {
        auto feed = std::make_unique<CursorFeed>(kind, desktop);
        feed->window = &window;
        feed->onSample = [this](WorldPoint p, double) { samples.push_back(p); };
        return feed;
    }
};

TEST_F(Feed, APointerRestingOnAPetAsleepWithNobodyThereIsReadAtTheHeartbeat) {
    for (auto kind : {LaunchOptions::Feed::mix, LaunchOptions::Feed::f2}) {
        auto feed = make(kind);
        desktop.pointer = {1100, 900};
        feed->setState(PetState::active);
        desktop.advance(0.5);
        feed->setState(PetState::asleepIdle);
        EXPECT_EQ(feed->rate(), Rate::every(CursorFeedPolicy::heartbeat));
        // Counted from here, so that reads made while the pet was still active stay out of the
        // sum; the heartbeat gives about 10 in one second.
        const auto reads = feed->counts().reads;
        desktop.advance(1);
        EXPECT_NEAR(double(feed->counts().reads - reads), 10, 1);
        // The first read that finds it gone stops the feed; a hidden pet is never read.
        desktop.pointer = {10, 10};
        // At about ten reads a second, 0.15 s is long enough for one heartbeat read to find the
        // pointer gone.
        desktop.advance(0.15);
        EXPECT_EQ(feed->rate(), Rate::stopped());
        desktop.pointer = {1100, 900};
        feed->setState(PetState::hidden);
        EXPECT_EQ(feed->rate(), Rate::stopped());
    }
}

TEST_F(Feed, HiddenOrAsleepWithNobodyThereReadsNothing) {
    for (auto kind : {LaunchOptions::Feed::mix, LaunchOptions::Feed::f2})
        for (auto state : {PetState::hidden, PetState::asleepIdle}) {
            auto feed = make(kind);
            feed->setState(state);
            EXPECT_TRUE(feed->stopped());
            EXPECT_EQ(feed->rate(), Rate::stopped());
            EXPECT_FALSE(feed->linked() || feed->timed());
            // Asleep, only a watch for the user's return is kept; it reads nothing by itself.
            EXPECT_EQ(feed->monitoring(), state == PetState::asleepIdle);
            desktop.advance(5);
            EXPECT_EQ(feed->counts().reads, 0);
        }
}

TEST_F(Feed, APointerMovedWhileThePetSleepsAloneIsReadAtOnce) {
    for (auto kind : {LaunchOptions::Feed::mix, LaunchOptions::Feed::f2}) {
        auto feed = make(kind);
        // The list belongs to the fixture, so points from the first feed kind would otherwise
        // satisfy the check for the second.
        samples.clear();
        desktop.pointer = {10, 10};
        feed->setState(PetState::asleepIdle);
        ASSERT_TRUE(feed->monitoring());
        desktop.pointer = {1100, 900};
        // The pointer is set before the move is announced, because the feed reads its position
        // during this call. No time is advanced, so the sample cannot come from a timer.
        desktop.moved();
        ASSERT_FALSE(samples.empty());
        EXPECT_EQ(samples.back(), (WorldPoint{1100, 900}));
        // Resting on the pet now, it is read at the heartbeat.
        EXPECT_EQ(feed->rate(), Rate::every(CursorFeedPolicy::heartbeat));
    }
}

TEST_F(Feed, ThePetsWindowComingNearADormantPointerWakesTheFeed) {
    auto feed = make(LaunchOptions::Feed::mix);
    desktop.pointer = {10, 10};
    feed->setState(PetState::idle);
    // Resting away from the pet for 1.6 s is enough for a mix feed to go dormant.
    desktop.advance(1.6);
    ASSERT_TRUE(feed->dormant());
    // Moving elsewhere far from the pointer changes nothing.
    window.rect = {1200, 800, 300, 280};
    feed->windowMoved();
    EXPECT_TRUE(feed->dormant());
    // The window now covers x 0 to 300 and y 0 to 280, so it lies under the resting pointer
    // although the pointer itself did not move.
    window.rect = {0, 0, 300, 280};
    feed->windowMoved();
    EXPECT_FALSE(feed->dormant());
    EXPECT_EQ(feed->rate(), Rate::display());
    samples.clear();
    // Long enough for a read at the display rate, but too short for the quarter-second rate used
    // far away.
    desktop.advance(0.05);
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back(), (WorldPoint{10, 10}));
}

TEST_F(Feed, FarFromThePetItReadsFourTimesASecond) {
    auto feed = make(LaunchOptions::Feed::f2);
    desktop.pointer = {10, 10};
    feed->setState(PetState::idle);
    EXPECT_EQ(feed->rate(), Rate::every(0.25));
    const auto reads = feed->counts().reads;
    desktop.advance(10);
    // A read each 0.25 s makes 40 in ten seconds, and the tolerance of 0.2 a second allows two
    // more or fewer.
    EXPECT_NEAR(double(feed->counts().reads - reads) / 10, 4, 0.2);
    EXPECT_FALSE(feed->monitoring());
}

TEST_F(Feed, NearThePetItReadsEveryFrameUpToItsCap) {
    auto feed = make(LaunchOptions::Feed::f2);
    desktop.pointer = {1100, 900};
    feed->setState(PetState::idle);
    EXPECT_EQ(feed->rate(), Rate::display());
    EXPECT_TRUE(feed->linked());
    const auto reads = feed->counts().reads;
    desktop.advance(10);
    const double perSecond = double(feed->counts().reads - reads) / 10;
    // Ticks come about 60 times a second, but some pass without a read: between 280 and 455 reads
    // are accepted for the ten seconds.
    EXPECT_LE(perSecond, 45.5);
    EXPECT_GE(perSecond, 28);
    EXPECT_NEAR(double(feed->counts().linkTicks) / 10, 60, 1);
}

TEST_F(Feed, HoldingAButtonLetsEveryFrameThrough) {
    auto feed = make(LaunchOptions::Feed::f2);
    desktop.pointer = {1100, 900};
    // A held button lifts the cap, so at least 110 reads must come out of the roughly 120 frames
    // in two seconds.
    desktop.buttons = 1;
    feed->setState(PetState::active);
    const auto reads = feed->counts().reads;
    desktop.advance(2);
    EXPECT_GE(double(feed->counts().reads - reads) / 2, 55);
}

TEST_F(Feed, MixSleepsAfterTheCursorRestedAwayAndWakesOnceOnAMove) {
    auto feed = make(LaunchOptions::Feed::mix);
    desktop.pointer = {10, 10};
    feed->setState(PetState::idle);
    desktop.advance(1.6);
    EXPECT_TRUE(feed->dormant());
    EXPECT_FALSE(feed->timed());
    EXPECT_TRUE(feed->monitoring());
    const auto reads = feed->counts().reads;
    desktop.advance(30);
    // Thirty seconds without a move add no read at all, since the timer is gone and only the watch
    // is left.
    EXPECT_EQ(feed->counts().reads, reads);
    desktop.pointer = {20, 20};
    desktop.moved();
    EXPECT_EQ(feed->counts().wakes, 1);
    EXPECT_FALSE(feed->dormant());
    // Watch and timer take turns: waking drops the watch and brings the timer back, and the move
    // itself is sampled at once.
    EXPECT_FALSE(feed->monitoring());
    EXPECT_TRUE(feed->timed());
    EXPECT_EQ(samples.back(), (WorldPoint{20, 20}));
}

TEST_F(Feed, WithoutAWatchOnThePointerMixNeverSleeps) {
    // Without a watch no move could wake a dormant feed, so it keeps its timer; 5 s at four reads
    // a second make about 20.
    desktop.canWatch = false;
    auto feed = make(LaunchOptions::Feed::mix);
    desktop.pointer = {10, 10};
    feed->setState(PetState::idle);
    desktop.advance(5);
    EXPECT_FALSE(feed->dormant());
    EXPECT_TRUE(feed->timed());
    EXPECT_GE(feed->counts().reads, 18);
}

TEST_F(Feed, WithABallShownItNeverSleeps) {
    auto feed = make(LaunchOptions::Feed::mix);
    feed->ballFrame = [] { return std::optional<WorldRect>(WorldRect{0, 0, 24, 24}); };
    // The pointer is over neither the ball, which ends at x 24, nor the pet, so it is the mere
    // presence of a ball that keeps the feed awake past the usual 1.6 s.
    desktop.pointer = {500, 10};
    feed->setState(PetState::idle);
    desktop.advance(5);
    EXPECT_FALSE(feed->dormant());
    EXPECT_FALSE(feed->monitoring());
}

TEST_F(Feed, TheSameRateTwiceKeepsTheRunningTimer) {
    auto feed = make(LaunchOptions::Feed::f2);
    desktop.pointer = {10, 10};
    feed->setState(PetState::idle);
    // Comparing the address shows that the running timer was not replaced, which would have
    // restarted its interval; the count of one shows that no second timer was added beside it.
    const auto* timer = desktop.timers.live.back();
    feed->setTick(Rate::every(0.25));
    EXPECT_EQ(desktop.timers.live.back(), timer);
    EXPECT_EQ(desktop.timers.live.size(), 1u);
}

// The controller's part: samples become cursor texts only while the stage is ready; far away the
// pointer is read four times a second and nothing is sent while it rests.
TEST(FeedOfThePet, ARestingPointerAwayFromThePetSendsNothing) {
    test::TempFolder folder;
    FakeDesktop desktop;
    test::FakeMaker maker;
    desktop.folder = folder.path;
    LaunchOptions options;
    options.feed = LaunchOptions::Feed::f2;
    // Declared after the desktop and the maker, so the controller is destroyed before the fakes it
    // was built with.
    const auto petOwner = PetProbe::make(options, 1, true, desktop, maker);
    PetController& pet = *petOwner;
    pet.start([](bool) {});
    // The stage has to count as ready, or the zero below would prove nothing about a resting
    // pointer.
    PetProbe(pet).received({StageMessage::Hello{1, "r1"}});
    PetProbe(pet).received({StageReady{}});
    desktop.advance(5);
    EXPECT_EQ(PetProbe(pet).counts().cursorSent, 0);
    EXPECT_GE(PetProbe(pet).feed().counts().reads, 18);
}

} // namespace
} // namespace pelorix
