/*
 * Runs the "fridge" chore on a simulated stage whose scene table maps it to a hunt, and checks the
 * hunt from the request to the catch. The prey must be made known before the chore is asked for,
 * because the choice between the hunt and the kind's own scene depends on it. Frames are then
 * stepped until the chore's run is gone, with a cap on stage time so that a stuck hunt fails
 * instead of looping forever.
 */
#include "ChoreSupport.h"

#include "activities/Hunt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;
using Run = Activity::ChoreRun;

// Some of these numbers are shares of the pet's height: at 140 the layout check below uses 0.45 *
// 140 = 63 and 0.4 * 0.5 * 140 = 28.
Activity::ChoreSetup::Prey sheep() { return {"sheep", 0.4, 1.2, 0.5, 0.45, 0.8}; }

struct HuntStage : ChoreStage {
    HuntStage() : ChoreStage(withScenes(R"({"fridge": "hunt"})")) { stage->know({sheep()}); }
};

TEST(StageHunt, TheHuntIsLaidOutRunToItsGoalsAndEndsWithTheCatch) {
    HuntStage s;
    s.send(M::Walk{300});
    ASSERT_TRUE(s.until([&] { return s.stage->view().walker()->mode() == Placement::Walker::Mode::stand; }, 20));
    s.frames(7);
    // Read only once the walk is over, since the room and all three walking targets are measured
    // from this spot.
    const double px = s.stage->view().walker()->px;
    ASSERT_EQ(s.ask("fridge"), "started");
    EXPECT_TRUE(s.saidLine("hunt"));
    ASSERT_TRUE(s.chores().chores.run && s.chores().hunting.run);
    const auto& d = s.stage->view().walker()->display();
    // More room on the right: the hunt runs that way, as far as the room allows.
    EXPECT_EQ(s.chores().hunting.run->side, 1);
    const double ax = Placement::windowSize(140, 1).ax;
    EXPECT_DOUBLE_EQ(s.chores().hunting.run->room, std::min({d.visible.x + d.visible.w - px, 1600 - ax, d.frame.w - ax}));
    // Side and room are set as soon as the chore starts; the layout, the widened window and the
    // timeline are checked after one more frame, when the run has reached its play step.
    s.frame();
    ASSERT_EQ(s.chores().chores.run->step, Run::Step::play);
    const auto& hunt = *s.chores().hunting.run;
    const auto layout = Hunt::layout(hunt.room, 140, 0.45 * 140, 0.4 * 0.5 * 140);
    ASSERT_TRUE(layout);
    EXPECT_EQ(*hunt.layout, *layout);
    EXPECT_EQ(s.stage->view().size().w, std::floor(layout->far + ax + 0.3 * 140 + 0.5));
    EXPECT_NEAR(hunt.timeline->start(), s.t, 1e-9);

    // The pet is sent to the stalk, the chase and the eating place, each once.
    std::vector<double> targets;
    bool props = false;
    while (s.chores().chores.run && s.t < 200) {
        const auto record = s.frame();
        const auto& w = *s.stage->view().walker();
        // A target held over many frames is stored once, but going back to an earlier one would
        // add an entry and fail the comparison below.
        if (w.target && (targets.empty() || targets.back() != *w.target)) targets.push_back(*w.target);
        if (record.props.size() == 2) {
            props = true;
            EXPECT_EQ(record.props[0].id, "hunt.field");
            EXPECT_EQ(record.props[1].id, "hunt.prey");
            EXPECT_EQ(record.props[1].model, "sheep");
        }
    }
    EXPECT_TRUE(props);
    EXPECT_EQ(targets, (std::vector<double>{px + layout->stalk, px + layout->chase, px + layout->eat}));
    EXPECT_EQ(s.activityPhases("fridge"), std::vector<std::string>{"done"});
    EXPECT_TRUE(s.saidLine("hunt.got"));
    EXPECT_LT(s.t, 200);
    // The window narrows back to the one-pet size.
    EXPECT_EQ(s.stage->view().size(), Placement::windowSize(140, 1));
}

TEST(StageHunt, ASizeChangeDuringTheHuntIsAppliedAfterItThenNoLongerHeld) {
    HuntStage s;
    ASSERT_EQ(s.ask("fridge"), "started");
    s.frames(0.5);
    s.send(M::Size{180});
    // The new height waits here while the hunt runs; 0 means nothing is held.
    EXPECT_EQ(s.chores().chores.state.heldSize, 180);
    EXPECT_EQ(s.stage->view().shownHeight(), 140);
    ASSERT_TRUE(s.until([&] { return !s.chores().chores.run; }, 200));
    s.frames(2);
    EXPECT_EQ(s.chores().chores.state.heldSize, 0);
    EXPECT_EQ(s.stage->view().shownHeight(), 180);
    // Never again: a later frame does not apply it once more.
    s.frames(1);
    EXPECT_EQ(s.stage->view().shownHeight(), 180);
}

TEST(StageHunt, WithoutPreyTheKindPlaysItsOwnScene) {
    ChoreStage s(withScenes(R"({"fridge": "hunt"})"));
    ASSERT_EQ(s.ask("fridge"), "started");
    ASSERT_TRUE(s.chores().chores.run);
    EXPECT_FALSE(s.chores().hunting.run);
    EXPECT_EQ(s.chores().chores.run->scene, "fridge");
}

TEST(StageHunt, PreyMomentsCountByFirePowerAndMotion) {
    for (const bool calm : {false, true}) {
        auto files = withScenes(R"({"fridge": "hunt"})");
        ChoreStage s(files, {display(0, 0, 1440, 900)}, calm);
        s.stage->know({sheep()});
        ASSERT_EQ(s.ask("fridge"), "started");
        std::map<std::string, double> counts;
        while (s.chores().chores.run && s.t < 200) {
            // Keeps each kind's highest count over the run; a kind that never appeared reads as 0
            // below.
            for (const auto& e : s.frame().effects)
                if (e.numbers.count("count")) counts[e.kind] = std::max(counts[e.kind], e.numbers.at("count"));
        }
        SCOPED_TRACE(calm);
        const double power = s.stage->setup().chores.firePower;
        // Three more than 12 * power rounded to the nearest whole: a power of 0.5 gives floor(9.5)
        // = 9.
        EXPECT_EQ(counts["embers"], calm ? 1 : std::floor(12 * power + 3.5));
        EXPECT_EQ(counts["flare"], calm ? 0 : power < 0.5 ? 1 : 2);
        EXPECT_EQ(counts["sweat"], calm ? 1 : 2);
    }
}

} // namespace
} // namespace pelorix::Brain
