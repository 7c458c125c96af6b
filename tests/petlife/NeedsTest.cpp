/*
 * Pins how the six need levels, from 0 for empty to 1 for full, change with time and are judged.
 * Time in use goes through pass, which can empty a level, and time away through drift, which stops
 * at a floor and reports what fell. isLow and mostUrgent then read the levels against two separate
 * limits. Comparisons after arithmetic allow for floating-point error, while clamped values are
 * compared exactly.
 */
#include "petlife/Needs.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace pelorix;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
} // namespace

TEST(Needs, EnumerationsAndTheirTables) {
    EXPECT_EQ(fromRaw<Need>("hygiene"), Need::hygiene);
    EXPECT_EQ(fromRaw<Need>("Hunger"), std::nullopt);
    EXPECT_EQ(fromRaw<NeedActivity>("sofa"), std::nullopt);
    EXPECT_EQ(fromRaw<ActivityPhase>("done"), ActivityPhase::done);
    EXPECT_EQ(rawValue(PetLine::busy), "busy");
    // Going from a need to its activity and back must return the same need, so no two needs may
    // share an activity.
    for (const Need n : allCases<Need>())
        EXPECT_EQ(need(activity(n)), n);
    EXPECT_EQ(activity(Need::bladder), NeedActivity::toilet);
    EXPECT_EQ(need(NeedActivity::bench), Need::rest);
    EXPECT_DOUBLE_EQ(hoursToEmpty(Need::fun), 1.5);
    EXPECT_EQ(shownNeeds.front(), Need::hunger);
    EXPECT_EQ(shownNeeds.back(), Need::rest);
}

// Finite values are clamped to the range, -0.5 to 0 and 7 to 1, while NaN and infinity are ignored
// and leave the need full.
TEST(Needs, ConstructionClampsAndIgnoresNonFinite) {
    EXPECT_EQ(Needs(), Needs(std::map<Need, double>{}));
    EXPECT_EQ(Needs().levels.size(), 6u);
    const Needs needs({{Need::hunger, -0.5}, {Need::energy, 7}, {Need::fun, notANumber}, {Need::rest, inf}});
    EXPECT_EQ(needs[Need::hunger], 0);
    EXPECT_EQ(needs[Need::energy], 1);
    EXPECT_EQ(needs[Need::fun], 1);
    EXPECT_EQ(needs[Need::rest], 1);
    EXPECT_EQ(needs[Need::bladder], 1);

    // Reading a missing need gives 1.0 without making it equal to a full one, because equality
    // compares the stored entries.
    Needs missing;
    missing.levels.erase(Need::fun);
    EXPECT_EQ(missing[Need::fun], 1.0);
    EXPECT_NE(missing, Needs()); // an entry of 1.0 and no entry differ
}

// The limit is strict: 0.25 is not low and 0.2499 is.
TEST(Needs, LowOnlyBelowAQuarterAndOnlyWithAnEntry) {
    Needs needs({{Need::hunger, 0.25}});
    EXPECT_FALSE(needs.isLow(Need::hunger));
    EXPECT_FALSE(needs.anyLow());
    needs.levels[Need::hunger] = 0.2499;
    EXPECT_TRUE(needs.isLow(Need::hunger));
    EXPECT_TRUE(needs.anyLow());
    Needs empty;
    empty.levels.clear();
    EXPECT_FALSE(empty.isLow(Need::fun));
}

// An hour lowers each level by 1 divided by its hours to empty. Hunger lasts 2.5 hours and loses
// 0.4, and fun lasts 1.5 hours and loses two thirds.
TEST(Needs, AnHourAwake) {
    Needs needs;
    needs.pass(3600, false);
    EXPECT_NEAR(needs[Need::hunger], 0.6, 1e-12);
    EXPECT_NEAR(needs[Need::energy], 0.75, 1e-12);
    EXPECT_NEAR(needs[Need::bladder], 0.5, 1e-12);
    EXPECT_NEAR(needs[Need::hygiene], 1 - 1 / 3.5, 1e-12);
    EXPECT_NEAR(needs[Need::fun], 1.0 / 3, 1e-12);
    EXPECT_NEAR(needs[Need::rest], 2.0 / 3, 1e-12);
}

// Sleep adds 0.5 energy an hour, stopping at 1, so 0.9 does not become 1.4. Hunger goes on falling
// at its waking rate.
TEST(Needs, AnHourAsleepRefillsEnergyOnly) {
    Needs needs({{Need::energy, 0.2}});
    needs.pass(3600, true);
    EXPECT_NEAR(needs[Need::energy], 0.7, 1e-12);
    EXPECT_NEAR(needs[Need::hunger], 0.6, 1e-12);
    Needs rested({{Need::energy, 0.9}});
    rested.pass(3600, true);
    EXPECT_EQ(rested[Need::energy], 1.0);
}

TEST(Needs, PassingNothingOrTooMuch) {
    // Zero, negative and non-finite spans change nothing, so a bad clock reading can't damage the
    // levels.
    for (const double seconds : {0.0, -5.0, notANumber, inf}) {
        Needs needs({{Need::fun, 0.5}});
        needs.pass(seconds, false);
        EXPECT_EQ(needs, Needs({{Need::fun, 0.5}})) << seconds;
    }
    // Ten hours outlast even energy, which takes four to empty, and the levels stop at exactly 0.
    Needs needs;
    needs.pass(36000, false);
    for (const Need n : allCases<Need>())
        EXPECT_EQ(needs[n], 0.0) << rawValue(n);

    Needs partial;
    partial.levels.clear();
    partial.pass(1, false);
    EXPECT_EQ(partial.levels.size(), 6u); // a pass writes every need
}

// Time away can't take a full level below 0.3. All six fall by the same 0.7 here, so the expected
// order is the one used for ties.
TEST(Needs, ADayAwayStopsAtTheFloor) {
    Needs needs;
    const auto dropped = needs.drift(86400);
    for (const Need n : allCases<Need>())
        EXPECT_DOUBLE_EQ(needs[n], 0.3);
    const std::vector<Need> order{Need::bladder, Need::energy,  Need::fun,
                                  Need::hunger,  Need::hygiene, Need::rest};
    EXPECT_EQ(dropped, order);
}

// The floor holds back the fall but does not lift a level: hunger at 0.2 stays there and isn't
// reported. Fun comes first in the list, having lost the most, two thirds.
TEST(Needs, AnHourAwayNeverLowersALevelUnderTheFloor) {
    Needs needs({{Need::hunger, 0.2}});
    const auto dropped = needs.drift(3600);
    EXPECT_EQ(needs[Need::hunger], 0.2);
    EXPECT_NEAR(needs[Need::fun], 1.0 / 3, 1e-12);
    ASSERT_FALSE(dropped.empty());
    EXPECT_EQ(dropped.front(), Need::fun);
    EXPECT_EQ(std::count(dropped.begin(), dropped.end(), Need::hunger), 0);

    // A refused span must not even fill in missing entries, unlike a valid pass, which writes all
    // six.
    Needs sparse;
    sparse.levels.clear();
    EXPECT_TRUE(sparse.drift(notANumber).empty());
    EXPECT_TRUE(sparse.levels.empty());
}

// The lowest level below 0.15 wins, and hunger goes before fun on a tie. Exactly 0.15 is not
// urgent yet.
TEST(Needs, MostUrgent) {
    EXPECT_EQ(Needs({{Need::hunger, 0.1}, {Need::fun, 0.1}}).mostUrgent(), Need::hunger);
    EXPECT_EQ(Needs({{Need::hunger, 0.14}, {Need::bladder, 0.05}}).mostUrgent(), Need::bladder);
    EXPECT_EQ(Needs({{Need::hunger, 0.15}}).mostUrgent(), std::nullopt);
    Needs needs({{Need::rest, 0}});
    needs.met(Need::rest);
    EXPECT_EQ(needs[Need::rest], 1.0);
    EXPECT_EQ(needs.mostUrgent(), std::nullopt);
}
