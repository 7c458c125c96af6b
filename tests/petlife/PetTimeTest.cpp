/*
 * Checks the day and month record of a pet, the naming of absences and the clock that counts
 * watched seconds. Counts go into the entry for the user's calendar day; counting also folds old
 * or surplus days into their months, so totals survive while the record stays bounded. The moments
 * are fixed and the calendar is passed in, which lets the tests place a moment on either side of a
 * local midnight. Several tests fill days and months directly to reach a limit, then make one call
 * that has to enforce it.
 */
#include "petlife/PetTime.h"

#include "Moments.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace pelorix;
using pelorix::testing::at;
using pelorix::testing::utc;

namespace {

std::string name(int i) {
    return "name" + std::to_string(i);
}
} // namespace

TEST(PetTime, CountsAreCappedPerDay) {
    PetTime time;
    const double now = at(2026, 3, 10, 12);
    // Zero and negative amounts must not even create an empty entry for the day, or the record
    // would differ from a fresh one.
    time.count(DayCount::affection, 0, now, utc);
    time.count(DayCount::affection, -3, now, utc);
    EXPECT_EQ(time, PetTime{});
    // The amount is cut to the daily cap of 1000000 and not refused, and the next count of 1
    // leaves it there.
    time.count(DayCount::affection, 2000000, now, utc);
    EXPECT_EQ(time.record("2026-03-10").at("affection"), 1000000);
    time.count(DayCount::affection, 1, now, utc);
    EXPECT_EQ(time.record("2026-03-10").at("affection"), 1000000);
    time.count(DayCount::tv, 3, at(2026, 3, 10, 23, 30), OffsetCalendar(3600)); // 00:30 on the 11th there
    EXPECT_EQ(time.record("2026-03-11").at("tv"), 3);
    EXPECT_TRUE(time.record("2026-01-01").empty());
}

TEST(PetTime, ADayHoldsSixteenNames) {
    PetTime time;
    PetTime::Counts full;
    for (int i = 0; i < 15; ++i)
        full[name(i)] = 1;
    full["affection"] = 1;
    time.days["2026-03-10"] = full;
    const double now = at(2026, 3, 10, 12);
    // With fifteen made-up names and affection the day is full, so woken would be a seventeenth
    // name and is dropped. A name already present can still grow: 1 + 4 = 5.
    time.count(DayCount::woken, 1, now, utc);
    EXPECT_EQ(time.record("2026-03-10").count("woken"), 0u);
    time.count(DayCount::affection, 4, now, utc);
    EXPECT_EQ(time.record("2026-03-10").at("affection"), 5);
}

TEST(PetTime, NamesAndTotals) {
    EXPECT_EQ(dayCount(NeedActivity::bath), DayCount::bath);
    EXPECT_EQ(dayCount(NeedActivity::toilet), DayCount::toilet);
    EXPECT_EQ(rawValue(DayCount::withFox), "withFox");
    PetTime time;
    time.days["2026-03-01"] = {{"withFox", 30}};
    time.days["2026-03-02"] = {{"withFox", 12}, {"tv", 1}};
    time.months["2024-01"] = {5, {{"withFox", 1000}}};
    // A total adds the kept days to the folded months: 30 + 12 + 1000 = 1042.
    EXPECT_EQ(time.total(DayCount::withFox), 1042);
    EXPECT_EQ(time.total(DayCount::woken), 0);
}

TEST(PetTime, OldDaysFoldIntoMonths) {
    PetTime time;
    time.days["2025-02-03"] = {{"tv", 1}}; // exactly 400 days before 2026-03-10: stays
    time.days["2025-02-02"] = {{"tv", 2}, {"bath", 1}};
    time.days["2025-02-01"] = {{"tv", 3}};
    // Counting for today is what triggers the folding. The two days past the 400-day limit join
    // 2025-02 as 2 days with tv 2 + 3 = 5, and the total is 5 plus the 1 of the day that stays.
    time.count(DayCount::fridge, 1, at(2026, 3, 10, 8), utc);
    EXPECT_EQ(time.days.count("2025-02-03"), 1u);
    EXPECT_EQ(time.days.count("2025-02-02"), 0u);
    ASSERT_EQ(time.months.count("2025-02"), 1u);
    EXPECT_EQ(time.months["2025-02"], (PetTime::Month{2, {{"tv", 5}, {"bath", 1}}}));
    EXPECT_EQ(time.total(DayCount::tv), 6);
}

TEST(PetTime, FoldingKeepsMonthLimits) {
    PetTime time;
    // Both figures sit at the edge: the day count is already at its cap of 24800, and tv is one
    // below its cap, so adding 5 stops at 1000000000.
    time.months["2024-01"] = {24800, {{"tv", 999999999}}};
    for (int i = 0; i < 16; ++i)
        time.months["2024-02"].counts[name(i)] = 1;
    time.days["2024-01-05"] = {{"tv", 5}};
    time.days["2024-02-05"] = {{"tv", 5}, {"name3", 2}};
    time.fold(at(2026, 3, 10), utc);
    EXPECT_EQ(time.months["2024-01"].days, 24800);
    EXPECT_EQ(time.months["2024-01"].counts["tv"], 1000000000);
    EXPECT_EQ(time.months["2024-02"].counts.count("tv"), 0u); // a seventeenth name is dropped
    EXPECT_EQ(time.months["2024-02"].counts["name3"], 3);
    EXPECT_TRUE(time.days.empty());
}

TEST(PetTime, TooManyDaysFoldTheOldest) {
    PetTime time;
    const auto first = Civil::daysFromCivil(2026, 1, 1);
    for (int i = 0; i < 805; ++i) {
        const auto date = Civil::civilFromDays(first + i);
        time.days[DayKeys::key(date.year, date.month, date.day)] = {{"tv", 1}};
    }
    // Counting at the first date keeps the 400-day rule out of play, so only the limit of 800 days
    // acts: of 805 the five oldest, 1 to 5 January, are folded. The total is 805 plus the one
    // counted here.
    time.count(DayCount::tv, 1, at(2026, 1, 1, 12), utc);
    EXPECT_EQ(time.days.size(), 800u);
    EXPECT_EQ(time.days.begin()->first, "2026-01-06");
    EXPECT_EQ(time.months["2026-01"].days, 5);
    EXPECT_EQ(time.total(DayCount::tv), 806);
}

TEST(PetTime, TooManyMonthsDropTheOldest) {
    PetTime time;
    // The months run from 1900-01 to 1950-01, one more than the 600 allowed. Cutting a day key to
    // seven characters leaves its year and month.
    for (int i = 0; i < 601; ++i)
        time.months[DayKeys::key(1900 + i / 12, i % 12 + 1, 1).substr(0, 7)] = {1, {}};
    time.count(DayCount::woken, 1, at(2026, 3, 10), utc);
    EXPECT_EQ(time.months.size(), 600u);
    EXPECT_EQ(time.months.count("1900-01"), 0u);
    EXPECT_EQ(time.months.count("1900-02"), 1u);
}

TEST(PetTime, ShrinkingGivesUpMonthsBeforeDays) {
    auto withMonths = [](int count) {
        PetTime time;
        for (int i = 0; i < count; ++i)
            time.months[DayKeys::key(2000 + i / 12, i % 12 + 1, 1).substr(0, 7)] = {1, {}};
        return time;
    };
    PetTime three = withMonths(3);
    EXPECT_TRUE(three.shrink());
    EXPECT_EQ(three.months.size(), 2u);
    // Bigger records give up more at once: three months lose one, forty lose the five from 2000-01
    // to 2000-05.
    PetTime forty = withMonths(40);
    EXPECT_TRUE(forty.shrink());
    EXPECT_EQ(forty.months.size(), 35u);
    EXPECT_EQ(forty.months.begin()->first, "2000-06");

    PetTime days;
    for (int d = 1; d <= 10; ++d)
        days.days[DayKeys::key(2026, 3, d)] = {{"tv", d}};
    // With no months left to drop, the oldest day is folded into its month, so its count is kept
    // in a coarser form.
    EXPECT_TRUE(days.shrink());
    EXPECT_EQ(days.days.size(), 9u);
    EXPECT_EQ(days.months["2026-03"], (PetTime::Month{1, {{"tv", 1}}}));

    PetTime empty;
    EXPECT_FALSE(empty.shrink());
}

TEST(PetTime, SeenKeepsWholeSecondsWithinRange) {
    PetTime time;
    time.seen(-1);
    // The upper bound is exclusive: this moment is ignored, while half a second earlier is
    // accepted below and cut to a whole second.
    time.seen(7258118400.0);
    time.seen(std::nan(""));
    EXPECT_EQ(time.shown, std::nullopt);
    time.seen(12.9);
    EXPECT_EQ(time.shown, 12);
    EXPECT_EQ(time.lastShown(), 12.0);
    time.seen(7258118399.5);
    EXPECT_EQ(time.shown, 7258118399);
}

TEST(PetTime, FirstDayAndAge) {
    PetTime time;
    EXPECT_EQ(time.age(at(2026, 3, 10), utc), std::nullopt);
    time.begin(at(2026, 3, 10, 20), OffsetCalendar(5 * 3600)); // already the 11th there
    EXPECT_EQ(time.since, "2026-03-11");
    // The first day is set once; a later begin leaves it as it was.
    time.begin(at(2026, 5, 1), utc);
    EXPECT_EQ(time.since, "2026-03-11");
    EXPECT_EQ(time.age(at(2026, 3, 11, 23), utc), 0);
    // A date before the first day, as after a clock set back, gives age 0 and not a negative
    // number.
    EXPECT_EQ(time.age(at(2026, 3, 1), utc), 0);
    EXPECT_EQ(time.age(at(2026, 3, 21), utc), 10);
    // A first day without the zero-padded month is not read as a date, so there is no age.
    time.since = "2026-3-11";
    EXPECT_EQ(time.age(at(2026, 3, 21), utc), std::nullopt);
}

TEST(PetTime, SecondsAway) {
    PetTime time;
    EXPECT_EQ(time.secondsAway(1000), 0);
    EXPECT_EQ(time.absence(1000, utc), std::nullopt);
    time.shown = 1000;
    EXPECT_EQ(time.secondsAway(400), 0);
    EXPECT_EQ(time.secondsAway(std::nan("")), 0);
    EXPECT_EQ(time.secondsAway(4600), 3600);
    EXPECT_EQ(time.absence(4600, utc), Absence::hours);
}

TEST(PetTime, Absences) {
    // The rows sit on or near the borders: 299 seconds is no absence and 300 is minutes, one day
    // is days, 7 days is weeks and 28 days is longer. Overnight needs both a change of date and at
    // least six hours.
    const struct {
        double from, to;
        std::optional<Absence> absence;
    } cases[] = {
        {0, 299, std::nullopt},
        {0, 300, Absence::minutes},
        {at(2026, 3, 10, 8), at(2026, 3, 10, 9), Absence::hours},
        {at(2026, 3, 10, 8), at(2026, 3, 10, 16), Absence::hours}, // long, but the same day
        {at(2026, 3, 10, 22), at(2026, 3, 11, 5), Absence::overnight},
        {at(2026, 3, 10, 20), at(2026, 3, 11, 1, 59), Absence::hours}, // under six hours
        {at(2026, 3, 10, 8), at(2026, 3, 11, 8), Absence::days},
        {at(2026, 3, 10, 8), at(2026, 3, 17, 8), Absence::weeks},
        {at(2026, 3, 10, 8), at(2026, 4, 7, 8), Absence::longer},
        {100, std::nan(""), std::nullopt},
        {100, 50, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(absenceOf(c.from, c.to, utc), c.absence) << c.from << " " << c.to;
}

TEST(PetTime, AbsencesOvernightInTheUsersZone) {
    // 21:00 to 04:00 in Berlin on the night the clocks go forward: six hours pass across midnight.
    const auto berlin = pelorix::testing::berlin2026();
    // The last argument is the zone's offset: 21:00 at +1 is 20:00 UTC and 04:00 at +2 is 02:00
    // UTC, six hours apart although the wall clocks show seven.
    const double evening = at(2026, 3, 28, 21, 0, 0, 3600);
    const double morning = at(2026, 3, 29, 4, 0, 0, 7200);
    EXPECT_EQ(morning - evening, 6 * 3600);
    EXPECT_EQ(absenceOf(evening, morning, berlin), Absence::overnight);
    // Seven hours on one UTC day are overnight for a user in Tokyo, whose midnight falls in between.
    const double from = at(2026, 3, 10, 13), to = at(2026, 3, 10, 20);
    EXPECT_EQ(absenceOf(from, to, utc), Absence::hours);
    EXPECT_EQ(absenceOf(from, to, OffsetCalendar(9 * 3600)), Absence::overnight);
}

TEST(PetTime, LookClockCountsWholeSeconds) {
    LookClock clock;
    // The first call only sets the starting point. The three steps of 0.4 that follow add up to
    // 1.2, so the whole second comes out at the last of them.
    EXPECT_EQ(clock.seconds(10.0), 0);
    EXPECT_EQ(clock.seconds(10.4), 0);
    EXPECT_EQ(clock.seconds(10.8), 0);
    EXPECT_EQ(clock.seconds(11.2), 1);

    LookClock pause;
    pause.seconds(10.0);
    // A gap of 90 seconds yields only 5, so a long pause is not counted as looking.
    EXPECT_EQ(pause.seconds(100.0), 5);
    LookClock backwards;
    backwards.seconds(10.0);
    EXPECT_EQ(backwards.seconds(9.0), 0);
    EXPECT_EQ(backwards.seconds(std::nan("")), 0);
    // The step back to 9.0 became the new starting point, while the NaN left it untouched.
    EXPECT_EQ(backwards.last, 9.0);
    backwards.stop();
    EXPECT_EQ(backwards, LookClock{});
    EXPECT_EQ(backwards.seconds(20.0), 0);
}
