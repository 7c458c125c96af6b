// The chore rules at their edges: how far from its spot a stopped pet may stand, how fast it turns
// to the scene's angle, and how much water one splash throws.
#include "ChoreSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pelorix::Brain {
namespace {

using namespace testing;
using M = Bridge::ShellMessage;
using ChoreStep = Activity::ChoreRun::Step;

std::optional<double> choreNumber(const FrameDescription& f, const std::string& key) {
    for (const auto& p : f.props)
        if (p.id == "chore" && p.numbers)
            if (const auto it = p.numbers->find(key); it != p.numbers->end()) return it->second;
    return std::nullopt;
}

// Sends the pet off on a chore from far away, then makes its walk end `off` points past the spot.
void stopShortOfTheSpot(ChoreStage& s, double off, double& spot) {
    s.send(M::Walk{1200});
    ASSERT_TRUE(s.until([&] { return s.stage->view().walker()->mode() == Placement::Walker::Mode::stand; }, 30));
    s.frames(7);
    ASSERT_EQ(s.ask("toilet"), "started");
    s.frames(0.2);
    ASSERT_TRUE(s.chores().chores.run);
    ASSERT_EQ(s.chores().chores.run->step, ChoreStep::go);
    spot = s.chores().chores.run->spot;
    s.send(M::Walk{spot + off});
}

TEST(ChoreRules, AStopWithinTwoPointsOfTheSpotBeginsTheScene) {
    struct Case {
        double off;
        bool begins;
    };
    for (const Case& c : {Case{1.5, true}, Case{-1.9, true}, Case{2.5, false}, Case{-3, false}}) {
        SCOPED_TRACE(c.off);
        ChoreStage s;
        double spot = 0;
        stopShortOfTheSpot(s, c.off, spot);
        const bool settled = s.until(
            [&] {
                return !s.chores().chores.run || s.chores().chores.run->step == ChoreStep::play;
            },
            30);
        ASSERT_TRUE(settled);
        EXPECT_NEAR(s.stage->view().walker()->px - spot, c.off, 1e-6);
        EXPECT_EQ(bool(s.chores().chores.run), c.begins);
        EXPECT_EQ(s.activityPhases("toilet"), c.begins ? std::vector<std::string>{}
                                                        : std::vector<std::string>{"declined"});
    }
}

TEST(ChoreRules, ThePetTurnsTowardItsAngleByTheSameShareEachFrame) {
    ChoreStage s;
    ASSERT_EQ(s.ask("tv"), "started");
    std::vector<double> turned;
    for (int i = 0; i < 30 * 40 && s.chores().chores.run; ++i)
        if (const auto t = choreNumber(s.frame(), "pet.turned")) turned.push_back(*t);
    ASSERT_GT(turned.size(), 30u);
    // Toward a steady angle every frame of 1/30 s closes e^(−12/30) of the gap.
    const double share = std::exp(-12.0 / 30);
    int steady = 0;
    for (std::size_t i = 2; i < turned.size(); ++i) {
        const double before = turned[i - 1] - turned[i - 2], after = turned[i] - turned[i - 1];
        if (std::abs(before) > 1e-3 && std::abs(after / before - share) < 1e-6) ++steady;
    }
    EXPECT_GE(steady, 5);
    // Shown from behind in front of the television, it comes to rest at 0.9 π.
    bool back = false;
    for (double t : turned) back = back || std::abs(t - 0.9 * std::numbers::pi) < 1e-3;
    EXPECT_TRUE(back);
}

TEST(ChoreRules, EachMomentUnderTheFallsThrowsItsOwnSprayForOneFrame) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        ChoreStage s(withScenes(R"({"bath": "falls"})"), {display(0, 0, 1440, 900)}, reduced);
        ASSERT_EQ(s.ask("bath"), "started");
        std::vector<double> sprays;
        for (int i = 0; i < 30 * 60 && s.chores().chores.run; ++i)
            if (const auto v = choreNumber(s.frame(), "spray"); v && *v != 0) sprays.push_back(*v);
        // splash, glee and shake-off.
        EXPECT_EQ(sprays, reduced ? (std::vector<double>{6, 6, 8}) : (std::vector<double>{18, 24, 46}));
        EXPECT_EQ(s.activityPhases("bath"), std::vector<std::string>{"done"});
    }
}

} // namespace
} // namespace pelorix::Brain
