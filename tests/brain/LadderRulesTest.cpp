// The ladder game's lasting memory of the television and how a walk that never arrives leaves the pet.
#include "ChoreSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;

std::map<std::string, std::string, std::less<>> withTheLadder() {
    auto files = goodFiles();
    files["assets/props/ladder.glb"] = "glTF";
    return files;
}

WorldDisplay clockOnTheRight() {
    auto d = display(0, 0, 1440, 900);
    d.clock = DisplayClock::right;
    return d;
}

struct ClockStage : ChoreStage {
    ClockStage() : ChoreStage(withTheLadder(), {clockOnTheRight()}) {}
    // The same stage drawing its numbers from another seed.
    explicit ClockStage(std::uint32_t seed) : ClockStage() {
        stage = stageFrom(withTheLadder(), false, seed);
        if (!stage) return;
        stage->receive(init(), 0);
        stage->receive(world({clockOnTheRight()}), 0);
        stage->receive(state("idle"), 0);
        stage->receive(Bridge::ShellMessage::Wander{false}, 0);
        frames(3);
    }
};

// Whichever way the draw goes, the stage remembers the television: a "tv" that stayed the
// television makes the next one a ladder game.
TEST(LadderRules, ATelevisionNotTurnedIntoAGameMakesTheNextOneAGame) {
    int stayed = 0;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        ClockStage s(seed);
        ASSERT_TRUE(s.stage);
        ASSERT_EQ(s.ask("tv"), "started");
        if (s.chores().ladder.run) {
            EXPECT_EQ(s.chores().ladder.state.lastFun, "ladder");
            continue;
        }
        ++stayed;
        ASSERT_TRUE(s.chores().chores.run);
        EXPECT_EQ(s.chores().ladder.state.lastFun, "tv");
        s.send(M::Come{300, 0});
        s.frames(7);
        EXPECT_EQ(s.ask("tv"), "started");
        EXPECT_TRUE(s.chores().ladder.run);
        EXPECT_EQ(s.chores().ladder.state.lastFun, "ladder");
    }
    EXPECT_GT(stayed, 0) << "no seed left the first television alone";
}

TEST(LadderRules, AWalkThatTimesOutLeavesThePetStandingStill) {
    ClockStage s;
    s.send(M::Ladder{});
    ASSERT_TRUE(s.chores().ladder.run);
    double to = 100;
    s.send(M::Walk{to});
    bool ended = false;
    while (s.t < Activity::walkTimeout + 10) {
        s.frame();
        if (!s.chores().ladder.run) {
            ended = true;
            break;
        }
        if (std::abs(s.stage->view().walker()->px - to) < 60) {
            to = to < 700 ? 1300 : 100;
            s.send(M::Walk{to});
        }
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(s.stage->view().walker()->mode(), Placement::Walker::Mode::stand);
    EXPECT_FALSE(s.stage->view().body().walking) << "the walk motion stops with the walk";
    const double px = s.stage->view().walker()->px;
    s.frames(1);
    EXPECT_EQ(s.stage->view().walker()->px, px);
}

} // namespace
} // namespace pelorix::Brain
