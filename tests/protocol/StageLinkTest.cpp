/*
 * Exercises the link that holds the pet window's placement, numbers the pointer samples and keeps
 * the click lease, with times passed in as plain numbers. A session runs in a fixed order: hello
 * returns the opening texts, readied is accepted after it, and then cursor hands out numbered
 * samples that hit answers by number. A new hello drops the samples still waiting but does not
 * restart the numbers. The geometry tests follow the same placement through wishes, growth and
 * changed displays, where the feet and the window size decide the rectangle.
 */
#include "protocol/StageLink.h"

#include "Displays.h"

#include "protocol/ShellText.h"

#include <cmath>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Mode = RunMode;

using pelorix::testing::laptop;
// Stands directly to the right of the 1440 wide laptop. Its visible part is 40 shorter than its
// frame, so a test can tell which of the two the feet stand on.
WorldDisplay beside() {
    return {2, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1040}, 1, DisplayClock::none};
}

StageReady readyMessage() {
    return {120, {192, 200}, {10, 10}, {{"head", 192, 100, 30}}};
}

// The order matters: readied is ignored until hello has been called.
StageLink readyLink(double height = 224) {
    StageLink link(Mode::show, false, height, {laptop()});
    (void)link.hello(0);
    link.readied(readyMessage());
    return link;
}

TEST(StageLink, WindowSizesFollowThePetHeight) {
    EXPECT_EQ(StageLink::window(224), (StageLink::Window{384, 320, 192, 294}));
    // Sizes scale from 384 by 320 at height 224 and are rounded: 384 * 40 / 224 = 68.6 becomes 69,
    // and 320 * 40 / 224 = 57.1 becomes 57. The anchor's x is half the rounded width, 34.5.
    EXPECT_EQ(StageLink::window(40), (StageLink::Window{69, 57, 34.5, 52}));
    EXPECT_EQ(StageLink::largest(224), (StageLink::Size{1600, 400}));
    // Without a display, the column takes its height from the largest normal window, 400; with
    // one, it is as tall as the display.
    EXPECT_EQ(StageLink::column(224, std::nullopt), (StageLink::Size{384, 400}));
    EXPECT_EQ(StageLink::column(224, laptop()), (StageLink::Size{384, 900}));
    WorldDisplay narrow = laptop();
    // A display narrower than the column limits the column's width.
    narrow.frame.w = 300;
    EXPECT_EQ(StageLink::column(224, narrow), (StageLink::Size{300, 900}));
    EXPECT_EQ(StageLink::room(224, std::nullopt), (StageLink::Size{1600, 400}));
    EXPECT_EQ(StageLink::room(224, laptop()), (StageLink::Size{1440, 900}));
}

TEST(StageLink, FirstPlacementStandsAtHome) {
    const StageLink link(Mode::show, false, 224, {laptop()});
    EXPECT_EQ(link.placement().feetX, 1224);
    EXPECT_EQ(link.placement().feetY, 900);
    EXPECT_EQ(link.placement().facing, -1);
    // The anchor (192, 294) would put the bottom edge at 900 - 294 + 320 = 926, below the display,
    // so the window sits 26 higher at y 580. The feet are then 320 down in the window instead of
    // 294. On the right, 1032 + 384 = 1416 leaves a gap of 24.
    EXPECT_EQ(link.placement().rect, (WorldRect{1032, 580, 384, 320}));
    EXPECT_EQ(link.placement().scale, 2);
    EXPECT_FALSE(link.started());
    EXPECT_FALSE(link.ready());
    EXPECT_EQ(link.character, "fox");
}

TEST(StageLink, HeightIsBoundedAndNoDisplaysStillGiveAPlacement) {
    EXPECT_EQ(StageLink(Mode::show, false, 20, {laptop()}).petHeight(), 40);
    // A height of 900 is cut to 600, which gives 384 * 600 / 224 = 1028.6, rounded to 1029. The
    // lower limit is 40, and NaN ends there too.
    EXPECT_EQ(StageLink(Mode::show, false, 900, {laptop()}).placement().rect.w, 1029);
    EXPECT_EQ(StageLink(Mode::show, false, 900, {laptop()}).placement().rect.h, 857);
    EXPECT_EQ(StageLink(Mode::show, false, std::nan(""), {laptop()}).petHeight(), 40);
    const StageLink none(Mode::show, false, 224, {});
    // With no display to stand on, the window lies at the origin with the feet at its anchor.
    EXPECT_EQ(none.placement(), (WorldPlacement{{0, 0, 384, 320}, 192, 294, -1, 2}));
}

TEST(StageLink, HelloAnswersInitWorldPlacedAndClearsRefusedKeeps) {
    StageLink link(Mode::hidden, true, 224, {laptop()});
    link.character = "cat.2";
    // Makes the link refuse keeps until the next hello, because the running stage may still post
    // values from before they were forgotten.
    link.forgetKept();
    EXPECT_TRUE(link.refusesKeeps());
    const auto texts = link.hello(3);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0],
              R"({"t":"init","v":1,"mode":"hidden","debug":true,"petHeight":224,"character":"cat.2",)"
              R"("x":1224,"y":900,"facing":-1})");
    EXPECT_EQ(texts[1], R"({"t":"world","displays":[{"id":1,"x":0,"y":0,"w":1440,"h":900,"vx":0,"vy":25,)"
                        R"("vw":1440,"vh":875,"scale":2,"clock":"right"}]})");
    EXPECT_EQ(texts[2], R"({"t":"placed","x":1032,"y":580,"w":384,"h":320,"scale":2})");
    EXPECT_TRUE(link.started());
    EXPECT_FALSE(link.refusesKeeps());
    // A name with spaces does not go into the init text; "fox" is sent in its place.
    link.character = "not a name";
    EXPECT_NE(link.hello(4)[0].find(R"("character":"fox")"), std::string::npos);
}

TEST(StageLink, ReadyOnlyCountsAfterAHello) {
    StageInbox inbox;
    StageLink link(Mode::show, false, 224, {laptop()});
    link.loading(0, inbox);
    // Too early: no hello has come since the load, so this must not count as the new page being
    // ready.
    link.readied(readyMessage());
    EXPECT_FALSE(link.ready());
    EXPECT_TRUE(link.loadingSince()); // the watch on the load goes on
    (void)link.hello(1);
    link.readied(readyMessage());
    EXPECT_EQ(link.ready(), readyMessage());
    EXPECT_FALSE(link.loadingSince());
}

TEST(StageLink, LoadingTurnsOverdueAfterTenSeconds) {
    StageInbox inbox;
    StageLink link(Mode::show, false, 224, {laptop()});
    // No load has begun, so even a very late time is not overdue.
    EXPECT_FALSE(link.overdue(1e6));
    link.loading(100, inbox);
    EXPECT_FALSE(link.overdue(109.9));
    // The limit itself counts: 100 + 10 = 110 is already overdue.
    EXPECT_TRUE(link.overdue(110));
    (void)link.hello(101);
    link.readied(readyMessage());
    EXPECT_FALSE(link.overdue(110));
}

TEST(StageLink, CursorBeforeReadyTakesNoNumberButOutsideStillEndsTheLease) {
    StageLink link(Mode::show, false, 224, {laptop()});
    EXPECT_FALSE(link.cursor(10, 10, 0, 0));
    EXPECT_EQ(link.seq(), 0u);
    // x -1 lies outside the window. The lease floor moves to one past the last number handed out,
    // here 0 + 1, although no sample was sent.
    EXPECT_FALSE(link.cursor(-1, 10, 0, 0));
    EXPECT_EQ(link.lease().minSeq, 1u);
}

TEST(StageLink, CursorTextsAreNumberedFromOne) {
    StageLink link = readyLink();
    // The last argument is the time written into the text as "at"; the one before it does not
    // appear there.
    EXPECT_EQ(link.cursor(192, 200, 10, 12), R"({"t":"cursor","x":192,"y":200,"seq":1,"at":12.0})");
    EXPECT_EQ(link.cursor(5.5, 7.25, 10.1, 12.1), R"({"t":"cursor","x":5.5,"y":7.25,"seq":2,"at":12.1})");
    EXPECT_EQ(link.waiting(), 2u);
}

TEST(StageLink, HitOnTheBodyOpensTheLeaseFromTheSampleTime) {
    StageLink link = readyLink();
    ASSERT_TRUE(link.cursor(192, 200, 10.0, 10.0)); // inside the body box
    EXPECT_EQ(link.hit(true, 1), (StageLink::Answer{true, 10.0}));
    // The lease lasts 0.25 s from the sample's time and not from the answer's, so a slow answer
    // does not lengthen it. The end point no longer belongs to it.
    EXPECT_TRUE(link.lease().isTaking(10.249));
    EXPECT_FALSE(link.lease().isTaking(10.25));
}

TEST(StageLink, HitInsideTheWindowButOffTheBodyClosesTheLease) {
    StageLink link = readyLink();
    // The body box is (0, 26, 384, 320) in the window: the window's top rows lie above it.
    EXPECT_EQ(link.bodyBox(), (WorldRect{0, 26, 384, 320}));
    ASSERT_TRUE(link.cursor(192, 200, 10.0, 10.0));
    ASSERT_TRUE(link.hit(true, 1).applied);
    ASSERT_TRUE(link.cursor(192, 10, 10.1, 10.1));
    // The answer is fresh and counts as applied, but y 10 is above the box's top at 26. The page's
    // "on" is not enough by itself, and the earlier lease ends at once.
    EXPECT_EQ(link.hit(true, 2), (StageLink::Answer{true, 10.1}));
    EXPECT_FALSE(link.lease().isTaking(10.1));
}

TEST(StageLink, OutOfOrderDuplicateAndUnknownAnswersAreStale) {
    StageLink link = readyLink();
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(link.cursor(192, 200, i, i));
    // An answer also retires the samples before it. That makes 5 stale afterwards, and it is why
    // nothing is waiting at the end although 1 to 6 were not answered.
    EXPECT_TRUE(link.hit(true, 7).applied);
    EXPECT_EQ(link.hit(true, 5), (StageLink::Answer{false, 0}));
    EXPECT_EQ(link.hit(true, 7), (StageLink::Answer{false, 0}));
    EXPECT_EQ(link.hit(true, 99), (StageLink::Answer{false, 0})); // never sent
    EXPECT_EQ(link.staleAnswers(), 3);
    EXPECT_TRUE(link.hit(false, 8).applied);
    EXPECT_EQ(link.waiting(), 0u);
}

TEST(StageLink, WaitingSamplesOlderThanTheLeaseFloorAreCountedStale) {
    StageLink link = readyLink();
    ASSERT_TRUE(link.cursor(192, 200, 1, 1));
    ASSERT_TRUE(link.cursor(192, 200, 2, 2));
    link.leave(); // the floor moves past both samples
    // The sample was still waiting, so its time comes back even though the floor refuses it. An
    // answer whose sample is not known gives time 0 instead.
    EXPECT_EQ(link.hit(true, 2), (StageLink::Answer{false, 2}));
    EXPECT_EQ(link.staleAnswers(), 1);
    EXPECT_FALSE(link.isWaiting(1));
}

TEST(StageLink, UnansweredSamplesArePrunedToTheNewest) {
    StageLink link = readyLink();
    // The 257th sample goes past the limit of 256 and cuts the list to the newest 128, numbers 130
    // to 257. Pruning in blocks lets the list grow again before the next cut.
    for (int i = 1; i <= 257; ++i)
        ASSERT_TRUE(link.cursor(192, 200, i, i));
    EXPECT_EQ(link.waiting(), 128u);
    EXPECT_FALSE(link.isWaiting(129));
    EXPECT_TRUE(link.isWaiting(130));
    EXPECT_TRUE(link.isWaiting(257));
    EXPECT_FALSE(link.hit(true, 1).applied);
    EXPECT_TRUE(link.hit(true, 200).applied);
    // Thousands more without answers stay bounded.
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(link.cursor(192, 200, i, i));
    EXPECT_LE(link.waiting(), 256u);
}

TEST(StageLink, AnswersFromBeforeAHelloAreRefused) {
    StageLink link = readyLink();
    ASSERT_TRUE(link.cursor(192, 200, 1, 1));
    (void)link.hello(2);
    link.readied(readyMessage());
    // hello forgot the waiting sample, so the old page's answer cannot open a lease in the new
    // session.
    EXPECT_FALSE(link.hit(true, 1).applied);
    EXPECT_FALSE(link.lease().isTaking(1.1));
    ASSERT_TRUE(link.cursor(192, 200, 3, 3));
    EXPECT_EQ(link.seq(), 2u); // numbers are never used twice
}

TEST(StageLink, PressHeldInsideTheLeaseEndsWithTheSession) {
    StageLink link = readyLink();
    ASSERT_TRUE(link.cursor(192, 200, 1, 1));
    ASSERT_TRUE(link.hit(true, 1).applied);
    link.press(1.1);
    // The press came at 1.1, inside the lease that ends at 1.25, so the lease is held past its
    // normal end until the release.
    EXPECT_TRUE(link.lease().isTaking(5));
    link.leave(); // leaving keeps a held press (a drag may leave the window)
    EXPECT_TRUE(link.lease().isTaking(5));
    link.release();
    EXPECT_FALSE(link.lease().isTaking(5));
    ASSERT_TRUE(link.cursor(192, 200, 6, 6));
    ASSERT_TRUE(link.hit(true, 2).applied);
    link.press(6.1);
    (void)link.lost(7);
    EXPECT_FALSE(link.lease().isTaking(7));
}

TEST(StageLink, TallWishesBecomeColumnsOrRooms) {
    struct Case {
        double w, h;
        WorldRect rect;
    };
    // Feet at (700, 900) of the laptop, anchor at the window's bottom middle.
    const Case cases[] = {
        {384, 1000, {508, 0, 384, 900}},   // a column, the frame's height
        {384.5, 1000, {508, 0, 384, 900}}, // still a column, no wider than the pet
        {500, 1000, {450, 0, 500, 900}},   // a room
        {3000, 1000, {0, 0, 1440, 900}},   // a room as wide as the display
        {2000, 300, {0, 600, 1440, 300}},  // not tall: the display's width bounds it
        {384, 400, {508, 500, 384, 400}},  // the largest normal window is not tall
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        // A new link for each case, because a granted wish changes the placement the next one
        // would start from.
        StageLink link = readyLink();
        const auto moved = link.want({700, 900, c.w / 2, c.h, c.w, c.h, 1});
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->placement.rect.w, c.rect.w);
        EXPECT_EQ(moved->placement.rect.h, c.rect.h);
        EXPECT_EQ(link.placement(), moved->placement);
        EXPECT_EQ(moved->text, ShellText::placed(moved->placement));
    }
}

TEST(StageLink, WantWithoutDisplaysChangesNothing) {
    StageLink link(Mode::show, false, 224, {});
    const WorldPlacement before = link.placement();
    // Without displays there is nowhere to place the window, so no text is due either.
    EXPECT_FALSE(link.want({10, 10, 5, 5, 100, 100, 1}));
    EXPECT_EQ(link.placement(), before);
}

TEST(StageLink, GrowingInPlaceKeepsTheLargestHeightUntilTheStageIsBack) {
    StageLink link = readyLink();
    EXPECT_EQ(link.grow(300), R"({"t":"size","petHeight":300})");
    EXPECT_EQ(link.spanHeight(), 300);
    EXPECT_EQ(link.grow(250), R"({"t":"size","petHeight":250})");
    // Going back to 250 does not lower the span, since the stage may still be drawing at 300.
    EXPECT_EQ(link.spanHeight(), 300);
    EXPECT_EQ(link.petHeight(), 250);
    // While growing, the body box follows the larger height.
    EXPECT_EQ(link.bodyBox().w, 514);
    // The normal window at height 250 is 320 * 250 / 224 = 357.1 high, rounded to 357. A wish for
    // 358 is still larger and keeps the span; 357 fits and ends it.
    ASSERT_TRUE(link.want({700, 900, 200, 350, 400, 358, 1}));
    EXPECT_EQ(link.spanHeight(), 300);
    ASSERT_TRUE(link.want({700, 900, 200, 350, 400, 357, 1}));
    EXPECT_FALSE(link.spanHeight());
}

TEST(StageLink, GrowIsAbsentBeforeReadyOrWithoutChange) {
    StageLink link(Mode::show, false, 224, {laptop()});
    EXPECT_FALSE(link.grow(300));
    link = readyLink();
    EXPECT_FALSE(link.grow(224));
    EXPECT_FALSE(link.grow(std::nan("")));
    // The height is limited before the text is made, so the stage is told the 600 that the link
    // keeps and not the 1000 asked for.
    EXPECT_EQ(link.grow(1000), R"({"t":"size","petHeight":600})");
    EXPECT_EQ(link.petHeight(), 600);
}

TEST(StageLink, ResizeReplacesTheWindowAroundTheFeet) {
    StageLink link = readyLink();
    (void)link.grow(300);
    // Unlike grow, this places the window again at once and drops the span. 112 is half of 224, so
    // the window halves to 192 by 160 while the feet stay where they were.
    link.resize(112);
    EXPECT_FALSE(link.spanHeight());
    EXPECT_EQ(link.petHeight(), 112);
    EXPECT_EQ(link.placement().rect.w, 192);
    EXPECT_EQ(link.placement().rect.h, 160);
    EXPECT_EQ(link.placement().feetX, 1224);
    StageLink none(Mode::show, false, 224, {});
    const WorldPlacement before = none.placement();
    none.resize(300);
    // The height is taken over even when there is no display to place the window on.
    EXPECT_EQ(none.petHeight(), 300);
    EXPECT_EQ(none.placement(), before);
}

TEST(StageLink, NewDisplaysMoveTheWindowAndAreToldOnlyOnceStarted) {
    StageLink link(Mode::show, false, 224, {laptop()});
    const WorldPlacement before = link.placement();
    // An empty list is ignored, so a moment without displays does not lose the placement.
    EXPECT_TRUE(link.world({}).empty());
    EXPECT_EQ(link.placement(), before);
    // Only the other display is left: the feet move onto it.
    EXPECT_TRUE(link.world({beside()}).empty());
    // The old x of 1224 lies left of this display, so the feet go to the nearest place that keeps
    // half a window, 192, inside its edge.
    EXPECT_EQ(link.placement().feetX, 1440 + 192);
    EXPECT_EQ(link.placement().feetY, 1040);
    EXPECT_EQ(link.placement().scale, 1);
    (void)link.hello(0);
    const auto texts = link.world({laptop(), beside()});
    ASSERT_EQ(texts.size(), 2u);
    // rfind with position 0 tests just the beginning of the text.
    EXPECT_EQ(texts[0].rfind(R"({"t":"world","displays":[{"id":1,)", 0), 0u);
    EXPECT_EQ(texts[1], ShellText::placed(link.placement()));
}

TEST(StageLink, KeepsTheSameCleanedDisplaysItTellsTheStage) {
    WorldDisplay broken = laptop();
    broken.id = 7;
    // A width that is not a number makes the display unusable, so it is dropped. The tiny one
    // below has finite values, so it is kept and brought into range.
    broken.visible.w = std::nan("");
    WorldDisplay tiny = beside();
    tiny.frame.w = 0;
    tiny.visible.w = -5;
    tiny.scale = 9;
    const std::vector<WorldDisplay> given = {broken, tiny, laptop()};
    const std::vector<WorldDisplay> clean = World::cleaned(given);
    ASSERT_EQ(clean.size(), 2u);
    EXPECT_EQ(clean[0].id, 2u);
    EXPECT_EQ(clean[0].frame.w, World::sizeMin);
    EXPECT_EQ(clean[0].visible.w, World::sizeMin);
    EXPECT_EQ(clean[0].scale, World::scaleMax);
    // A sound display passes unchanged, and the order of the remaining ones is kept.
    EXPECT_EQ(clean[1], laptop());

    StageLink made(Mode::show, false, 224, given);
    EXPECT_EQ(made.displays(), clean);
    (void)made.hello(0);
    const auto texts = made.world(given);
    EXPECT_EQ(made.displays(), clean);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], ShellText::world(clean));
    // A list with no usable display keeps the displays the link has.
    EXPECT_TRUE(made.world({broken}).empty());
    EXPECT_EQ(made.displays(), clean);
}

TEST(StageLink, KeepsAtMostSixteenDisplays) {
    std::vector<WorldDisplay> many;
    for (std::uint32_t i = 0; i < 20; ++i) {
        WorldDisplay d = beside();
        d.id = i;
        many.push_back(d);
    }
    const StageLink link(Mode::show, false, 224, many);
    ASSERT_EQ(link.displays().size(), World::maxDisplays);
    // Of the twenty, the first sixteen stay, with ids 0 to 15.
    EXPECT_EQ(link.displays().back().id, 15u);
}

TEST(StageLink, CallStandsThePetUnderThePointFacingTheMiddle) {
    StageLink link(Mode::show, false, 224, {laptop(), beside()});
    link.call(2000, 300);
    // The point's y of 300 chooses the display but not the height: the feet go down to the bottom
    // of the visible part, 1040. The middle is at 1440 + 960 = 2400, so a pet at 2000 faces right,
    // 1.
    EXPECT_EQ(link.placement().feetX, 2000);
    EXPECT_EQ(link.placement().feetY, 1040);
    EXPECT_EQ(link.placement().facing, 1);
    link.call(50, 300); // near the left edge: kept half a window in
    EXPECT_EQ(link.placement().feetX, 192);
    EXPECT_EQ(link.placement().feetY, 900);
    EXPECT_EQ(link.placement().facing, 1);
    link.call(1430, 300);
    EXPECT_EQ(link.placement().feetX, 1440 - 192);
    // 1248 is right of the laptop's middle at 720, so the pet turns left.
    EXPECT_EQ(link.placement().facing, -1);
    StageLink none(Mode::show, false, 224, {});
    const WorldPlacement before = none.placement();
    none.call(10, 10);
    EXPECT_EQ(none.placement(), before);
}

TEST(StageLink, BodyBoxWidensForThePartner) {
    StageLink link(Mode::show, false, 224, {laptop()});
    link.partnerShown = true;
    // The box gains one window width on both sides: it starts at -384 and is 3 * 384 = 1152 wide.
    // The height does not change.
    EXPECT_EQ(link.bodyBox(), (WorldRect{-384, 26, 1152, 320}));
}

TEST(StageLink, LossesReloadThenPauseUntilARestart) {
    StageLink link = readyLink();
    EXPECT_EQ(link.lost(0), StageRecovery::Action::reload);
    EXPECT_FALSE(link.started());
    EXPECT_FALSE(link.ready());
    EXPECT_EQ(link.lost(10), StageRecovery::Action::reload);
    // The third loss within these 20 seconds pauses instead of reloading, which stops an endless
    // loop of reloads. restart clears the record, so the next loss reloads again.
    EXPECT_EQ(link.lost(20), StageRecovery::Action::pause);
    EXPECT_TRUE(link.recovery().paused);
    link.restart();
    EXPECT_EQ(link.recovery(), StageRecovery{});
    EXPECT_EQ(link.lost(30), StageRecovery::Action::reload);
}

TEST(StageLink, LostAndRestartEndTheLoadWatch) {
    StageInbox inbox;
    StageLink link(Mode::show, false, 224, {laptop()});
    link.loading(0, inbox);
    (void)link.lost(1);
    // A lost stage has no load in progress; with the watch left on, this would be overdue and
    // count as a second loss.
    EXPECT_FALSE(link.overdue(100));
    link.loading(2, inbox);
    link.restart();
    EXPECT_FALSE(link.loadingSince());
}

TEST(StageFallback, OnlyANativeStageShownFallsBack) {
    using Stage = StageKind;
    EXPECT_TRUE(StageFallback::toWeb(Stage::native, Mode::show));
    EXPECT_TRUE(StageFallback::toWeb(Stage::brain, Mode::show));
    EXPECT_FALSE(StageFallback::toWeb(Stage::web, Mode::show));
    for (Mode m : {Mode::hidden, Mode::measure})
        for (Stage s : {Stage::web, Stage::native, Stage::brain})
            EXPECT_FALSE(StageFallback::toWeb(s, m));
    EXPECT_TRUE(StageFallback::startFailed("start"));
    EXPECT_FALSE(StageFallback::startFailed("Start"));
    EXPECT_FALSE(StageFallback::startFailed("frame"));
}

TEST(StagePage, RectIsTheNearestDisplaysFrame) {
    const WorldDisplay list[] = {laptop(), beside()};
    EXPECT_EQ(StagePage::rect({1500, 10, 400, 300}, list), beside().frame);
    EXPECT_EQ(StagePage::rect({1200, 10, 200, 300}, list), laptop().frame);
    const WorldRect alone{1, 2, 3, 4};
    // With no displays to choose from, the window's own rectangle comes back.
    EXPECT_EQ(StagePage::rect(alone, {}), alone);
    // The offset is the difference of the two corners, 110 - 100 and 220 - 200; the sizes play no
    // part.
    EXPECT_EQ(StagePage::offset({110, 220, 5, 5}, {100, 200, 9, 9}), (WorldPoint{10, 20}));
}

} // namespace
} // namespace pelorix
