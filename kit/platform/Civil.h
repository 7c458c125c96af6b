#pragma once
// Gregorian arithmetic on civil dates, shared by the pet's calendar and the brain's day counting;
// no time zone is read here: callers place a moment in local time first.
#include <cstdint>

namespace pelorix {

namespace Civil {
// a / b rounded towards minus infinity (b > 0).
std::int64_t floorDiv(std::int64_t a, std::int64_t b);
// Days from 1970-01-01 to the date (negative before it). The month and day must be in range.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);
struct Date {
    std::int64_t year = 1970;
    int month = 1;
    int day = 1;
    friend bool operator==(const Date&, const Date&) = default;
};
Date civilFromDays(std::int64_t days);
bool isLeap(std::int64_t year);
int daysInMonth(std::int64_t year, int month); // 0 for a month outside 1 to 12
int isoWeekday(std::int64_t days);             // 1 Monday ... 7 Sunday
} // namespace Civil

} // namespace pelorix
