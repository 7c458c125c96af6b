#include "ChoreSupport.h"

#include "activities/Ladder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;
using Step = Activity::LadderRun::Step;

WorldDisplay clockRight() {
    auto d = display(0, 0, 1440, 900);
    d.clock = DisplayClock::right;
    return d;
}

std::map<std::string, std::string, std::less<>> withLadder() {
    auto files = goodFiles();
    files["assets/props/ladder.glb"] = "glTF";
    return files;
}

struct LadderStage : ChoreStage {
    explicit LadderStage(const std::map<std::string, std::string, std::less<>>& files = withLadder())
        : ChoreStage(files, {clockRight()}) {
        Stage::Sight sight;
        sight.pick = [](double, double) { return true; };
        stage->see(sight);
    }
    bool climbing() const { return chores().ladder.run && chores().ladder.run->step == Step::play; }
};

TEST(StageLadder, AskedTheGameWalksUnderTheClockClimbsAndEnds) {
    LadderStage s;
    s.send(M::Ladder{});
    ASSERT_TRUE(s.chores().ladder.run);
    EXPECT_TRUE(s.stage->view().occupancy().ladder());
    const auto spot = s.chores().ladder.run->spot;
    // The clock is on the right: the game is played there, and the climb rises to the menu bar.
    const Ladder::Display d{0, 0, 1440, 900, 0, 25, 1440, 815, "right"};
    EXPECT_EQ(spot, *Ladder::spot(d, 140, Placement::windowSize(140, 1).ax));
    EXPECT_EQ(spot.toward, 1);
    ASSERT_TRUE(s.until([&] { return s.climbing(); }, 40));
    EXPECT_NEAR(s.stage->view().walker()->px, spot.x, 2);
    EXPECT_EQ(s.stage->view().size(), Placement::columnSize(140, s.stage->view().walker()->display(), Placement::windowSize(140, 1).ax));
    const auto& timeline = *s.chores().ladder.run->timeline;
    EXPECT_DOUBLE_EQ(timeline.rise(), spot.rise);
    EXPECT_DOUBLE_EQ(timeline.speed(), Ladder::climbSpeed(spot.rise));
    // The prop comes with the first playing frame after the climb began; its top is the menu bar's middle.
    bool prop = false;
    double highest = spot.ground;
    while (s.chores().ladder.run && s.t < 400) {
        const auto record = s.frame();
        if (s.chores().ladder.run && s.chores().ladder.run->feet) highest = std::min(highest, s.chores().ladder.run->feet->y);
        for (const auto& p : record.props)
            if (p.id == "ladder") {
                prop = true;
                const auto& laid = *s.chores().ladder.run->laid;
                EXPECT_DOUBLE_EQ(p.numbers->at("top"), laid.top);
                EXPECT_DOUBLE_EQ(p.numbers->at("rung"), 0.2 * 140);
            }
    }
    EXPECT_TRUE(prop);
    // The pet climbed its whole rise.
    EXPECT_NEAR(spot.ground - highest, spot.rise * 140, 1);
    EXPECT_FALSE(s.chores().ladder.run);
    EXPECT_TRUE(s.stage->view().occupancy().free());
    EXPECT_EQ(s.stage->view().size(), Placement::windowSize(140, 1));
    EXPECT_TRUE(s.saidLine("ladder.start"));
}

TEST(StageLadder, PushesStrainOrKnockThePetOff) {
    LadderStage s;
    s.send(M::Ladder{});
    ASSERT_TRUE(s.until([&] { return s.climbing() && s.chores().ladder.run->timeline->climbing(s.t); }, 60));
    s.frame();
    s.stage->seeLadderHips(s.chores().ladder.run->drawn);
    const auto at = *s.stage->view().drawnNow();
    const double hips = *s.chores().ladder.run->drawn;
    s.out.clear();
    s.send(M::Button{true, hips - 20, at.ay - 40});
    s.send(M::Button{false, hips - 20, at.ay - 40});
    EXPECT_EQ(s.sounds(), std::vector<std::string>{"strain"});
    EXPECT_TRUE(s.saidLine("ladder.hit"));
    // Within the grunt's 0.6 s a second push says nothing.
    s.send(M::Button{true, hips - 20, at.ay - 40});
    EXPECT_EQ(s.sounds().size(), 1u);
    s.send(M::Button{true, hips + 20, at.ay - 40});
    EXPECT_EQ(s.sounds().back(), "surprise");
    EXPECT_TRUE(s.chores().ladder.run->timeline->kicked());
}

TEST(StageLadder, TheGameInPlaceOfTheTelevisionReportsAsTheTelevision) {
    LadderStage s;
    // Either the first "tv" starts the game, or it leaves "tv" as the last fun and the second one does.
    std::string first = s.ask("tv");
    ASSERT_EQ(first, "started");
    if (!s.chores().ladder.run) {
        ASSERT_TRUE(s.chores().chores.run);
        s.send(M::Come{300, 0});
        s.frames(7);
        EXPECT_EQ(s.ask("tv"), "started");
    }
    ASSERT_TRUE(s.chores().ladder.run);
    EXPECT_TRUE(s.chores().ladder.run->fun);
    // The television asked for again while the game plays for it is declined.
    EXPECT_EQ(s.ask("tv"), "declined");
    s.out.clear();
    // Carried away on its way, the game ends and the television is declined.
    s.send(state("asleepPresent"));
    EXPECT_FALSE(s.chores().ladder.run);
    EXPECT_EQ(s.activityPhases("tv"), std::vector<std::string>{"declined"});
}

TEST(StageLadder, WithoutTheLadderModelTheGameEndsAtTheSpot) {
    LadderStage s(goodFiles());
    s.send(M::Ladder{});
    ASSERT_TRUE(s.chores().ladder.run);
    ASSERT_TRUE(s.until([&] { return !s.chores().ladder.run; }, 60));
    EXPECT_TRUE(s.stage->view().occupancy().free());
    // A later activity is answered.
    s.frames(7);
    EXPECT_EQ(s.ask("bench"), "started");
}

TEST(StageLadder, AWalkThatNeverReachesTheSpotGivesUp) {
    LadderStage s;
    s.send(M::Ladder{});
    ASSERT_TRUE(s.chores().ladder.run);
    // Something keeps sending the pet elsewhere: the game ends after its time-out, never climbed.
    double to = 100;
    s.send(M::Walk{to});
    bool climbed = false;
    const bool ended = s.until(
        [&] {
            climbed = climbed || s.climbing();
            if (std::abs(s.stage->view().walker()->px - to) < 60) {
                to = to < 700 ? 1300 : 100;
                s.send(M::Walk{to});
            }
            return !s.chores().ladder.run;
        },
        Activity::walkTimeout + 5);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(climbed);
    EXPECT_TRUE(s.stage->view().occupancy().free());
    EXPECT_EQ(s.stage->view().size(), Placement::windowSize(140, 1));
    s.frames(7);
    EXPECT_EQ(s.ask("bench"), "started");
}

TEST(StageLadder, NoClockSideNoGame) {
    ChoreStage s(withLadder());
    s.send(M::Ladder{});
    EXPECT_FALSE(s.chores().ladder.run);
}

} // namespace
} // namespace pelorix::Brain
