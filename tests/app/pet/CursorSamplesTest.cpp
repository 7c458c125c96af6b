// Which cursor samples the stage hears of, and the point that stands in for the pointer.
#include "pet/CursorSamples.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelorix {
namespace {

// Feeds pointer positions with hand-written times into a CursorSamples and checks the step each
// one returns, the inside flag and the remembered point. The object carries state from one sample
// to the next, so the order of the calls decides the results. Times are plain arguments, so gaps
// of a hundredth of a second are exact and no clock is involved.
constexpr WorldRect samplesFrame{100, 500, 200, 200};
constexpr WorldPoint over{150, 600};
constexpr WorldPoint overElsewhere{160, 610};
// Its x of 400 lies past the frame's right edge at 100 + 200 = 300, so it counts as over the pet
// only when the sample is held.
constexpr WorldPoint beside{400, 600};

struct SampleCase {
    const char* name;
    struct Sample {
        WorldPoint p;
        bool held;
        double at;
        CursorSamples::Step expected;
    };
    std::vector<Sample> samples;
    bool insideAfter;
};

TEST(CursorSamples, TellsTheStageOfPacedSamplesOverThePetAndOfTheOneThatLeaves) {
    using Step = CursorSamples::Step;
    // In the expected steps the first flag is tell and the second is true for a sample that is
    // away and not held. Leaving therefore gives {true, true} once, then {false, true} while the
    // pointer stays away.
    const std::vector<SampleCase> cases = {
        {"first over the pet", {{over, false, 1, Step{true, false}}}, true},
        {"resting over the pet is not told again at once",
         {{over, false, 1, Step{true, false}}, {over, false, 1.01, Step{false, false}}},
         true},
        {"moving over the pet", {{over, false, 1, Step{true, false}}, {overElsewhere, false, 1.01, Step{true, false}}}, true},
        {"leaving is told once",
         {{over, false, 1, Step{true, false}}, {beside, false, 2, Step{true, true}}, {beside, false, 3, Step{false, true}}},
         false},
        {"never over the pet", {{beside, false, 1, Step{false, true}}}, false},
        {"held away from the pet counts as over it", {{beside, true, 1, Step{true, false}}}, true},
        {"back over the pet after leaving is told at once",
         {{over, false, 1, Step{true, false}}, {beside, false, 1.01, Step{true, true}}, {over, false, 1.02, Step{true, false}}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, since a remembered point or time from the case before would
        // change the first step.
        CursorSamples samples;
        for (const auto& s : c.samples)
            EXPECT_EQ(samples.sample(s.p, samplesFrame, s.held, s.at), s.expected);
        EXPECT_EQ(samples.inside(), c.insideAfter);
    }
}

TEST(CursorSamples, TheLastPointOverThePetStandsInForThePointer) {
    CursorSamples samples;
    EXPECT_EQ(samples.lastOr(beside), beside);
    samples.sample(over, samplesFrame, false, 1);
    samples.sample(beside, samplesFrame, false, 2);
    // The sample taken beside the pet did not replace the remembered point, and the fallback is
    // ignored once there is one.
    EXPECT_EQ(samples.lastOr(WorldPoint{0, 0}), over);
}

TEST(CursorSamples, APanelThatMovedUnderThePointerSamplesItsLastPointAgainAndTellsIt) {
    CursorSamples samples;
    EXPECT_FALSE(samples.again());
    samples.sample(over, samplesFrame, false, 1);
    EXPECT_FALSE(samples.sample(over, samplesFrame, false, 1.01).tell);
    // Calling again() also lifts the pacing: the same point was held back at 1.01, yet it is told
    // at 1.02.
    ASSERT_EQ(samples.again(), over);
    EXPECT_TRUE(samples.sample(over, samplesFrame, false, 1.02).tell);
    samples.sample(beside, samplesFrame, false, 2);
    EXPECT_FALSE(samples.again());
}

TEST(CursorSamples, ANewSessionForgetsThatThePointerWasOverThePet) {
    CursorSamples samples;
    samples.sample(over, samplesFrame, false, 1);
    samples.reset();
    EXPECT_FALSE(samples.inside());
    EXPECT_FALSE(samples.again());
    // Away now without having been over the pet in this session: nothing to tell.
    EXPECT_EQ(samples.sample(beside, samplesFrame, false, 2), (CursorSamples::Step{false, true}));
    // Over it again: told at once, the pace starting afresh.
    EXPECT_TRUE(samples.sample(over, samplesFrame, false, 2.001).tell);
}

} // namespace
} // namespace pelorix
