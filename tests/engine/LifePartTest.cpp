// Everyday life as a part on its own, against a stage made up for the test: it reads only the view,
// every change it wants reaches the stage as an order, and the answers to its orders drive its plan.
#include "StageSupport.h"

#include "character/Body.h"
#include "core/Orders.h"
#include "core/StageView.h"
#include "life/StageLife.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <variant>

namespace pelorix::Brain {
namespace {

using namespace testing;
using Json = nlohmann::json;

// A stage that shows a standing pet, keeps every order it is given and answers each as told.
class FakeStage final : public StageView, public Orders {
  public:
    explicit FakeStage(Body body) : body_(std::move(body)) {
        const WorldDisplay screen = display(0, 0, 1440, 900);
        walker_ = Placement::Walker::make(std::span(&screen, 1), 800, 900, -1, 140, 100, true);
    }

    std::vector<AnyOrder> given;
    // With these two defaults the pet walks when told but refuses to be launched; a test changes
    // them before it calls the life.
    bool walkerTakes = true;
    bool launchTakes = false;
    std::optional<Room> room;
    Occupancy occupied;

    // Only a walk or a launch can get an event, and only while its switch is on. A clip gets a
    // length of 1 s but no event, so its answer is not taken; any other order gets the answer's
    // defaults.
    Answer apply(AnyOrder order) override {
        Answer answer;
        if (std::holds_alternative<Order::Walk>(order) && walkerTakes) answer.event = Placement::Walker::Event::walk;
        if (std::holds_alternative<Order::Launch>(order) && launchTakes) answer.event = Placement::Walker::Event::fall;
        if (std::holds_alternative<Order::Clip>(order)) answer.seconds = 1;
        answer.taken = answer.event.has_value();
        // The move comes last because the checks above still read the order. Refused orders are
        // kept too, so a count tells what was asked for and not what was granted.
        given.push_back(std::move(order));
        return answer;
    }
    template <class O> int count() const {
        int n = 0;
        for (const auto& o : given) n += std::holds_alternative<O>(o) ? 1 : 0;
        return n;
    }

    // The clock stands still at the same 10 that the tests pass to perform, so both agree on the
    // time.
    double now() const override { return 10; }
    double wall() const override { return 1.8e9; }
    const std::optional<Placement::Walker>& walker() const override { return walker_; }
    const Body& body() const override { return body_; }
    const Occupancy& occupancy() const override { return occupied; }
    std::optional<PetState> state() const override { return PetState::idle; }
    std::optional<RunMode> mode() const override { return RunMode::show; }
    const std::optional<Bridge::ShellMessage::Init>& initial() const override { return initial_; }
    bool reducedMotion() const override { return false; }
    std::string_view clipName(std::string_view) const override { return {}; }
    std::optional<Placement::Drawn> drawnNow() const override { return std::nullopt; }
    const Placement::Size& size() const override { return size_; }
    double shownHeight() const override { return 140; }
    const WorldRect& windowRect() const override { return rect_; }
    const std::optional<Placement::Window>& asked() const override { return asked_; }
    std::optional<Room> knockRoom() const override { return room; }
    bool choreHidesPet() const override { return false; }
    std::optional<double> choreLift() const override { return std::nullopt; }
    std::optional<double> choreShownPropHeight() const override { return std::nullopt; }
    std::optional<double> ladderToward() const override { return std::nullopt; }
    bool togetherActive() const override { return false; }

  private:
    // The view hands these out by reference, so they have to be members that live as long as the
    // stage, even those that stay empty.
    std::optional<Placement::Walker> walker_;
    Body body_;
    std::optional<Bridge::ShellMessage::Init> initial_;
    Placement::Size size_ = Placement::windowSize(140, 1);
    WorldRect rect_{0, 0, 0, 0};
    std::optional<Placement::Window> asked_;
};

struct Part {
    StageSetup setup;
    std::unique_ptr<FakeStage> stage;
    std::unique_ptr<StageLife> life;
};

// Builds a fresh life and stage on each call, from files in memory and with a fixed seed, so the
// random draws repeat from run to run and no test sees another's orders.
Part part() {
    auto setup = StageFolder::setup(StageFolder::inMemory(goodFiles()), "fox", false, Brain::seeded(7));
    EXPECT_TRUE(setup);
    // The setup moves into the part first; the body and the life are then built from it there,
    // since the moved-from setup may be empty.
    Part p{std::move(*setup), nullptr, nullptr};
    auto body = Body::make(p.setup.clips, p.setup.clipLists);
    EXPECT_TRUE(body);
    p.stage = std::make_unique<FakeStage>(std::move(*body));
    p.life = std::make_unique<StageLife>(p.setup.gestures, p.setup.catalog, p.setup.rows, p.setup.random,
                                         p.setup.timeZone, 140, 0);
    return p;
}

Reactions::Step step(const Json& json) {
    return Reactions::Step::fromValue(*Reactions::Value::fromJson(json)).value();
}

// The life gives the walk order in both runs, so the count is 1 either way. The answer decides the
// rest: after a refusal there is no wait and the life does not count itself as moving.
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
    // In the first case the stage would take a launch but offers no room, which shows that the
    // room is asked about before an order is given. The other two differ only in the stage's
    // answer.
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
        // The motion order follows a taken launch; a refusal leaves one launch order and no
        // motion.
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
    // The scene takes the pet before the event comes; the poke is then turned down without even a
    // sound or a clip.
    p.stage->occupied.take(Occupant::scene);
    EXPECT_FALSE(p.life->happen(*p.stage, *p.stage, "poke", 0));
    EXPECT_TRUE(p.stage->given.empty());
}

} // namespace
} // namespace pelorix::Brain
