/*
 * Feeds hand-made cursor traces to the gesture recognizer and compares the events that come out,
 * using the thresholds of the shared fixture table. Each trace goes through press, push and
 * release in time order, and the recognizer carries its history, holds, armed swipes and cooldowns
 * from one sample to the next. Where no event is expected, the counters from inspect tell which
 * test turned the trace down. The numbers in the traces are tuned to the fixture, so a changed
 * threshold there can break tests here.
 */
#include "GestureFixture.h"
#include "life/GestureRecognizer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace pelorix::Brain::Gestures;
using lifetest::at;

namespace {

// Pairs one recognizer with the events it has given so far. A call yields at most one event, and
// events are appended in the order they came, so tests can compare the whole list and catch extra
// events as well as missing ones.
struct Trace {
    Recognizer rec{lifetest::gesturesTable()};
    std::vector<Event> events;

    explicit Trace(Table table = lifetest::gesturesTable()) : rec(std::move(table)) {}

    void push(const Sample& s) {
        if (auto e = rec.push(s)) events.push_back(*e);
    }
    void press(const Sample& s) {
        if (auto e = rec.press(s)) events.push_back(*e);
    }
    void release(const Sample& s) {
        if (auto e = rec.release(s)) events.push_back(*e);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back(e.name);
        return out;
    }
};

// Sets all three distances at once: one left out is cleared, even if the sample already had it.
Sample with(Sample s, std::optional<double> head, std::optional<double> mouth = std::nullopt,
            std::optional<double> face = std::nullopt) {
    s.head = head;
    s.mouth = mouth;
    s.face = face;
    return s;
}

// A fast run along x from `from` to `to` at `speed` points per second, one sample every 10 ms,
// in `zone` from `enterAt` on and over "none" before it.
void run(Trace& trace, double t0, double from, double to, double speed, double enterAt, const char* zone,
         double y = 0, std::optional<double> face = std::nullopt) {
    // The sign carries the direction. At 1200 points per second a step is 12 points, so a run from
    // 0 to 96 has 9 samples, the last at t0 + 0.08 s.
    const double step = speed * 0.01 * (to > from ? 1 : -1);
    int i = 0;
    for (double x = from; to > from ? x <= to : x >= to; x += step, ++i) {
        // The zone changes at the first sample at or past enterAt: with 80 and steps of 12 that is
        // x 84, so two samples lie in the zone.
        const bool inside = to > from ? x >= enterAt : x <= enterAt;
        trace.push(with(at(t0 + i * 0.01, x, y, inside ? zone : "none"), std::nullopt, std::nullopt, face));
    }
}

} // namespace

TEST(GestureRecognizer, APressOnNothingHoldsNothing) {
    Trace trace;
    trace.press(at(0, 10, 10, "none"));
    EXPECT_FALSE(trace.rec.holding());
    trace.release(at(0.1, 10, 10, "none"));
    EXPECT_TRUE(trace.events.empty());
    // A press over no zone is not even counted as a press.
    EXPECT_EQ(trace.rec.inspect().presses, 0);
}

TEST(GestureRecognizer, PokeThenAPokeWhileCoolingDown) {
    Trace trace;
    trace.press(at(0, 100, 100, "head"));
    EXPECT_EQ(trace.rec.holding(), Holding::press);
    trace.release(at(0.1, 100, 100, "head"));
    ASSERT_EQ(trace.events, (std::vector<Event>{{"poke", "head", 0, {}, {}}}));
    trace.press(at(0.2, 100, 100, "head"));
    // This would be a poke by itself, but poke is not ready again until 0.6 s, so it is counted as
    // cooled instead of reported.
    trace.release(at(0.3, 102, 100, "head"));
    EXPECT_EQ(trace.events.size(), 1u);
    const Seen& seen = trace.rec.inspect();
    EXPECT_EQ(seen.cooled, 1);
    // The separate counters of other gestures must not move when a poke is held back.
    EXPECT_EQ(seen.cooledPet + seen.cooledTreat + seen.cooledKick, 0);
    // Held too long, or moved too far: no poke.
    trace.press(at(2, 100, 100, "head"));
    trace.release(at(2.5, 100, 100, "head"));
    trace.press(at(3, 100, 100, "head"));
    trace.release(at(3.1, 110, 100, "head"));
    EXPECT_EQ(trace.events.size(), 1u);
}

TEST(GestureRecognizer, ATailHoldPullsInTheSameSampleAndReleasesQuietly) {
    Trace trace;
    trace.press(at(0, 50, 50, "tail"));
    // One jump of 25 points both turns the press into a tail hold and reports the pull; side is -1
    // because the pull goes towards smaller x.
    trace.push(at(0.05, 25, 50, "tail"));
    ASSERT_EQ(trace.events, (std::vector<Event>{{"tailPull", "tail", -1, {}, {}}}));
    EXPECT_EQ(trace.rec.holding(), Holding::tail);
    trace.release(at(0.2, 25, 50, "tail"));
    // Letting go of the tail gives no event, neither a drop nor a poke.
    EXPECT_EQ(trace.events.size(), 1u);
    EXPECT_FALSE(trace.rec.holding());
}

TEST(GestureRecognizer, DragThenDropAfterStandingStill) {
    Trace trace;
    trace.press(at(0, 0, 0, "back"));
    // 4 points from the press is still too little for a drag; the 10 points of the next sample are
    // enough.
    trace.push(at(0.05, 4, 0, "back"));
    EXPECT_TRUE(trace.events.empty());
    trace.push(at(0.1, 10, 0, "back"));
    trace.push(at(0.15, 40, 0, "back"));
    // The cursor moved fast up to 0.15 s and then rests until the release at 0.5 s. The release
    // speed comes from recent samples only, so it is 0 and the drag ends in a drop, not a throw.
    trace.push(at(0.3, 40, 0, "back"));
    trace.push(at(0.45, 40, 0, "back"));
    trace.release(at(0.5, 40, 0, "back"));
    ASSERT_EQ(trace.events,
              (std::vector<Event>{{"drag", "back", 0, {}, {}}, {"drop", "back", 0, {}, {}}}));
    EXPECT_EQ(trace.rec.inspect().releaseSpeed, 0);
}

TEST(GestureRecognizer, AFastReleaseThrowsWithItsVelocity) {
    Trace trace;
    trace.press(at(0, 0, 0, "back"));
    for (int i = 1; i <= 20; ++i)
        trace.push(at(i * 0.01, -i * 10.0, i * 5.0, "back"));
    // The release continues the same line as the pushes: -10 and 5 points per 10 ms give -1000 and
    // 500 points per second.
    trace.release(at(0.21, -210, 105, "back"));
    ASSERT_EQ(trace.names(), (std::vector<std::string>{"drag", "throw"}));
    const Event& thrown = trace.events.back();
    EXPECT_EQ(thrown.side, -1);
    // Only safe to read because the names were asserted first; the velocity is optional and the
    // drag before it has none.
    EXPECT_NEAR(*thrown.vx, -1000, 1e-6);
    EXPECT_NEAR(*thrown.vy, 500, 1e-6);
}

TEST(GestureRecognizer, StrokingBackAndForthPets) {
    Trace trace;
    // 5 points every 50 ms between x 0 and 20: 100 points per second.
    auto x = [](int i) { const int k = i % 8; return 5.0 * (k <= 4 ? k : 8 - k); };
    for (int i = 0; i <= 12; ++i)
        trace.push(at(i * 0.05, x(i), 30, "back"));
    ASSERT_EQ(trace.events, (std::vector<Event>{{"pet", "back", 0, {}, {}}}));
    // Twelve steps of 50 ms make 0.6 s of stroking.
    EXPECT_NEAR(trace.rec.inspect().petSeconds, 0.6, 1e-9);
    // The next stroke starts afresh, and the cooldown holds the one after it.
    for (int i = 13; i <= 40; ++i)
        trace.push(at(i * 0.05, x(i), 30, "back"));
    EXPECT_EQ(trace.events.size(), 1u);
    EXPECT_GE(trace.rec.inspect().cooledPet, 1);
}

TEST(GestureRecognizer, APetAndATickleOfOneSampleReportThePetAndResetTheTickle) {
    // The table is changed so that one trace over the back meets both tests: tickle moves to that
    // zone with 2 reversals in a long window, and pet needs only 0.4 s.
    Table table = lifetest::gesturesTable();
    table.zones["tickle"] = {"back"};
    table.thresholds["tickle"]["minReversals"] = 2;
    table.thresholds["tickle"]["windowSeconds"] = 10;
    table.thresholds["pet"]["minSeconds"] = 0.4;
    Trace trace(table);
    auto x = [](int i) { const int k = i % 8; return 5.0 * (k <= 4 ? k : 8 - k); };
    // x goes up to 20 at sample 4 and is back at 0 at sample 8, so the turns are seen at samples 5
    // and 9. The second one completes the tickle in the last sample of this loop.
    for (int i = 0; i <= 9; ++i)
        trace.push(at(i * 0.05, x(i), 30, "back"));
    ASSERT_EQ(trace.events, (std::vector<Event>{{"pet", "back", 0, {}, {}}}));
    EXPECT_EQ(trace.rec.inspect().tickleReversals, 2);
    // The tickle builds up afresh: one more reversal is not enough.
    for (int i = 10; i <= 13; ++i)
        trace.push(at(i * 0.05, x(i), 30, "back"));
    EXPECT_EQ(trace.events.size(), 1u);
}

TEST(GestureRecognizer, ScratchTickleAndTease) {
    {
        Trace trace;
        // The same shake, 10 points every 20 ms, is a scratch on the neck and a tickle on the paw:
        // the zone tells them apart, not the motion.
        for (int i = 0; i <= 12; ++i)
            trace.push(at(i * 0.02, i % 2 ? 10 : 0, 0, "neck"));
        ASSERT_EQ(trace.names(), (std::vector<std::string>{"scratch"}));
    }
    {
        Trace trace;
        for (int i = 0; i <= 12; ++i)
            trace.push(at(i * 0.02, i % 2 ? 10 : 0, 0, "paw"));
        ASSERT_EQ(trace.events, (std::vector<Event>{{"tickle", "paw", 0, {}, {}}}));
    }
    {
        // Shaking over nothing close to the head teases; far from it, nothing.
        Trace near, far;
        // Both traces move alike and differ only in the distance to the head, 50 against 200.
        for (int i = 0; i <= 12; ++i) {
            near.push(with(at(i * 0.05, i % 2 ? 20 : 0, 0), 50));
            far.push(with(at(i * 0.05, i % 2 ? 20 : 0, 0), 200));
        }
        EXPECT_EQ(near.names(), (std::vector<std::string>{"tease"}));
        EXPECT_TRUE(far.events.empty());
    }
}

TEST(GestureRecognizer, StareAfterHoldingStillNearTheHead) {
    Trace trace;
    // A jitter of 3 points around one place still counts as holding still. The second trace has
    // the same times and head distance but drifts 11 points per sample, so its stare never builds
    // up.
    for (int i = 0; i <= 40; ++i)
        trace.push(with(at(i * 0.1, 200 + (i % 2) * 3, 10), 60));
    ASSERT_EQ(trace.events, (std::vector<Event>{{"stare", "none", 0, {}, {}}}));
    Trace moving;
    for (int i = 0; i <= 40; ++i)
        moving.push(with(at(i * 0.1, 200 + i * 11.0, 10), 60));
    EXPECT_TRUE(moving.events.empty());
}

TEST(GestureRecognizer, TreatNeedsAnApproachAStillDwellAndARearm) {
    Trace trace;
    // Come in over 40 points, then hold still at the mouth.
    for (int i = 0; i < 5; ++i)
        trace.push(with(at(i * 0.05, 60 - i * 10.0, 0, "none"), 50, 40));
    // The dwell starts where the approach ended, at x 20, and lasts 1 s. Moving the start would
    // add a jump to the trace and change what is tested.
    for (int i = 0; i <= 10; ++i)
        trace.push(with(at(0.25 + i * 0.1, 20, 0, "mouth"), 10, 0));
    ASSERT_EQ(trace.events, (std::vector<Event>{{"treat", "mouth", 0, {}, {}}}));
    // The spent place is what blocks the next treat, so the checks below mean nothing without it.
    ASSERT_TRUE(trace.rec.spent());
    // Still spent where it was given: no new dwell.
    for (int i = 0; i <= 20; ++i)
        trace.push(with(at(1.5 + i * 0.1, 20, 0, "mouth"), 10, 0));
    EXPECT_EQ(trace.events.size(), 1u);
    EXPECT_GT(trace.rec.inspect().treatSpent, 0);

    // A cursor that rests on the mouth without coming in first offers nothing.
    Trace still;
    // This first sample is already at the final place with a mouth distance of 0, so no approach
    // is ever seen, however long the rest lasts.
    still.push(with(at(0, 20, 0, "none"), 10, 0));
    for (int i = 6; i <= 30; ++i)
        still.push(with(at(i * 0.1, 20, 0, "mouth"), 10, 0));
    EXPECT_TRUE(still.events.empty());
    EXPECT_GT(still.rec.inspect().treatUnprimed, 0);
}

TEST(GestureRecognizer, AFastStraightSwipeThatStopsKicks) {
    Trace trace;
    run(trace, 0, 0, 96, 1200, 80, "belly");
    ASSERT_TRUE(trace.rec.armed());
    // Side tells where the swipe came from, not where it goes: moving towards larger x gives -1.
    EXPECT_EQ(trace.rec.armed()->side, -1);
    // One point in 20 ms after 12 points per 10 ms is the stop that turns the armed swipe into a
    // kick. The event keeps the zone that was entered, belly, although the swipe ends over the
    // hips.
    trace.push(at(0.1, 97, 0, "hips"));
    ASSERT_EQ(trace.events, (std::vector<Event>{{"kick", "belly", -1, {}, {}}}));
    EXPECT_EQ(trace.rec.inspect().kickArmed, 1);
}

TEST(GestureRecognizer, AKickThatLeavesOrEndsNearTheFaceIsNoKick) {
    {
        Trace trace;
        run(trace, 0, 0, 96, 1200, 80, "belly");
        // The same stop as in the kick above, but over the head: the swipe was armed and is then
        // counted as passed.
        trace.push(at(0.1, 97, 0, "head"));
        EXPECT_TRUE(trace.events.empty());
        EXPECT_EQ(trace.rec.inspect().kickPassed, 1);
    }
    {
        Table table = lifetest::gesturesTable();
        // Makes the back a zone where closeness to the face matters. The swipe arms at a face
        // distance of 100 and stops at 10, which is too close for a kick.
        table.zones["nearFace"].push_back("back");
        Trace trace(table);
        run(trace, 0, 0, 96, 1200, 80, "back", 0, 100.0);
        ASSERT_TRUE(trace.rec.armed());
        trace.push(with(at(0.1, 97, 0, "back"), std::nullopt, std::nullopt, 10));
        EXPECT_TRUE(trace.events.empty());
        EXPECT_EQ(trace.rec.inspect().kickPassed, 1);
        EXPECT_EQ(trace.rec.inspect().kickEndFace, 10);
    }
    {
        // Too slow to arm.
        Trace trace;
        // Half the speed of the runs above. The entry into the belly is still counted, which shows
        // that the speed and not the zone stopped it.
        run(trace, 0, 0, 96, 600, 80, "belly");
        trace.push(at(0.3, 97, 0, "belly"));
        EXPECT_TRUE(trace.events.empty());
        EXPECT_EQ(trace.rec.inspect().kickEntries, 1);
        EXPECT_EQ(trace.rec.inspect().kickArmed, 0);
    }
}

TEST(GestureRecognizer, AFastSidewaysSwipeIntoTheFaceSlaps) {
    Trace trace;
    // Runs from x 200 down to 104 and enters the cheek at 116. Coming from larger x gives side 1,
    // the mirror of the kick test.
    run(trace, 0, 200, 100, 1200, 120, "cheek", 40);
    ASSERT_TRUE(trace.rec.armed());
    EXPECT_EQ(trace.rec.armed()->side, 1);
    trace.push(at(0.1, 99, 40, "head"));
    // Unlike the kick, the slap reports the zone where the swipe stopped, head, and not the cheek
    // where it entered.
    ASSERT_EQ(trace.events, (std::vector<Event>{{"slap", "head", 1, {}, {}}}));
    EXPECT_EQ(trace.rec.inspect().slapArmed, 1);
}

TEST(GestureRecognizer, NotGroundedStartsTheHoverTestsOver) {
    Trace trace;
    auto x = [](int i) { const int k = i % 8; return 5.0 * (k <= 4 ? k : 8 - k); };
    for (int i = 0; i <= 10; ++i) {
        Sample s = at(i * 0.05, x(i), 30, "back");
        if (i == 10) s.grounded = false; // the stroke would have been met here
        trace.push(s);
    }
    EXPECT_TRUE(trace.events.empty());
    // An event that is merely missing could also mean a short stroke; the cleared start time shows
    // that the test was really started over.
    EXPECT_TRUE(std::isnan(trace.rec.petStart()));

    Trace told;
    for (int i = 0; i <= 12; ++i) {
        Sample s = at(i * 0.05, x(i), 30, "back");
        // Saying grounded outright must behave like leaving it unset, as in the other petting
        // test.
        s.grounded = true;
        told.push(s);
    }
    EXPECT_EQ(told.names(), (std::vector<std::string>{"pet"}));
}

// Fills the history and the places of stare, dwell, spent treat and press first, then moves them
// all together. A place left out of shift would no longer match the samples that come after it, so
// a newly remembered place belongs both in shift and in this test.
TEST(GestureRecognizer, ShiftMovesEveryRememberedPlace) {
    Trace trace;
    trace.push(with(at(0, 300, 0), 60)); // a stare starts at (300, 0)
    run(trace, 0.1, 0, 96, 1200, 80, "belly");
    for (int i = 0; i < 5; ++i)
        trace.push(with(at(1 + i * 0.05, 60 - i * 10.0, 0, "none"), 50, 40));
    trace.push(with(at(1.25, 20, 0, "mouth"), 10, 0));
    trace.push(with(at(2.2, 20, 0, "mouth"), 10, 0)); // a treat: spent at (20, 0)
    trace.press(at(2.3, 20, 0, "mouth"));
    // The swipe and the press add no event of their own, so the treat is the only one.
    ASSERT_EQ(trace.names(), (std::vector<std::string>{"treat"}));
    ASSERT_TRUE(trace.rec.spent() && trace.rec.pressed());

    // These are copies taken before the shift; a reference would change along with the recognizer
    // and compare equal to itself.
    const History before = trace.rec.history();
    const auto stare = trace.rec.stare();
    const auto dwell = trace.rec.dwell();
    trace.rec.shift(10, 0);
    ASSERT_EQ(trace.rec.history().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(trace.rec.history()[i].x, before[i].x + 10);
    EXPECT_EQ(trace.rec.spent()->x, 30);
    EXPECT_EQ(trace.rec.stare().x, stare.x + 10);
    EXPECT_EQ(trace.rec.dwell().x, dwell.x + 10);
    EXPECT_EQ(trace.rec.pressed()->x, 30);

    const History shifted = trace.rec.history();
    trace.rec.shift(0, 0);
    // One shift by a value that is not a number would spoil every remembered place for good, so it
    // has to be ignored as a whole.
    trace.rec.shift(std::nan(""), 0);
    EXPECT_EQ(trace.rec.history(), shifted);
}

TEST(GestureRecognizer, TheHistoryKeepsTwoSecondsButNeverGrowsWithoutBound) {
    Trace slow;
    for (int i = 0; i <= 100; ++i)
        slow.push(at(i * 0.1, 0, 0));
    // The oldest sample kept is the last one more than 2 s before the newest.
    EXPECT_NEAR(slow.rec.history().front().t, 7.9, 1e-9);
    // From 7.9 to 10.0 s in steps of 0.1 s. The one sample older than the 2 s lets a measure see
    // that the history reaches back far enough.
    EXPECT_EQ(slow.rec.history().size(), 22u);

    Trace flood;
    // 20000 samples 10 microseconds apart span only 0.2 s, so age removes none of them and the
    // fixed cap must. The samples counter still counts every push, not just those kept.
    for (int i = 0; i < 20000; ++i)
        flood.push(at(i * 1e-5, i % 7, 0, "belly"));
    EXPECT_EQ(flood.rec.history().size(), Recognizer::mostSamples);
    EXPECT_EQ(flood.rec.inspect().samples, 20000);
}

TEST(GestureRecognizer, BadSamplesGiveNoEventAndNoNotANumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Trace trace;
    trace.release(at(0, 1, 1, "head")); // a release without a press
    trace.push(at(nan, 1, 1, "belly"));
    trace.push(at(0.1, inf, 1, "belly"));
    trace.push(at(0.2, 1, -inf, "belly"));
    // Finite but huge: squaring such a distance overflows to infinity, so checking for finite
    // values alone would not be enough.
    trace.push(at(0.3, 1e300, 1, "belly"));
    EXPECT_TRUE(trace.rec.history().empty());
    trace.press(at(0.4, nan, 0, "back"));
    EXPECT_FALSE(trace.rec.holding());

    // Times running backwards, then a throw over samples a hair apart.
    trace.press(at(1, 0, 0, "back"));
    trace.push(at(1.2, 20, 0, "back"));
    trace.push(at(0.9, 40, 0, "back"));
    // Adding 1e-300 to 0.9 gives 0.9 again in a double, so the last three samples share one time.
    // A plain distance over time would divide by zero here.
    trace.push(at(0.9 + 1e-300, 1e8, 0, "back"));
    trace.release(at(0.9 + 2e-300, -1e8, 0, "back"));
    for (const Event& e : trace.events) {
        EXPECT_FALSE(std::isnan(e.side));
        // Only throws carry a velocity, and whichever events the trace gives must hold usable
        // numbers.
        if (e.vx) {
            EXPECT_TRUE(std::isfinite(*e.vx) && std::isfinite(*e.vy));
        }
    }
    EXPECT_FALSE(trace.rec.holding());
}

TEST(GestureRecognizer, ResetForgetsTheTestsButKeepsCooldowns) {
    Trace trace;
    trace.press(at(0, 100, 100, "head"));
    trace.release(at(0.1, 100, 100, "head"));
    trace.push(at(0.2, 10, 10, "back"));
    trace.press(at(0.3, 10, 10, "back"));
    // Called in the middle of a press, so the hold must go together with the history.
    trace.rec.reset();
    EXPECT_TRUE(trace.rec.history().empty());
    EXPECT_FALSE(trace.rec.holding());
    // Set by the poke released at 0.1 s. If reset cleared it, a reset would be a way around the
    // cooldown.
    EXPECT_EQ(trace.rec.readyAt("poke"), 0.6);
    EXPECT_EQ(trace.rec.inspect().presses, 2);
    // Fixes how many values are reported, so adding or removing one has to be matched here.
    EXPECT_EQ(trace.rec.inspect().values().size(), 29u);
}
