/*
 * Drives the reactor, which picks a row for an event, puts its plan in a queue and hands the steps
 * out one at a time. react looks for a matching row that is ready and not outranked by the running
 * plan; next gives the following step unless hold has set a pause. The random source is scripted,
 * because the number of draws is part of the behaviour: one more or one less would shift all later
 * choices. The last test checks the conditions of a row without a reactor.
 */
#include "LifeCatalog.h"

#include "life/Reactions.h"
#include "life/Reactor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

namespace pelorix::Brain::Reactions {

namespace {

// A random source that answers scripted numbers and counts every call, so each test can say how many
// draws a call took.
struct Script {
    // Shared pointers, since the source handed to the reactor is a copy: numbers added later with
    // will still reach it, and its draws are seen here.
    std::shared_ptr<std::deque<double>> numbers = std::make_shared<std::deque<double>>();
    std::shared_ptr<int> draws = std::make_shared<int>(0);

    Random source() const {
        return [numbers = numbers, draws = draws] {
            ++*draws;
            // An empty script answers 0, which passes a positive chance, and the call is counted
            // all the same.
            if (numbers->empty()) return 0.0;
            const double r = numbers->front();
            numbers->pop_front();
            return r;
        };
    }
    void will(std::initializer_list<double> next) { numbers->insert(numbers->end(), next); }
};

Step wait(double seconds) {
    return Step("wait", {{"seconds", Value(seconds)}});
}

// The defaults make a row without conditions, priority or cooldown and with a single step, so a
// test spells out just what it is about.
Row row(std::string id, std::string event, double priority = 0, double cooldown = 0,
        std::optional<When> when = std::nullopt, std::vector<Step> plan = {wait(1)}) {
    return Row{std::move(id), std::move(event), std::move(when), priority, cooldown, std::move(plan)};
}

When chance(double c) {
    When w;
    w.chance = c;
    return w;
}

When fond(double f) {
    When w;
    w.fond = f;
    return w;
}

// GoogleTest builds a new fixture for each test, so script, mood and life start afresh.
struct ReactorTest : ::testing::Test {
    Script script;
    Mood::State mood;
    Life life;

    Reactor make(std::vector<Row> rows) { return Reactor(std::move(rows), script.source()); }
};

TEST_F(ReactorTest, AChanceDrawsOnceAndDecides) {
    auto reactor = make({row("lucky", "pet", 0, 0, chance(0.3)), row("plain", "pet")});
    // A draw has to be below the chance: 0.5 is not below 0.3, so the next row answers, and 0.2
    // is. Each event costs one draw, whatever the outcome.
    script.will({0.5});
    EXPECT_EQ(reactor.react("pet", mood, 0, life), "plain");
    EXPECT_EQ(*script.draws, 1);
    script.will({0.2});
    EXPECT_EQ(reactor.react("pet", mood, 1, life), "lucky");
    EXPECT_EQ(*script.draws, 2);
}

TEST_F(ReactorTest, RowsWithoutChanceNeverDraw) {
    // The kick row does not match the event, and fond(0) holds with a streak of 0, so a row with
    // conditions but no chance answers without a draw.
    auto reactor = make({row("other", "kick"), row("a", "pet", 0, 0, fond(0)), row("b", "pet")});
    EXPECT_EQ(reactor.react("pet", mood, 0, life), "a");
    EXPECT_EQ(reactor.react("nothing", mood, 0, life), std::nullopt);
    EXPECT_EQ(*script.draws, 0);
    EXPECT_EQ(reactor.inspect().unanswered, 1);
}

TEST_F(ReactorTest, AChanceRowCoolingDownLetsLaterRowsAnswerWithoutADraw) {
    auto reactor = make({row("lucky", "pet", 0, 10, chance(0.5)), row("plain", "pet")});
    script.will({0.1});
    EXPECT_EQ(reactor.react("pet", mood, 0, life), "lucky");
    // lucky is ready again at 10. At 5 it is passed over before its chance is drawn, so the count
    // stays at 1.
    EXPECT_EQ(reactor.react("pet", mood, 5, life), "plain");
    EXPECT_EQ(*script.draws, 1);
}

TEST_F(ReactorTest, AFondRowCoolingDownIsSkipped) {
    auto reactor = make({row("fond", "pet", 0, 10, fond(0)), row("plain", "pet")});
    EXPECT_EQ(reactor.react("pet", mood, 0, life), "fond");
    EXPECT_EQ(reactor.react("pet", mood, 1, life), "plain");
    // The cooldown ends exactly at 10, the end included.
    EXPECT_EQ(reactor.react("pet", mood, 10, life), "fond");
}

TEST_F(ReactorTest, APlainRowCoolingDownIsPickedAndRefused) {
    auto reactor = make({row("plain", "pet", 0, 10), row("later", "pet")});
    EXPECT_EQ(reactor.react("pet", mood, 0, life), "plain");
    const auto readyAt = reactor.readyAt;
    // Unlike rows with a chance or a fond condition, a row without conditions is not passed over
    // while it cools: it is picked and refused, and later never gets its turn. The refusal does
    // not lengthen the cooldown, so readyAt stays at 10.
    EXPECT_EQ(reactor.react("pet", mood, 9.5, life), std::nullopt);
    EXPECT_EQ(reactor.inspect().cooled, 1);
    EXPECT_EQ(reactor.readyAt, readyAt);
    EXPECT_EQ(reactor.readyAt.at("plain"), 10);
}

TEST_F(ReactorTest, AHigherPriorityPlanRefusesLowerRowsAndYieldsToEqualOnes) {
    auto reactor = make({row("high", "kick", 5, 0, std::nullopt, {wait(1), wait(2)}), row("low", "pet", 4),
                         row("same", "poke", 5)});
    EXPECT_EQ(reactor.react("kick", mood, 0, life), "high");
    const auto readyAt = reactor.readyAt;
    // The plan of priority 5 still has steps, so a row of 4 is turned away and its cooldown is not
    // started.
    EXPECT_EQ(reactor.react("pet", mood, 0, life), std::nullopt);
    EXPECT_EQ(reactor.inspect().outranked, 1);
    EXPECT_EQ(reactor.readyAt, readyAt);
    // Equal priority is enough to take over. The queue then holds the one step of the new plan,
    // and the two of the old are gone.
    EXPECT_EQ(reactor.react("poke", mood, 0, life), "same");
    EXPECT_EQ(reactor.running, "same");
    EXPECT_EQ(reactor.queue.size(), 1u);
    // run obeys the same rule as react: 4 is refused against 5, and 5 replaces.
    EXPECT_FALSE(reactor.run("wave", {wait(1)}, 4));
    EXPECT_TRUE(reactor.run("wave", {wait(1)}, 5));
    EXPECT_EQ(reactor.running, "wave");
    // Three plans started, high, same and wave, and two were turned away, low and the run with 4.
    EXPECT_EQ(reactor.inspect(), (Seen{3, 0, 2, 0, 0}));
}

TEST_F(ReactorTest, StepsComeOutInOrderAndAnEmptyQueueEndsThePlan) {
    auto reactor = make({row("two", "pet", 3, 0, std::nullopt, {wait(1), wait(2)})});
    ASSERT_TRUE(reactor.react("pet", mood, 0, life));
    // Holds from 0 for 1 second: nothing comes out at 0.5, and the end itself is already free.
    reactor.hold(0, 1);
    EXPECT_EQ(reactor.next(0.5), std::nullopt);
    EXPECT_EQ(reactor.next(1), wait(1));
    // A NaN hold must not block the queue for good, so the next step comes out at once.
    reactor.hold(1, NAN);
    EXPECT_EQ(reactor.next(1), wait(2));
    // Taking the last step does not end the plan. It counts as running, and keeps its priority,
    // until next finds the queue empty.
    EXPECT_EQ(reactor.running, "two");
    EXPECT_EQ(reactor.next(1), std::nullopt);
    EXPECT_EQ(reactor.running, std::nullopt);
    // Minus infinity lets a plan of any finite priority start.
    EXPECT_EQ(reactor.priority, -INFINITY);
    EXPECT_EQ(reactor.inspect().steps, 2);
}

TEST_F(ReactorTest, ReleaseAndStop) {
    auto reactor = make({row("one", "pet", 0, 0, std::nullopt, {wait(1), wait(1)})});
    ASSERT_TRUE(reactor.react("pet", mood, 0, life));
    reactor.hold(0, 100);
    // Drops the hold, which would have lasted until 100, but not the plan: its first step comes
    // out at time 0.
    reactor.release();
    EXPECT_TRUE(reactor.next(0));
    // A negative hold ends now, at 0, and not in the past.
    reactor.hold(0, -5);
    EXPECT_EQ(reactor.heldUntil, 0);
    reactor.stop();
    EXPECT_TRUE(reactor.queue.empty());
    EXPECT_FALSE(reactor.running);
    EXPECT_EQ(reactor.heldUntil, -INFINITY);
}

TEST_F(ReactorTest, AShapeRewritesThePlan) {
    auto reactor = make({row("one", "pet", 0, 0, std::nullopt, {wait(1), wait(2)})});
    // The shape sees the whole plan and returns what is queued instead. The row must keep its two
    // steps, or the next reaction would start from the shortened plan.
    auto last = [](const std::vector<Step>& plan) { return std::vector<Step>{plan.back()}; };
    ASSERT_TRUE(reactor.react("pet", mood, 0, life, last));
    EXPECT_EQ(reactor.queue, std::deque<Step>{wait(2)});
    EXPECT_EQ(reactor.rows[0].plan.size(), 2u);
}

TEST_F(ReactorTest, ASeededSourceRepeatsItsChoices) {
    // Two chance rows in front mean one or two draws for each event. If the reactors ever drew a
    // different number of times, their choices would drift apart within the 50 rounds.
    std::vector<Row> rows{row("a", "pet", 0, 0, chance(0.5)), row("b", "pet", 0, 0, chance(0.5)), row("c", "pet")};
    Reactor first(rows, seeded(42));
    Reactor second(rows, seeded(42));
    for (int t = 0; t < 50; ++t) EXPECT_EQ(first.react("pet", mood, t, life), second.react("pet", mood, t, life));
}

TEST(RowConditions, HoldInTheirOrder) {
    Mood::State mood;
    mood.kickStreak = 2;
    mood.fondStreak = 1;
    Life life;
    life.hour = "evening";
    // Builds a row whose single condition is set by the callback, so each check below tests one
    // condition on its own, apart from the pair under min.
    auto with = [](auto set) {
        When w;
        set(w);
        return Row{"r", "pet", w, 0, 0, {}};
    };
    EXPECT_TRUE(holds(Row{"r", "pet", std::nullopt, 0, 0, {}}, mood, life));
    // Values are compared by type as well: false matches a mood that is not sulking, but 0 does
    // not, and neither does the text false for bed.
    EXPECT_TRUE(holds(with([](When& w) { w.sulking = Value(false); }), mood, life));
    EXPECT_FALSE(holds(with([](When& w) { w.sulking = Value(0); }), mood, life));
    EXPECT_FALSE(holds(with([](When& w) { w.asleep = Value(true); }), mood, life));
    EXPECT_TRUE(holds(with([](When& w) { w.hour = Value("evening"); }), mood, life));
    EXPECT_FALSE(holds(with([](When& w) { w.week = Value("weekday"); }), mood, life));
    EXPECT_FALSE(holds(with([](When& w) { w.bed = Value("false"); }), mood, life));
    EXPECT_FALSE(holds(with([](When& w) { w.occasion = Value("birthday"); }), mood, life));
    // life has no fun set yet, so even a limit of 0 fails. Once it is 0.5, further down, an equal
    // limit holds.
    EXPECT_FALSE(holds(with([](When& w) { w.fun = 0; }), mood, life));
    EXPECT_TRUE(holds(with([](When& w) { w.streak = 2; }), mood, life));
    EXPECT_FALSE(holds(with([](When& w) { w.streak = 3; }), mood, life));
    EXPECT_FALSE(holds(with([](When& w) { w.fond = 2; }), mood, life));
    // A mood name that does not exist is skipped, so hunger cannot fail the row. Affection rests
    // at 0.4, and the bound itself is allowed.
    EXPECT_TRUE(holds(with([](When& w) { w.min = {{"hunger", 5}, {"affection", 0.4}}; }), mood, life));
    EXPECT_FALSE(holds(with([](When& w) { w.min = {{"energy", 0.8}}; }), mood, life));
    EXPECT_FALSE(holds(with([](When& w) { w.max = {{"affection", 0.3}}; }), mood, life));
    // No comparison with NaN holds, so such a row does not match.
    EXPECT_FALSE(holds(with([](When& w) { w.streak = NAN; }), mood, life));
    life.fun = 0.5;
    EXPECT_TRUE(holds(with([](When& w) { w.fun = 0.5; }), mood, life));
    // The chance is not judged here, or 0 would fail. It is left to react, which draws for it.
    EXPECT_TRUE(holds(with([](When& w) { w.chance = 0; }), mood, life));
}

} // namespace

} // namespace pelorix::Brain::Reactions
