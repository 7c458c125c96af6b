#pragma once
// Moments for tests: a local date and time at a given UTC offset, as seconds since 1970.
#include "petlife/Calendar.h"

namespace pelorix::testing {

inline double at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int offset = 0) {
    return static_cast<double>(Civil::daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 +
                               second - offset);
}

// The calendar of UTC, without offsets.
inline const OffsetCalendar utc;

// Central Europe in 2026: +01:00, summer time +02:00 from 29 March 01:00 UTC to 25 October 01:00 UTC.
inline OffsetCalendar berlin2026() {
    return OffsetCalendar(3600, {{at(2026, 3, 29, 1), 7200}, {at(2026, 10, 25, 1), 3600}});
}

} // namespace pelorix::testing
