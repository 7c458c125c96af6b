/*
 * Covers three small time rules: which local day a moment falls on and how to greet after a sleep,
 * when a change of the hour's name may be played, and when being left alone is due. Times, zone
 * and random numbers are all handed in, which makes the results repeatable.
 */
#include "life/Alone.h"
#include "life/Personality.h"
#include "life/Rhythm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace pelorix::Brain;
using namespace pelorix::Brain::Personality;

// A zone that answers the same offset, in seconds east of UTC, for any moment.
TimeZone fixed(double offset) {
    return [offset](double) { return offset; };
}

// 2024-03-05 00:00:00 UTC.
constexpr double march5 = 1709596800;

// A day is the number year * 10000 + month * 100 + day. One second before midnight UTC is still
// the 4th, but already 00:59:59 on the 5th an hour east. An empty zone must not throw, and moments
// that fit no date give NaN.
TEST(Personality, DayOfCountsInTheZone) {
    EXPECT_EQ(dayOf(march5, fixed(0)), 20240305);
    EXPECT_EQ(dayOf(march5 - 1, fixed(0)), 20240304);
    EXPECT_EQ(dayOf(march5 - 1, fixed(3600)), 20240305);
    EXPECT_EQ(dayOf(march5, fixed(-3600)), 20240304);
    EXPECT_EQ(dayOf(0, TimeZone{}), 19700101);
    EXPECT_TRUE(std::isnan(dayOf(NAN, fixed(0))));
    EXPECT_TRUE(std::isnan(dayOf(1e300, fixed(0))));
}

TEST(Personality, WakeKindWelcomesAfterLongOrMidnightSleeps) {
    const TimeZone utc = fixed(0);
    EXPECT_EQ(wakeKind(std::nullopt, march5, utc), Wake::welcome);
    EXPECT_EQ(wakeKind(NAN, march5, utc), Wake::welcome);
    // 299 s are a short sleep and 300 s a long one. Both start at one in the morning, so midnight
    // plays no part.
    EXPECT_EQ(wakeKind(march5 + 3600, march5 + 3600 + 299, utc), Wake::wake);
    EXPECT_EQ(wakeKind(march5 + 3600, march5 + 3600 + 300, utc), Wake::welcome);
    EXPECT_EQ(wakeKind(march5 - 30, march5 + 30, utc), Wake::welcome);
    // The same minute is one local day two hours east.
    EXPECT_EQ(wakeKind(march5 - 30, march5 + 30, fixed(7200)), Wake::wake);
    EXPECT_EQ(pelorix::rawValue(Wake::welcome), "welcome");
}

TEST(Rhythm, HandsOutAChangeOnceWhileFresh) {
    Rhythm rhythm;
    // The first name heard is just the starting point and leaves nothing pending; nor does the
    // unknown noon, which does not replace morning.
    rhythm.hear("morning", 0);
    rhythm.hear("morning", 10);
    EXPECT_FALSE(rhythm.pending);
    rhythm.hear("noon", 20);
    EXPECT_EQ(rhythm.hour, "morning");
    rhythm.hear("afternoon", 1000);
    // 1800 s after it was heard the change is still fresh. Passing false holds it back without
    // using it up; the first true takes it.
    EXPECT_EQ(rhythm.due(2800, false), std::nullopt);
    EXPECT_EQ(rhythm.due(2800, true), "afternoon");
    EXPECT_EQ(rhythm.due(2800, true), std::nullopt);
    EXPECT_EQ(rhythm.plays, 1);

    rhythm.hear("evening", 5000);
    // At 1801 s the change is too old and is dropped; so is one heard after the time asked about.
    EXPECT_EQ(rhythm.due(6801, true), std::nullopt);
    EXPECT_FALSE(rhythm.pending);
    rhythm.hear("night", 7000);
    EXPECT_EQ(rhythm.due(6999, true), std::nullopt);
    EXPECT_FALSE(rhythm.pending);
}

TEST(Alone, EachArmingDrawsOnceAndNothingElseDoes) {
    // Shared, so the count stays readable here after the callable has been given to Alone.
    auto draws = std::make_shared<int>(0);
    Random half = [draws] {
        ++*draws;
        return 0.5;
    };
    Alone alone(0, half);
    EXPECT_EQ(alone.dueAt, 420);
    EXPECT_EQ(*draws, 1);
    EXPECT_FALSE(alone.due(419, true));
    EXPECT_FALSE(alone.due(420, false));
    EXPECT_EQ(*draws, 1);
    // Coming due arms the next wait at once with a new draw: 420 + 420 = 840. The refused call
    // before did neither.
    EXPECT_TRUE(alone.due(420, true));
    EXPECT_EQ(alone.dueAt, 840);
    EXPECT_EQ(alone.plays, 1);
    EXPECT_EQ(*draws, 2);
    EXPECT_EQ(alone.left(800), 40);
    EXPECT_EQ(alone.left(900), 0);
    alone.reset(1000);
    EXPECT_EQ(alone.dueAt, 1420);
    EXPECT_EQ(*draws, 3);
}

} // namespace
