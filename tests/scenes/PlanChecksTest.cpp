#include "SceneData.h"

#include "scenes/PlanChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix::Brain::Scenes {

namespace {

using scenetest::value;
using Texts = std::vector<std::string>;

const Value& catalog() {
    static const Value c = value(scenetest::catalog);
    return c;
}

Texts rolePlan(std::string_view plan, double jitter = 0, const std::optional<Slots>& slots = std::nullopt) {
    const Value v = value(plan);
    return rolePlanProblems(&v, jitter, catalog(), slots);
}

TEST(SceneStepChecks, TellEachFaultInItsExactWords) {
    const std::pair<const char*, Texts> cases[] = {
        {R"({"do":"spin"})", {"spin: not an action of the catalog"}},
        {R"({"to":"source"})", {"undefined: not an action of the catalog"}},
        {R"("wait")", {"undefined: not an action of the catalog"}},
        {R"({"do":"idle","b":1,"a":2})", {"idle: no rule for it", "idle.a: not a key it takes", "idle.b: not a key it takes"}},
        {R"({"do":"pose","name":"hop"})",
         {"pose.amount: undefined is outside the catalog", "pose.seconds: undefined is outside the catalog"}},
        {R"({"do":"particle","kind":"hearts","count":2.5})", {"particle.count: 2.5 is outside the catalog"}},
        {R"({"do":"particle","kind":"pop","count":3})", {"particle.count: 3 is outside the catalog"}},
        {R"({"do":"particle","kind":"snow","count":1})",
         {"particle.kind: \"snow\" is outside the catalog", "particle.count: 1 is outside the catalog"}},
        {R"({"do":"mood"})", {"mood: changes nothing"}},
        {R"({"do":"move","to":"source","pace":"walk","far":1})", {"move.far: not a key it takes"}},
    };
    for (const auto& [json, problems] : cases) EXPECT_EQ(stepProblems(value(json), catalog(), std::nullopt), problems) << json;
}

// The scenes' sentences quote as the scripts' JSON.stringify; everyday life's write \u0008 instead.
TEST(SceneStepChecks, QuoteBackspaceAndFormFeedWithLetterEscapes) {
    EXPECT_EQ(stepProblems(value(R"({"do":"face","to":"u\bp\f"})"), catalog(), std::nullopt),
              Texts{R"(face.to: "u\bp\f" is outside the catalog)"});
    const Value plan = value(R"([{"do":"face","to":"\b"}])");
    EXPECT_EQ(planProblems(&plan, catalog(), std::nullopt), Texts{R"(face.to: "\b" is outside the catalog)"});
}

TEST(SceneStepChecks, AnEmptySlotsMapHoldsNoClipButIdle) {
    const Slots none;
    EXPECT_EQ(stepProblems(value(R"({"do":"play","slot":"wave","seconds":1})"), catalog(), none),
              Texts{"play.slot: wave holds no clip"});
    EXPECT_TRUE(stepProblems(value(R"({"do":"play","slot":"idle","seconds":1})"), catalog(), none).empty());
    EXPECT_TRUE(stepProblems(value(R"({"do":"play","slot":"wave","seconds":1})"), catalog(), std::nullopt).empty());
    const Slots wave{{"wave", Value("wave-clip")}, {"hug", Value(Value::Array{})}, {"spar", Value("")}};
    EXPECT_TRUE(stepProblems(value(R"({"do":"play","slot":"hug","seconds":1})"), catalog(), wave).empty());
    EXPECT_EQ(stepProblems(value(R"({"do":"play","slot":"spar","seconds":1})"), catalog(), wave),
              Texts{"play.slot: spar holds no clip"});
}

TEST(ScenePlanChecks, PlanSecondsCountTheLongestPlay) {
    const Value plan = value(R"([{"do":"play","slot":"wave"},{"do":"wait","seconds":1},{"do":"move","to":"away"},
                                 "text",{},{"do":"sound","name":"happy"},{"do":"knock","amount":1}])");
    EXPECT_EQ(planSeconds(*plan.array(), catalog()), 3 + 1 + 3 + 5);
    EXPECT_TRUE(std::isnan(planSeconds(*plan.array(), value(R"({"actions":{}})"))));
}

TEST(ScenePlanChecks, LimitsOfStepsAndSecondsHold) {
    const Value long_ = value(R"([{"do":"wait","seconds":10},{"do":"wait","seconds":3}])");
    EXPECT_EQ(planProblems(&long_, catalog(), std::nullopt), Texts{"13 s at most, over 12"});
    const Value many = value(R"([{"do":"face","to":"front"},{"do":"face","to":"front"},{"do":"face","to":"front"},
                                 {"do":"face","to":"front"},{"do":"face","to":"front"},{"do":"face","to":"front"},
                                 {"do":"face","to":"front"}])");
    EXPECT_EQ(planProblems(&many, catalog(), std::nullopt), Texts{"7 steps, over 6"});
    for (const char* nothing : {"[]", R"("plan")", "5"}) {
        const Value v = value(nothing);
        EXPECT_TRUE(planProblems(&v, catalog(), std::nullopt).empty()) << nothing;
        EXPECT_TRUE(rolePlanProblems(&v, 1, catalog(), std::nullopt).empty()) << nothing;
    }
    EXPECT_TRUE(planProblems(nullptr, catalog(), std::nullopt).empty());
}

TEST(ScenePlanChecks, SceneRulesComeAfterTheStepsAndLimits) {
    EXPECT_EQ(rolePlan(R"([{"do":"mood"},{"do":"sulk","on":true}])"),
              (Texts{"mood: changes nothing", "mood: a scene changes no mood", "sulk: a scene changes no mood"}));
    EXPECT_EQ(rolePlan(R"([{"do":"play","slot":"wave"}])"), Texts{"play.wave: names no seconds"});
    EXPECT_EQ(rolePlan(R"([{"do":"play","seconds":"2"}])"),
              (Texts{"play.slot: undefined is outside the catalog", "play.seconds: \"2\" is outside the catalog",
                     "play.undefined: names no seconds"}));
    EXPECT_EQ(rolePlan(R"([{"do":"move","to":"corner","pace":"walk"}])"), Texts{"move.to: a scene has no corner"});
    // The catalogue may allow paces the scene timeline cannot time.
    EXPECT_EQ(rolePlan(R"([{"do":"move","to":"source","pace":"crawl"}])"), Texts{"move.pace: only walk, run"});
    EXPECT_EQ(rolePlan(R"([{"do":"move","to":"source"}])"), Texts{"move.pace: undefined is outside the catalog"});
    EXPECT_TRUE(rolePlan(R"([{"do":"move","to":"home","pace":"run"}])").empty());
}

TEST(ScenePlanChecks, WaitsExtraTimeCountsAgainstTheLimit) {
    const char* plan = R"([{"do":"wait","seconds":3},{"do":"wait","seconds":3},{"do":"wait","seconds":3},
                           {"do":"play","slot":"wave","seconds":2}])";
    EXPECT_EQ(rolePlan(plan, 0.5), Texts{"12.50 s with the waits' extra, over 12"});
    EXPECT_TRUE(rolePlan(plan, 1.0 / 3).empty()); // exactly at the limit
    EXPECT_TRUE(rolePlan(plan, 0).empty());
    // A plan already over the limit is told both ways.
    EXPECT_EQ(rolePlan(R"([{"do":"wait","seconds":10},{"do":"wait","seconds":2.125}])", 0.0625),
              (Texts{"12.125 s at most, over 12", "12.25 s with the waits' extra, over 12"}));
}

} // namespace

} // namespace pelorix::Brain::Scenes
