/*
 * Checks how plans of steps are rewritten by `reduce`, which works on one step at a time, and by
 * `feltPlan`, which scales a whole plan and drops some of its steps. Steps are parsed from short
 * JSON texts, passed in with a catalog that supplies the rules, and mostly compared as JSON text
 * again. That text has its keys sorted, so the expected strings are in alphabetical key order
 * whatever the order of the input.
 */
#include "LifeCatalog.h"

#include "life/Reactions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix::Brain::Reactions {

namespace {

// Anything `Step::fromValue` refuses becomes an empty step here, so a mistyped case shows up as a
// wrong rewrite and not as a parse error.
Step step(std::string_view json) {
    return Step::fromValue(lifetest::value(json)).value_or(Step());
}

// Built on the first call and then shared by the tests; it is const, so no test can change the
// rules for another.
const Catalog& catalog() {
    static const Catalog c(lifetest::value(lifetest::smallCatalog));
    return c;
}

TEST(ReducedMotion, RewritesEachKindOfStep) {
    // Numbers to follow: a pose of 0.8 for 2 seconds becomes 0.4 for 3, and a knock of 0.8 turns
    // into a tremble pose of 0.4. The particle count has a ceiling of 3, so 8 drops to 3 while 2
    // stays. The last case has a slot but no `do`, so it passes through unchanged although a jump
    // would be swapped.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"do":"play","slot":"jump","seconds":2})", R"({"do":"play","seconds":2,"slot":"happy"})"},
        {R"({"do":"play","slot":"tumble"})", R"({"do":"play","slot":"tumble"})"},
        {R"({"do":"play","slot":"idle"})", R"({"do":"play","slot":"idle"})"},
        {R"({"do":"pose","name":"munch","amount":0.8,"seconds":2})",
         R"({"amount":0.4,"do":"pose","name":"munch","seconds":3})"},
        {R"({"do":"move","to":"corner","pace":"run"})", R"({"do":"move","pace":"walk","to":"corner"})"},
        {R"({"do":"particle","kind":"hearts","count":8})", R"({"count":3,"do":"particle","kind":"hearts"})"},
        {R"({"do":"particle","kind":"hearts","count":2})", R"({"count":2,"do":"particle","kind":"hearts"})"},
        {R"({"do":"knock","amount":0.8})", R"({"amount":0.4,"do":"pose","name":"tremble","seconds":1})"},
        {R"({"do":"wait","seconds":3})", R"({"do":"wait","seconds":3})"},
        {R"({"slot":"jump"})", R"({"slot":"jump"})"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(reduce(step(in), catalog()).json().json(), out) << in;
}

TEST(ReducedMotion, MissingRulesNeverMakeNonFiniteNumbers) {
    // The knock rule exists but is empty, and the other rules are absent. A value that would be
    // computed from a missing number must stay as it was, be removed or be written as null.
    const Catalog bare(lifetest::value(R"({"version":1,"actions":{},"limits":{},"reduced":{"knock":{}}})"));
    const std::pair<const char*, const char*> cases[] = {
        // No factor: the pose keeps its amount and time.
        {R"({"do":"pose","name":"munch","amount":0.8,"seconds":2})",
         R"({"amount":0.8,"do":"pose","name":"munch","seconds":2})"},
        // Nothing to scale: the key goes, and the performer's default applies.
        {R"({"do":"pose","name":"munch"})", R"({"do":"pose","name":"munch"})"},
        {R"({"do":"move","to":"corner","pace":"run"})", R"({"do":"move","to":"corner"})"},
        {R"({"do":"particle","kind":"hearts","count":8})", R"({"count":8,"do":"particle","kind":"hearts"})"},
        {R"({"do":"knock"})", R"({"amount":1,"do":"pose","name":null,"seconds":null})"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(reduce(step(in), bare).json().json(), out) << in;
    // Here even the `reduced` section is absent. A knock still turns into a pose, with its own
    // amount kept and null for the name and time no rule supplies.
    const Catalog none(lifetest::value(R"({"version":1})"));
    EXPECT_EQ(reduce(step(R"({"do":"pose","amount":0.5,"seconds":1})"), none).json().json(),
              R"({"amount":0.5,"do":"pose","seconds":1})");
    EXPECT_EQ(reduce(step(R"({"do":"knock","amount":0.5})"), none).json().json(),
              R"({"amount":0.5,"do":"pose","name":null,"seconds":null})");
}

TEST(PartnerTouch, ScalesAndDropsSteps) {
    // The order matters below: results are read by index, and the mood, sulk, move and knock steps
    // vanish, which shifts the later ones forward.
    const std::vector<Step> plan{step(R"({"do":"particle","kind":"hearts","count":4})"),
                                 step(R"({"do":"mood","affection":0.1})"),
                                 step(R"({"do":"sulk","on":true})"),
                                 step(R"({"do":"move","to":"corner","pace":"run"})"),
                                 step(R"({"do":"knock","amount":1})"),
                                 step(R"({"x":1})"),
                                 step(R"({"do":"pose","name":"munch","amount":0.5,"seconds":1})"),
                                 step(R"({"do":"particle","kind":"pop","count":4})"),
                                 step(R"({"do":"particle","kind":"sparks","count":4})"),
                                 step(R"({"do":"wait","seconds":1})")};
    // Three touches give a scale of 1.3: 4 hearts become 5.2, rounded to 5, and the pose goes from
    // 0.5 to 0.65. Pop and sparks end below their starting count of 4, so scaling is not the only
    // thing that sets a count.
    const auto felt = feltPlan(plan, 3, catalog());
    std::vector<std::string> texts;
    for (const Step& s : felt) texts.push_back(s.json().json());
    EXPECT_EQ(texts, (std::vector<std::string>{R"({"count":5,"do":"particle","kind":"hearts"})", R"({"x":1})",
                                               R"({"amount":0.65,"do":"pose","name":"munch","seconds":1})",
                                               R"({"count":2,"do":"particle","kind":"pop"})",
                                               R"({"count":1,"do":"particle","kind":"sparks"})",
                                               R"({"do":"wait","seconds":1})"}));

    // Nine touches count as five: a scale of 1.6, the pose capped by its range.
    const auto many = feltPlan(plan, 9, catalog());
    EXPECT_EQ(many[0].number("count"), 6); // jsRound(6.4)
    // Index 2 is the munch pose, after the hearts and the step without an action: 0.5 times 1.6 is
    // 0.8.
    EXPECT_EQ(many[2].number("amount"), 0.8);
    // 0.9 times 1.6 would be 1.44, so the result shows the upper bound of 1.
    const auto big = feltPlan({step(R"({"do":"pose","amount":0.9})")}, 5, catalog());
    EXPECT_EQ(big[0].number("amount"), 1);
    // A touch count that is not a number leaves the 4 hearts unscaled instead of spreading NaN
    // into the plan.
    EXPECT_EQ(feltPlan(plan, NAN, catalog())[0].number("count"), 4);
    // A particle step without a count comes out with a count of 1.
    EXPECT_EQ(feltPlan({step(R"({"do":"particle","kind":"hearts"})")}, 1, catalog())[0].number("count"), 1);
}

} // namespace

} // namespace pelorix::Brain::Reactions
