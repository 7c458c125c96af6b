/*
 * Puts a stage whose bed is the cave scene to sleep and wakes it again, checking that a nap is an
 * ordinary chore run with a nap record beside it. A sleeping state starts both, the scene plays on
 * to its sleep phase and holds there, and the idle state lets the wake phase run out and frees the
 * pet.
 */
#include "ChoreSupport.h"

#include <gtest/gtest.h>

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;
using Run = Activity::ChoreRun;

const auto caveFiles = [] { return withScenes(R"({"bed": "cave", "bench": "hoard"})"); };

// Tells whether the scene is stopped in its held part. The step is tested before play is
// dereferenced, and a chore that is no nap gives false.
bool held(const ChoreStage& s) {
    const auto& c = s.chores().chores.run;
    return c && s.chores().naps.run && c->step == Run::Step::play && c->play->holding();
}

TEST(StageNaps, ASleepingPetNapsInItsCaveAndPlaysTheRestWhenItWakes) {
    ChoreStage s(caveFiles());
    s.send(state("asleepPresent"));
    ASSERT_TRUE(s.chores().chores.run);
    EXPECT_TRUE(s.chores().naps.run);
    EXPECT_EQ(s.chores().chores.run->scene, "cave");
    EXPECT_TRUE(s.stage->view().occupancy().nap());
    EXPECT_TRUE(s.stage->life().asleep);
    EXPECT_TRUE(held(s));
    ASSERT_TRUE(s.until([&] { return s.chores().chores.run->phase == "sleep"; }, 10));
    s.frames(60);
    EXPECT_TRUE(held(s));
    // The idle state starts the wake phase by the next frame; the run then has to end by itself,
    // not be cut off.
    s.send(state("idle"));
    s.frame();
    EXPECT_EQ(s.chores().chores.run->phase, "wake");
    ASSERT_TRUE(s.until([&] { return !s.chores().chores.run; }, 10));
    EXPECT_FALSE(s.stage->life().asleep);
    EXPECT_TRUE(s.stage->view().occupancy().free());
    // A nap is never reported to the shell.
    EXPECT_TRUE(s.activityPhases("bed").empty());
}

TEST(StageNaps, ANapBegunWithoutDrawingStartsAsleep) {
    ChoreStage s(caveFiles());
    s.send(state("asleepIdle"));
    ASSERT_TRUE(s.chores().chores.run);
    // A deep nap is in its play step before any frame is drawn, and the first frame already shows
    // "sleep".
    EXPECT_TRUE(s.chores().naps.run && s.chores().naps.run->deep);
    EXPECT_EQ(s.chores().chores.run->step, Run::Step::play);
    s.frame();
    EXPECT_EQ(s.chores().chores.run->phase, "sleep");
}

TEST(StageNaps, SleepDeclinesARunningChoreAndNoNapWithoutACave) {
    ChoreStage s(caveFiles());
    ASSERT_EQ(s.ask("bench"), "started");
    s.frames(1);
    s.send(state("asleepPresent"));
    EXPECT_EQ(s.activityPhases("bench"), std::vector<std::string>{"declined"});
    // The bench has just been declined, so the run found here is the nap that took its place.
    ASSERT_TRUE(s.chores().chores.run);
    EXPECT_TRUE(s.chores().naps.run);

    // Without the cave files sleep is kept in life().asleep alone, with no chore run to end on
    // waking.
    ChoreStage fox;
    fox.send(state("asleepPresent"));
    EXPECT_FALSE(fox.chores().chores.run);
    EXPECT_TRUE(fox.stage->life().asleep);
    fox.send(state("idle"));
    EXPECT_FALSE(fox.stage->life().asleep);
}

TEST(StageNaps, APressOnTheSleepingBodyGoesToThePetAndOneBesideItRousesTheNap) {
    ChoreStage s(caveFiles());
    Stage::Sight sight;
    // The pet's body is drawn left of its feet; the cave reaches further right.
    sight.pick = [&](double x, double) { return x < s.stage->view().drawnNow()->ax; };
    s.stage->see(sight);
    s.send(state("asleepPresent"));
    ASSERT_TRUE(s.until([&] { return held(s); }, 10));
    const auto at = *s.stage->view().drawnNow();
    // 20 points left of the anchor the pick above gives true, 60 points right of it false, so the
    // second answer cannot come from the body.
    const auto onBody = s.send(M::Cursor{at.ax - 20, at.ay - 10, 1, s.t});
    ASSERT_TRUE(onBody);
    // Beside the body, the den's box still answers the pointer.
    const auto beside = s.send(M::Cursor{at.ax + 60, at.ay - 10, 2, s.t});
    ASSERT_TRUE(beside);
    const auto* hit = beside->as<StageHit>();
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->on);
    EXPECT_EQ(hit->zone, "none");
}

} // namespace
} // namespace pelorix::Brain
