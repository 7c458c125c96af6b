/*
 * Checks single steps and whole plans against the small catalog. stepProblems lists what is wrong
 * with one step in fixed sentences, planProblems adds the limits on count and time, and
 * planSeconds gives the estimate of time. The exact words and their order are part of what is
 * tested, so a reworded or reordered check shows up here.
 */
#include "LifeCatalog.h"

#include "life/PlanChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pelorix::Brain::Reactions;
using Problems = std::vector<std::string>;

// JSON that cannot be read as a step becomes a default Step, so a typing slip in a case shows up
// as unexpected problems rather than a crash.
Step step(std::string_view json) {
    return Step::fromValue(lifetest::value(json)).value_or(Step());
}

const Value& catalog() {
    static const Value c = lifetest::value(lifetest::smallCatalog);
    return c;
}

// Holds the forms a slot can take: a list, a single text, an empty list and null. The dereference
// relies on the literal being a JSON object, and its content is copied while the decoded value
// still lives.
const Slots& foxSlots() {
    static const Slots s = *lifetest::value(R"({"idle":["idle"],"happy":"happy","tumble":[],"jump":null})").object();
    return s;
}

TEST(StepChecks, TellEachFaultInItsExactWords) {
    // Texts are quoted in the messages, numbers are not, and an absent value reads undefined. An
    // unknown action ends the checks, so the other keys of spin go unmentioned. A kind has its own
    // top count: 3 of pop is refused although the general range goes to 90, because pop allows 2.
    // With an unknown kind no count can be right. The seconds of knock are fixed by the catalog,
    // so a step may not give them. Of the slots, null holds no clip, while an empty list passes.
    const std::pair<const char*, Problems> cases[] = {
        {R"({"do":"wait"})", {"wait.seconds: undefined is outside the catalog"}},
        {R"({"do":"wait","seconds":11})", {"wait.seconds: 11 is outside the catalog"}},
        {R"({"do":"wait","seconds":"2"})", {"wait.seconds: \"2\" is outside the catalog"}},
        {R"({"do":"mood"})", {"mood: changes nothing"}},
        {R"({"do":"mood","affection":0.2})", {}},
        {R"({"do":"mood","annoyance":2,"hunger":1})",
         {"mood.annoyance: 2 is outside the catalog", "mood.hunger: not a key it takes"}},
        {R"({"do":"spin","slot":"x","tempo":2})", {"spin: not an action of the catalog"}},
        {R"({"do":5})", {"5: not an action of the catalog"}},
        {R"({"slot":"idle"})", {"undefined: not an action of the catalog"}},
        {R"({"do":"play","slot":"jumpy"})",
         {"play.slot: \"jumpy\" is outside the catalog", "play.slot: jumpy holds no clip"}},
        {R"({"do":"play","slot":"jump"})", {"play.slot: jump holds no clip"}},
        {R"({"do":"play","slot":"tumble"})", {}},
        {R"({"do":"play","slot":"idle"})", {}},
        {R"({"do":"play","slot":"happy","fade":2,"seconds":0.1})",
         {"play.fade: 2 is outside the catalog", "play.seconds: 0.1 is outside the catalog"}},
        {R"({"do":"knock","amount":0.5,"seconds":2,"a":1})",
         {"knock.a: not a key it takes", "knock.seconds: not a key it takes"}},
        {R"({"do":"knock","amount":0.1})", {"knock.amount: 0.1 is outside the catalog"}},
        {R"({"do":"particle","kind":"hearts","count":2.5})", {"particle.count: 2.5 is outside the catalog"}},
        {R"({"do":"particle","kind":"pop","count":3})", {"particle.count: 3 is outside the catalog"}},
        {R"({"do":"particle","kind":"pop","count":2})", {}},
        {R"({"do":"particle","count":1})",
         {"particle.kind: undefined is outside the catalog", "particle.count: 1 is outside the catalog"}},
        {R"({"do":"particle","kind":"sparks","count":1})",
         {"particle.kind: \"sparks\" is outside the catalog", "particle.count: 1 is outside the catalog"}},
        {R"({"do":"pose","name":"yawn","amount":"1"})",
         {"pose.name: \"yawn\" is outside the catalog", "pose.amount: \"1\" is outside the catalog",
          "pose.seconds: undefined is outside the catalog"}},
        {R"({"do":"move","to":"corner"})", {"move.pace: undefined is outside the catalog"}},
        {R"({"do":"face","to":"up"})", {"face.to: \"up\" is outside the catalog"}},
        {R"({"do":"sulk","on":1})", {"sulk.on: 1 is outside the catalog"}},
        {R"({"do":"rest","slot":"sleep"})", {"rest.slot: \"sleep\" is outside the catalog"}},
        {R"({"do":"sound","name":"hurt"})", {}},
    };
    for (const auto& [json, problems] : cases)
        EXPECT_EQ(stepProblems(step(json), catalog(), foxSlots()), problems) << json;
}

// The reactions' sentences write backspace and form feed in the four-digit form; the scenes' use the
// letter escapes.
TEST(StepChecks, QuoteBackspaceAndFormFeedInTheFourDigitForm) {
    // In the raw string the escapes reach the JSON decoder untouched, which turns them into real
    // control characters; the message has to escape them again.
    EXPECT_EQ(stepProblems(step(R"({"do":"face","to":"u\bp\f"})"), catalog(), foxSlots()),
              (Problems{R"(face.to: "u\u0008p\u000c" is outside the catalog)"}));
}

// Being listed in the catalog is not enough: without a built-in rule for dance, its keys are all
// refused too. They are told in name order, not in the order written.
TEST(StepChecks, ARuleWithoutChecksTakesNoKeys) {
    const Value c = lifetest::value(R"({"actions":{"dance":{"steps":[1,2]}}})");
    EXPECT_EQ(stepProblems(step(R"({"do":"dance","b":1,"a":2})"), c, std::nullopt),
              (Problems{"dance: no rule for it", "dance.a: not a key it takes", "dance.b: not a key it takes"}));
}

// The catalog allows jump, so a missing clip is the one thing that could be wrong. An empty set of
// slots counts as none given, just like nullopt, and turns that check off.
TEST(StepChecks, ClipsAreCheckedOnlyWithSlotsGiven) {
    const Step jump = step(R"({"do":"play","slot":"jump"})");
    EXPECT_TRUE(stepProblems(jump, catalog(), std::nullopt).empty());
    EXPECT_TRUE(stepProblems(jump, catalog(), Slots{}).empty());
}

TEST(StepChecks, RangesAndKinds) {
    // A bound written as text is read as a number and the third entry is ignored, so the range is
    // 1 to 3. The value under test gets no such conversion: the text 2 is outside.
    const Value range = lifetest::value("[1, \"3\", 9]");
    const Value two = Value(2);
    EXPECT_TRUE(within(&two, &range));
    const Value four = Value(4);
    EXPECT_FALSE(within(&four, &range));
    const Value text = Value("2");
    EXPECT_FALSE(within(&text, &range));
    // One bound is no range, and a null pointer, standing for an absent value, is never inside.
    const Value shortRange = lifetest::value("[1]");
    EXPECT_FALSE(within(&two, &shortRange));
    EXPECT_FALSE(within(nullptr, &range));
    // A bound that is no number makes the comparison fail, so nothing lies within the range.
    const Value nanRange = lifetest::value("[\"a\", 3]");
    EXPECT_FALSE(within(&two, &nanRange));

    const Value rule = lifetest::value(R"({"kinds":{"hearts":1}})");
    const Value hearts("hearts");
    const Value pop("pop");
    EXPECT_TRUE(kindListed(&hearts, rule));
    EXPECT_FALSE(kindListed(&pop, rule));
    EXPECT_FALSE(kindListed(nullptr, rule));
    // kinds has to be an object whose keys are the names; a list matches nothing.
    EXPECT_FALSE(kindListed(&hearts, lifetest::value(R"({"kinds":[1]})")));
}

TEST(PlanChecks, EstimateDurations) {
    // Without seconds, or with null, a play counts with the upper end of its range, 4.
    EXPECT_EQ(planSeconds(std::vector{step(R"({"do":"play","slot":"happy"})")}, catalog()), 4);
    EXPECT_EQ(planSeconds(std::vector{step(R"({"do":"play","slot":"happy","seconds":null})")}, catalog()), 4);
    // A move has no seconds of its own, yet counts 4. The last check of this test gives NaN for an
    // empty catalog, so the number comes from there and is not built in.
    EXPECT_EQ(planSeconds(std::vector{step(R"({"do":"move","to":"corner","pace":"run"})")}, catalog()), 4);
    // 2 for the pose and 1 for the wait; the sound and the step without an action add nothing.
    EXPECT_EQ(planSeconds(std::vector{step(R"({"do":"pose","seconds":2})"), step(R"({"do":"wait","seconds":1})"),
                                      step(R"({"do":"sound","name":"happy"})"), step(R"({"x":1})")},
                          catalog()),
              3);
    EXPECT_EQ(planSeconds(std::vector{step(R"({"do":"knock","amount":1})")}, catalog()), 5);
    // A wait without seconds has no estimate, and its NaN carries through the sum whatever
    // follows. A text is not converted either.
    EXPECT_TRUE(std::isnan(planSeconds(std::vector{step(R"({"do":"wait"})"), step(R"({"do":"wait","seconds":1})")}, catalog())));
    EXPECT_TRUE(std::isnan(planSeconds(std::vector{step(R"({"do":"play","seconds":"1"})")}, catalog())));
    EXPECT_TRUE(std::isnan(planSeconds(std::vector{step(R"({"do":"move"})")}, Value())));
}

TEST(PlanChecks, LimitsCloseTheProblems) {
    // Sounds take no time, so the count of steps is the one limit that can be broken.
    std::vector<Step> nine(9, step(R"({"do":"sound","name":"happy"})"));
    EXPECT_EQ(planProblems(nine, catalog(), std::nullopt), Problems{"9 steps, over 8"});

    // 4.5 + 2 = 6.5, while each step alone is within its range.
    std::vector<Step> long_{step(R"({"do":"pose","name":"munch","amount":1,"seconds":4.5})"),
                            step(R"({"do":"wait","seconds":2})")};
    EXPECT_EQ(planProblems(long_, catalog(), std::nullopt), Problems{"6.5 s at most, over 6"});

    // Step problems come before the limits. The nine full seconds would be over 6, but the last
    // wait makes the estimate NaN, which is not greater than any limit, so no sentence about time
    // appears.
    std::vector<Step> both(9, step(R"({"do":"wait","seconds":1})"));
    both.push_back(step(R"({"do":"wait"})"));
    EXPECT_EQ(planProblems(both, catalog(), std::nullopt),
              (Problems{"wait.seconds: undefined is outside the catalog", "10 steps, over 8"}));

    EXPECT_EQ(planProblems({}, catalog(), std::nullopt), Problems{"an empty plan"});
    // A limit written as text still counts as a number, and without a limit for seconds the time
    // goes unchecked.
    const Value textLimits = lifetest::value(R"({"actions":{"wait":{"seconds":[0,10]}},"limits":{"steps":"1"}})");
    EXPECT_EQ(planProblems(std::vector(2, step(R"({"do":"wait","seconds":1})")), textLimits, std::nullopt),
              Problems{"2 steps, over 1"});
}

} // namespace
