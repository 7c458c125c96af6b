#include "petlife/Calendar.h"

#include "Moments.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace pelorix;
using pelorix::testing::at;
using pelorix::testing::utc;

TEST(Calendar, CivilArithmetic) {
    EXPECT_EQ(Civil::daysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(Civil::daysFromCivil(2000, 3, 1), 11017);
    EXPECT_EQ(Civil::civilFromDays(-1), (Civil::Date{1969, 12, 31}));
    for (std::int64_t d = -800000; d < 3000000; d += 997) {
        const auto date = Civil::civilFromDays(d);
        EXPECT_EQ(Civil::daysFromCivil(date.year, date.month, date.day), d);
    }
    EXPECT_TRUE(Civil::isLeap(2000));
    EXPECT_FALSE(Civil::isLeap(1900));
    EXPECT_TRUE(Civil::isLeap(2024));
    EXPECT_EQ(Civil::daysInMonth(2025, 2), 28);
    EXPECT_EQ(Civil::daysInMonth(2028, 2), 29);
    EXPECT_EQ(Civil::isoWeekday(Civil::daysFromCivil(2026, 3, 7)), 6); // a Saturday
}

TEST(Calendar, OffsetCalendarPlacesMoments) {
    EXPECT_EQ(utc.local(-1), (LocalTime{1969, 12, 31, 23, 59, 59, 0}));
    EXPECT_EQ(utc.local(12.9), (LocalTime{1970, 1, 1, 0, 0, 12, 0}));
    EXPECT_EQ(utc.local(std::nan("")), std::nullopt);
    EXPECT_EQ(utc.local(1e300), std::nullopt);
    EXPECT_EQ(utc.local(at(10000, 1, 1)), std::nullopt);

    const auto berlin = pelorix::testing::berlin2026();
    EXPECT_EQ(berlin.local(at(2026, 3, 29, 0, 59, 59))->hour, 1);
    EXPECT_EQ(berlin.local(at(2026, 3, 29, 1))->hour, 3); // the clocks jump from 02:00 to 03:00
    EXPECT_EQ(berlin.local(at(2026, 3, 29, 1))->offset, 7200);
}

TEST(Calendar, HourBuckets) {
    const struct {
        int hour;
        HourBucket bucket;
    } cases[] = {{5, HourBucket::night},      {6, HourBucket::morning},    {11, HourBucket::morning},
                 {12, HourBucket::afternoon}, {17, HourBucket::afternoon}, {18, HourBucket::evening},
                 {21, HourBucket::evening},   {22, HourBucket::night},     {-1, HourBucket::night},
                 {30, HourBucket::morning},   {-18, HourBucket::morning}};
    for (const auto& c : cases)
        EXPECT_EQ(hourBucket(c.hour), c.bucket) << c.hour;
}

TEST(Calendar, HourSets) {
    EXPECT_TRUE(HourSet::from(7, 7).isEmpty());
    EXPECT_EQ(HourSet::from(-1, 25).hours(), (std::vector<int>{0, 23}));
    EXPECT_EQ(HourSet::from(9, 17).hours(), (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(HourSet::from(23, 7), HourSet::bedtime());
    EXPECT_EQ(HourSet::from(22, 8), HourSet::quiet());
    EXPECT_EQ(HourSet::bedtime().hours().size(), 8u);
    EXPECT_EQ(HourSet::quiet().hours().size(), 10u);
    EXPECT_EQ(HourSet::ofHours({3, 24, -2, 3}).hours(), (std::vector<int>{3}));
    EXPECT_EQ(HourSet(0xFFFFFFFFu).mask, 0xFFFFFFu);
    EXPECT_EQ(std::hash<HourSet>{}(HourSet::from(23, 7)), std::hash<HourSet>{}(HourSet::bedtime()));

    const HourSet set = HourSet::ofHours({4});
    EXPECT_FALSE(set.contains(24));
    EXPECT_FALSE(set.contains(-1));
    EXPECT_FALSE(HourSet::all().contains(24));
    EXPECT_EQ(set.toggled(30), set);
    EXPECT_EQ(set.toggled(5).hours(), (std::vector<int>{4, 5}));
    EXPECT_TRUE(set.toggled(4).isEmpty());
}

TEST(Calendar, HourRuns) {
    using Range = HourSet::Range;
    EXPECT_TRUE(HourSet().ranges().empty());
    EXPECT_EQ(HourSet::all().ranges(), (std::vector<Range>{{0, 0}}));
    EXPECT_EQ(HourSet::ofHours({0, 23}).ranges(), (std::vector<Range>{{23, 1}}));
    EXPECT_EQ(HourSet::bedtime().ranges(), (std::vector<Range>{{23, 7}}));
    EXPECT_EQ(HourSet::ofHours({1, 2, 20}).ranges(), (std::vector<Range>{{1, 3}, {20, 21}}));
    EXPECT_EQ(HourSet::all().toggled(5).ranges(), (std::vector<Range>{{6, 5}}));
}

TEST(Calendar, HourSetsInTheSettings) {
    EXPECT_EQ(HourSet::bedtime().toJson(), nlohmann::json::parse("[0,1,2,3,4,5,6,23]"));
    EXPECT_EQ(HourSet::fromJson(nlohmann::json::parse("[25,0]")), HourSet::ofHours({0}));
    EXPECT_EQ(HourSet::fromJson(nlohmann::json::parse("[3,3,3.0]")), HourSet::ofHours({3}));
    EXPECT_EQ(HourSet::fromJson(nlohmann::json::parse("[]")), HourSet());
    EXPECT_EQ(HourSet::fromJson(nlohmann::json::parse("[1,\"2\"]")), std::nullopt);
    EXPECT_EQ(HourSet::fromJson(nlohmann::json::parse("[1.5]")), std::nullopt);
    EXPECT_EQ(HourSet::fromJson(nlohmann::json::parse("{\"hours\":[1]}")), std::nullopt);
    const auto round = HourSet::fromJson(HourSet::quiet().toJson());
    EXPECT_EQ(round, HourSet::quiet());
}

TEST(Calendar, Seasons) {
    EXPECT_EQ(season(1, Hemisphere::south), Season::summer);
    EXPECT_EQ(season(7, Hemisphere::south), Season::winter);
    EXPECT_EQ(season(12, Hemisphere::north), Season::winter);
    EXPECT_EQ(season(0, Hemisphere::north), Season::winter);
    EXPECT_EQ(season(13, Hemisphere::north), Season::winter);
    EXPECT_EQ(season(4, Hemisphere::north), Season::spring);
    EXPECT_EQ(season(10, Hemisphere::south), Season::spring);
    EXPECT_EQ(season(9, Hemisphere::north), Season::autumn);

    EXPECT_EQ(guessHemisphere(std::nullopt), Hemisphere::north);
    EXPECT_EQ(guessHemisphere("nz"), Hemisphere::south);
    EXPECT_EQ(guessHemisphere("TL"), Hemisphere::south);
    EXPECT_EQ(guessHemisphere("DE"), Hemisphere::north);
    EXPECT_EQ(southernRegions().size(), 33u);
    EXPECT_EQ(hemisphere(SeasonSetting::off, "AU"), std::nullopt);
    EXPECT_EQ(hemisphere(SeasonSetting::north, "AU"), Hemisphere::north);
    EXPECT_EQ(hemisphere(SeasonSetting::automatic, "AU"), Hemisphere::south);
    EXPECT_EQ(fromRaw<SeasonSetting>("automatic"), SeasonSetting::automatic);
    EXPECT_EQ(fromRaw<SeasonSetting>("auto"), std::nullopt);

    const double january = at(2026, 1, 15, 12);
    EXPECT_EQ(season(SeasonSetting::off, january, utc, "AU"), Season::none);
    EXPECT_EQ(season(SeasonSetting::automatic, january, utc, std::nullopt), Season::winter);
    EXPECT_EQ(season(SeasonSetting::automatic, january, utc, "au"), Season::summer);
    EXPECT_EQ(season(SeasonSetting::south, january, utc, "DE"), Season::summer);
}

TEST(Calendar, WeekendsFollowTheCalendarsRule) {
    EXPECT_EQ(dayKind(at(2026, 3, 7, 12), utc), DayKind::weekend); // Saturday
    EXPECT_EQ(dayKind(at(2026, 3, 6, 12), utc), DayKind::weekday); // Friday
    const OffsetCalendar fridays(0, {}, {false, false, false, false, true, true, false});
    EXPECT_EQ(dayKind(at(2026, 3, 6, 12), fridays), DayKind::weekend);
    EXPECT_EQ(dayKind(at(2026, 3, 8, 12), fridays), DayKind::weekday); // Sunday
    // Late Friday in UTC is already Saturday at +03:00.
    EXPECT_EQ(dayKind(at(2026, 3, 6, 22), OffsetCalendar(3 * 3600)), DayKind::weekend);
}

TEST(Calendar, DayTimeInTheUsersZone) {
    const OffsetCalendar plusTwo(7200);
    // 2026-02-28 22:30 UTC is 1 March 00:30 at +02:00: a Sunday night in spring.
    const double moment = at(2026, 2, 28, 22, 30);
    const auto time = DayTime::at(moment, plusTwo, HourSet::bedtime(), HourSet::quiet(),
                                  SeasonSetting::automatic, std::nullopt);
    EXPECT_EQ(time, (DayTime{HourBucket::night, DayKind::weekend, Season::spring, true, true}));
    const auto off = DayTime::at(moment, plusTwo, std::nullopt, std::nullopt, SeasonSetting::off, "AU");
    EXPECT_EQ(off, (DayTime{HourBucket::night, DayKind::weekend, Season::none, false, false}));
    const auto argentina = DayTime::at(moment, OffsetCalendar(), HourSet::bedtime(), HourSet::quiet(),
                                       SeasonSetting::automatic, "AR");
    EXPECT_EQ(argentina, (DayTime{HourBucket::night, DayKind::weekend, Season::summer, false, true}));
}

TEST(Calendar, DayKeys) {
    EXPECT_EQ(DayKeys::day(at(2026, 3, 7, 23, 59, 59), utc), "2026-03-07");
    EXPECT_EQ(DayKeys::day(at(2026, 3, 7, 23), OffsetCalendar(3600)), "2026-03-08");
    EXPECT_EQ(DayKeys::day(std::nan(""), utc), "0000-00-00");
    EXPECT_EQ(DayKeys::key(33, 1, 2), "0033-01-02");
    EXPECT_EQ(DayKeys::date("2026-03-07", utc), at(2026, 3, 7));
    EXPECT_EQ(DayKeys::date("2026-03-07", OffsetCalendar(-5 * 3600)), at(2026, 3, 7, 5));
    for (const char* bad :
         {"2026-3-07", "2026/03/07", "2026-03-7 ", "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x96-03-07",
          "2026-02-30", "2026-13-01", "0000-01-01", "", "2026-03-07x"})
        EXPECT_EQ(DayKeys::date(bad, utc), std::nullopt) << bad;
    EXPECT_TRUE(DayKeys::isDayKey("2026-13-45"));
    EXPECT_TRUE(DayKeys::isMonthKey("2026-03"));
    EXPECT_FALSE(DayKeys::isMonthKey("2026-3"));
    EXPECT_EQ(DayKeys::daysBetween(at(2026, 3, 7, 23), at(2026, 3, 8, 1), utc), 1);
    EXPECT_EQ(DayKeys::daysBetween(at(2026, 3, 8, 1), at(2026, 3, 7, 23), utc), -1);
    EXPECT_EQ(DayKeys::daysBetween(0, std::nan(""), utc), 0);
    EXPECT_EQ(DayKeys::shifted(at(2026, 3, 10), -400, utc), "2025-02-03");
}

TEST(Calendar, DaylightSavingChanges) {
    const auto berlin = pelorix::testing::berlin2026();
    // The short night of 29 March: noon to noon is one day though only 23 hours pass.
    const double before = at(2026, 3, 28, 12, 0, 0, 3600);
    const double after = at(2026, 3, 29, 12, 0, 0, 7200);
    EXPECT_EQ(after - before, 23 * 3600);
    EXPECT_EQ(DayKeys::daysBetween(before, after, berlin), 1);
    EXPECT_EQ(DayKeys::date("2026-03-29", berlin), at(2026, 3, 29, 0, 0, 0, 3600));
    EXPECT_EQ(DayKeys::date("2026-03-30", berlin), at(2026, 3, 30, 0, 0, 0, 7200));
    EXPECT_EQ(DayKeys::date("2026-10-26", berlin), at(2026, 10, 26, 0, 0, 0, 3600));
    EXPECT_EQ(DayTime::at(at(2026, 10, 25, 1), berlin, HourSet::bedtime(), std::nullopt, SeasonSetting::off,
                          std::nullopt)
                  .bed,
              true); // 02:00 again, after the clocks went back
}

TEST(Calendar, StartOfADayWhoseMidnightWasSkipped) {
    // A zone that moved its clocks from 00:00 to 01:00: that day starts at 01:00 local time.
    const OffsetCalendar zone(-3 * 3600, {{at(2018, 11, 4, 3), -2 * 3600}});
    EXPECT_EQ(DayKeys::date("2018-11-04", zone), at(2018, 11, 4, 3));
    EXPECT_EQ(DayKeys::date("2018-11-03", zone), at(2018, 11, 3, 3));
    // A zone that skipped a whole day (crossing the date line) has no start for it.
    const OffsetCalendar dateLine(-10 * 3600, {{at(2011, 12, 30, 10), 14 * 3600}});
    EXPECT_EQ(DayKeys::date("2011-12-30", dateLine), std::nullopt);
    EXPECT_EQ(DayKeys::date("2011-12-31", dateLine), at(2011, 12, 30, 10));
    EXPECT_EQ(DayKeys::daysBetween(at(2011, 12, 29, 22), at(2011, 12, 31, 0), dateLine), 2);
}

TEST(Calendar, MilestonesCountedFromTheFirstDay) {
    auto on = [&](int y, int m, int d) { return Occasion::on(at(y, m, d, 15), "2026-01-01", utc); };
    EXPECT_EQ(on(2026, 1, 1), std::nullopt);
    EXPECT_EQ(on(2026, 1, 2), std::nullopt);
    EXPECT_EQ(on(2025, 12, 1), std::nullopt);
    EXPECT_EQ(on(2026, 1, 8), (Occasion{Occasion::Milestone{7}}));
    EXPECT_EQ(on(2026, 1, 31), (Occasion{Occasion::Milestone{30}}));
    EXPECT_EQ(on(2026, 4, 11), (Occasion{Occasion::Milestone{100}}));
    EXPECT_EQ(rawValue(on(2026, 4, 11)->kind()), "milestone");
    // Day 365 after a first day not followed by 29 February is the first birthday.
    EXPECT_EQ(on(2027, 1, 1), (Occasion{Occasion::Birthday{1}}));
    EXPECT_EQ(rawValue(on(2027, 1, 1)->kind()), "birthday");
    EXPECT_EQ(Occasion::on(at(2024, 2, 29), "2023-03-01", utc), (Occasion{Occasion::Milestone{365}}));
    EXPECT_EQ(Occasion::on(at(2024, 3, 1), "2023-03-01", utc), (Occasion{Occasion::Birthday{1}}));
    EXPECT_EQ(Occasion::on(at(2026, 1, 8), std::nullopt, utc), std::nullopt);
    EXPECT_EQ(Occasion::on(at(2026, 1, 8), "2026-1-01", utc), std::nullopt);
}

TEST(Calendar, BirthdaysAfterALeapDay) {
    auto on = [&](int y, int m, int d) { return Occasion::on(at(y, m, d, 9), "2024-02-29", utc); };
    EXPECT_EQ(on(2025, 2, 28), (Occasion{Occasion::Birthday{1}}));
    EXPECT_EQ(on(2025, 3, 1), std::nullopt);
    EXPECT_EQ(on(2027, 2, 28), (Occasion{Occasion::Birthday{3}}));
    EXPECT_EQ(on(2028, 2, 28), std::nullopt);
    EXPECT_EQ(on(2028, 2, 29), (Occasion{Occasion::Birthday{4}}));
    EXPECT_TRUE(Occasion::isLeap(2028));
    EXPECT_FALSE(Occasion::isLeap(2100));
}

TEST(Calendar, OccasionsInTheUsersZone) {
    // Late evening of 7 January in New York is already 8 January in UTC: the day is New York's.
    const OffsetCalendar newYork(-5 * 3600);
    EXPECT_EQ(Occasion::on(at(2026, 1, 8, 3), "2026-01-01", newYork), std::nullopt);
    EXPECT_EQ(Occasion::on(at(2026, 1, 8, 5), "2026-01-01", newYork), (Occasion{Occasion::Milestone{7}}));
}
