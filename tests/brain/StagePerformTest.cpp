#include "StageSupport.h"

#include "life/Reactions.h"

#include <gtest/gtest.h>

namespace pelorix::Brain {
namespace {

using namespace testing;
using Value = Reactions::Value;

std::unique_ptr<Stage> standing(const StageSetup& setup) {
    auto stage = Stage::make(setup);
    stage->receive(init(), 0);
    stage->receive(world(), 0);
    stage->receive(state("idle"), 0);
    return stage;
}

StageSetup goodSetup() {
    auto setup = StageFolder::setup(StageFolder::inMemory(goodFiles()), "fox", false, seeded(1));
    if (!setup) ADD_FAILURE() << setup.problem().text;
    setup->wall = [] { return 1.8e9; };
    return std::move(*setup);
}

Reactions::Step face(const char* to) { return Reactions::Step("face", Value::Object{{"to", Value(to)}}); }

TEST(StagePerform, FaceTurnsFromTheSideOrKeepsTheFacing) {
    struct Case {
        int facing;      // the walker's facing before the step
        double side;     // where the event came from
        bool moved;      // whether the pet walked earlier in the plan
        const char* to;
        int after;
    };
    for (const Case& c : {
             // Without a side, away keeps the facing (as a move away walks on the way it faces).
             Case{1, 0, false, "away", 1},
             Case{-1, 0, false, "away", -1},
             Case{0, 0, false, "away", 0},
             // With a side, away turns from it and source toward it.
             Case{1, 1, false, "away", -1},
             Case{-1, -1, false, "away", 1},
             Case{-1, 1, false, "source", 1},
             Case{1, 0, false, "source", 1},
             Case{-1, 0, false, "source", -1},
             // After walking away the facing stays; front faces the viewer.
             Case{1, 1, true, "away", 1},
             Case{1, -1, false, "front", 0},
         }) {
        auto stage = standing(goodSetup());
        ASSERT_TRUE(stage->view().walker());
        auto& life = stage->life();
        life.side = c.facing;
        (void)stage->perform(face(c.facing == 0 ? "front" : "source"), 1);
        ASSERT_EQ(stage->view().walker()->facing(), c.facing);
        life.side = c.side;
        life.moved = c.moved;
        EXPECT_EQ(stage->perform(face(c.to), 1), 0);
        EXPECT_EQ(stage->view().walker()->facing(), c.after)
            << "facing " << c.facing << ", side " << c.side << ", moved " << c.moved << ", to " << c.to;
    }
}

TEST(StagePerform, ATumbleStartsWhereItsClipTouchesTheGround) {
    // The test fox's clips last 3 s; the play rule holds a plan at most 6 s.
    struct Case {
        const char* slot;
        const char* clip; // what the setup maps the slot to
        double from;
        double wait;
    };
    for (const Case& c : {Case{"tumble", "tumble", 0.12, 0.88 * 3}, Case{"tumble", "fall", 0.53, 0.47 * 3},
                          Case{"tumble", "somersault", 0, 3}, Case{"shiver", "tumble", 0, 3}}) {
        auto setup = goodSetup();
        setup.clipNames[c.slot] = c.clip;
        auto stage = standing(setup);
        (void)stage->frame(0.1, 16.6);
        const double wait = stage->perform(Reactions::Step("play", Value::Object{{"slot", Value(c.slot)}}), 0.1);
        EXPECT_DOUBLE_EQ(wait, c.wait) << c.slot << " as " << c.clip;
        const auto& request = stage->view().body().request;
        ASSERT_TRUE(request) << c.slot;
        EXPECT_EQ(request->name, c.slot);
        EXPECT_EQ(request->from.value_or(0), c.from) << c.slot << " as " << c.clip;
    }
}

} // namespace
} // namespace pelorix::Brain
