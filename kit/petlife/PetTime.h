#pragma once
// The pet's record of its days: its first day, the last moment it was seen, and per day how often
// certain things happened. Days older than a little over a year are folded into per-month totals so
// the record stays small. Beside it, the clock of on-screen seconds and the classes of absences.
#include "petlife/Calendar.h"
#include "petlife/Needs.h"
#include "platform/RawEnum.h"
#include "protocol/Kinds.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

inline constexpr double absenceShortest = 300;        // seconds: anything shorter is no absence
inline constexpr double absenceOvernightFrom = 21600; // seconds: six hours

// The class of an absence between two moments, or absent when it was too short to tell.
std::optional<Absence> absenceOf(double from, double to, const UserCalendar& calendar);

// The names the system counts under.
enum class DayCount { affection, needs, fridge, bed, bench, tv, bath, toilet, woken, celebrated, withFox };
DayCount dayCount(NeedActivity activity);

struct PetTime {
    using Counts = std::map<std::string, std::int64_t>;
    struct Month {
        std::int64_t days = 0; // days folded into the month
        Counts counts;
        friend bool operator==(const Month&, const Month&) = default;
    };

    std::optional<std::string> since;    // day key of the pet's first day
    std::optional<std::int64_t> shown;   // whole seconds since 1970 of the last moment seen
    std::map<std::string, Counts> days;  // day key to counts
    std::map<std::string, Month> months; // month key to totals

    static constexpr int keepDays = 400;
    static constexpr std::size_t maxDays = 800;
    static constexpr std::size_t maxMonths = 600;
    static constexpr std::size_t maxNames = 16;
    static constexpr std::int64_t maxDayCount = 1000000;
    static constexpr std::int64_t maxMonthCount = 1000000000;
    static constexpr std::int64_t maxMonthDays = 24800;
    static constexpr double shownBefore = 7258118400.0; // 2200-01-01 00:00 UTC

    Counts record(std::string_view day) const;
    // Adds to a count on the day of a moment, then folds.
    void count(DayCount name, std::int64_t by, double at, const UserCalendar& calendar);
    std::int64_t total(DayCount name) const;
    void begin(double at, const UserCalendar& calendar);
    void seen(double at);
    std::optional<double> lastShown() const;
    double secondsAway(double at) const;
    std::optional<Absence> absence(double at, const UserCalendar& calendar) const;
    std::optional<std::int64_t> age(double at, const UserCalendar& calendar) const;
    void fold(double at, const UserCalendar& calendar);
    // One step smaller for the file: months go first, then the oldest days are folded.
    bool shrink();

    static std::string day(double moment, const UserCalendar& calendar) {
        return DayKeys::day(moment, calendar);
    }
    static std::optional<double> date(std::string_view key, const UserCalendar& calendar) {
        return DayKeys::date(key, calendar);
    }
    static std::int64_t daysBetween(double from, double to, const UserCalendar& calendar) {
        return DayKeys::daysBetween(from, to, calendar);
    }

    friend bool operator==(const PetTime&, const PetTime&) = default;

  private:
    void foldDay(std::string key);
};

// Turns a stream of clock readings into whole on-screen seconds.
struct LookClock {
    std::optional<double> last;
    double carry = 0;

    static constexpr double gap = 5; // the most one pause counts

    std::int64_t seconds(double at);
    void stop();

    friend bool operator==(const LookClock&, const LookClock&) = default;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::DayCount, "affection", "needs", "fridge", "bed", "bench", "tv", "bath", "toilet",
                  "woken", "celebrated", "withFox");
