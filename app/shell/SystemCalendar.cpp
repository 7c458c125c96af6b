/*
 * Turns seconds since 1970 into date, time and UTC offset in the system's time zone, or nothing
 * for a moment it cannot place.
 */
#include "shell/SystemCalendar.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace pelorix {

std::optional<LocalTime> SystemCalendar::local(double moment) const {
    // Years 1 to 9999 only, as the calendar's callers expect.
    if (!std::isfinite(moment) || moment < -62135596800.0 || moment > 253402300799.0) return std::nullopt;
    // Rounds down, also before 1970: -0.5 becomes -1, the last second of 1969, where a plain cast
    // would give 0.
    const auto ms = static_cast<qint64>(std::floor(moment)) * 1000;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::systemTimeZone());
    if (!at.isValid()) return std::nullopt;
    const QDate date = at.date();
    const QTime time = at.time();
    return LocalTime{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                     at.offsetFromUtc()};
}

} // namespace pelorix
