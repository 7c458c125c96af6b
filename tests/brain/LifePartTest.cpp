// Everyday life as a part on its own, against a stage made up for the test: it reads only the view,
// every change it wants reaches the stage as an order, and the answers to its orders drive its plan;
// the spacing of the mood snapshots and the waits of a plan while the pet sleeps unseen.
#include "FakeStage.h"
#include "StageSupport.h"

#include "character/Body.h"
#include "life/StageLife.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace pelorix::Brain {
namespace {

using namespace testing;
using Json = nlohmann::json;

struct Part {
    StageSetup setup;
    std::unique_ptr<FakeStage> stage;
    std::unique_ptr<StageLife> life;
};

Part part(const std::map<std::string, std::string, std::less<>>& files = goodFiles()) {
    auto setup = StageFolder::setup(StageFolder::inMemory(files), "fox", false, Brain::seeded(7));
    EXPECT_TRUE(setup);
    Part p{std::move(*setup), nullptr, nullptr};
    auto body = Body::make(p.setup.clips, p.setup.clipLists);
    EXPECT_TRUE(body);
    p.stage = std::make_unique<FakeStage>(std::move(*body));
    p.life = std::make_unique<StageLife>(p.setup.gestures, p.setup.catalog, p.setup.rows, p.setup.random,
                                         p.setup.timeZone, 140, 0);
    return p;
}

// The part made from the test stage folder whose only row answers the event with the plan.
Part answeringOnly(const std::string& event, Json plan) {
    auto files = goodFiles();
    const Json row = {{"id", event + ".row"}, {"event", event}, {"priority", 1}, {"cooldown", 0}, {"plan", plan}};
    files["data/reactions.json"] = Json{{"version", 1}, {"rows", Json::array({row})}}.dump();
    return part(files);
}

// The mood snapshots everyday life gave the stage to send, forgetting every order given so far.
int keepsSent(FakeStage& stage) {
    int n = 0;
    for (const auto& o : stage.given)
        if (const auto* m = std::get_if<Order::Message>(&o)) n += m->message.kind() == "keep" ? 1 : 0;
    stage.given.clear();
    return n;
}

TEST(LifePart, AMoveWaitsOnlyWhenTheWalkerTookTheWalk) {
    for (const bool takes : {true, false}) {
        auto p = part();
        p.stage->walkerTakes = takes;
        const double wait = p.life->perform(*p.stage, *p.stage, step({{"do", "move"}, {"to", "corner"}}), 10);
        EXPECT_EQ(p.stage->count<Order::Walk>(), 1) << takes;
        EXPECT_EQ(wait > 0, takes) << takes;
        EXPECT_EQ(p.life->moving, takes) << takes;
    }
}

TEST(LifePart, AKnockFliesOnlyInARoomAndOnlyWhenTheLaunchIsTaken) {
    const struct {
        bool room;
        bool takes;
        bool flies;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        auto p = part();
        if (c.room) p.stage->room = StageView::Room{100, 1300, 100};
        p.stage->launchTakes = c.takes;
        const double wait = p.life->perform(*p.stage, *p.stage, step({{"do", "knock"}, {"amount", 1}}), 10);
        EXPECT_EQ(p.stage->count<Order::Launch>(), c.room ? 1 : 0) << c.room << c.takes;
        // A refused launch leaves the pet on the ground and the plan goes on at once.
        EXPECT_EQ(wait > 0, c.flies) << c.room << c.takes;
        EXPECT_EQ(p.life->flight.has_value(), c.flies) << c.room << c.takes;
        EXPECT_EQ(p.stage->count<Order::Motion>(), c.flies ? 1 : 0) << c.room << c.takes;
    }
}

TEST(LifePart, ASoundGoesToTheStageWhichLetsTheVoiceTakeItFirst) {
    auto p = part();
    EXPECT_EQ(p.life->perform(*p.stage, *p.stage, step({{"do", "sound"}, {"name", "happy"}}), 10), 0);
    ASSERT_EQ(p.stage->given.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<Order::Sound>(p.stage->given[0]));
    EXPECT_EQ(std::get<Order::Sound>(p.stage->given[0]).name, "happy");
}

TEST(LifePart, APetInASceneAnswersNoEventAndGivesNoOrder) {
    auto p = part();
    p.stage->occupied.take(Occupant::scene);
    EXPECT_FALSE(p.life->happen(*p.stage, *p.stage, "poke", 0));
    EXPECT_TRUE(p.stage->given.empty());
}

TEST(LifePart, AMoodSnapshotGoesOutAtMostEveryThirtySeconds) {
    const struct {
        double gap;
        bool kept;
    } cases[] = {{29.75, false}, {30, true}, {45, true}};
    for (const auto& c : cases) {
        auto p = part();
        const auto frame = [&](double now) {
            p.life->mood.changed = true;
            p.life->step(*p.stage, *p.stage, now, 0.25, false, false, false);
        };
        frame(10);
        ASSERT_EQ(keepsSent(*p.stage), 1);
        EXPECT_EQ(p.life->lastKeep, 10);
        // However often the mood changes in between.
        frame(10 + c.gap / 2);
        frame(10 + c.gap);
        EXPECT_EQ(keepsSent(*p.stage), c.kept ? 1 : 0) << c.gap;
        EXPECT_EQ(p.life->lastKeep, c.kept ? 10 + c.gap : 10) << c.gap;
    }
}

TEST(LifePart, APetAsleepUnseenPerformsItsWholePlanAtOnce) {
    const Json plan = {{{"do", "wait"}, {"seconds", 2}},
                       {{"do", "particle"}, {"kind", "sleep"}, {"count", 1}},
                       {{"do", "wait"}, {"seconds", 2}},
                       {{"do", "sound"}, {"name", "sleepy"}}};
    const struct {
        bool drawing;
        int steps;
    } cases[] = {{true, 1}, {false, 4}};
    for (const auto& c : cases) {
        auto p = answeringOnly("sleep", plan);
        const int before = p.life->reactor.seen.steps;
        p.life->sleep(*p.stage, *p.stage, true, c.drawing);
        EXPECT_EQ(p.life->still, !c.drawing);
        EXPECT_EQ(p.life->reactor.seen.steps - before, c.steps) << c.drawing;
        EXPECT_EQ(p.life->reactor.queue.size(), std::size_t(4 - c.steps)) << c.drawing;
        EXPECT_EQ(p.stage->count<Order::Sound>(), c.drawing ? 0 : 1) << c.drawing;
    }
}

} // namespace
} // namespace pelorix::Brain
