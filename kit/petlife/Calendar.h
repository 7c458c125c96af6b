#pragma once
// The pet lives by the user's clock and calendar: parts of the day, bedtime and quiet hours,
// weekdays and weekends, seasons by hemisphere, occasions counted from the pet's first day, and the
// day keys in which its days are stored.
//
// The framework never reads a clock or a time zone. The owner passes a UserCalendar that places a
// moment (seconds since 1970-01-01 00:00 UTC) in the user's local time; the rest is Gregorian
// arithmetic done here, so the answers do not depend on which calendar library the owner uses.
#include "platform/Civil.h"
#include "platform/RawEnum.h"
#include "protocol/Kinds.h"

#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pelorix {

enum class Hemisphere { north, south };
enum class SeasonSetting { automatic, north, south, off };

// A moment as the user's clock shows it.
struct LocalTime {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
    int hour = 0;  // 0 to 23
    int minute = 0;
    int second = 0;
    int offset = 0; // seconds east of UTC in force at that moment
    friend bool operator==(const LocalTime&, const LocalTime&) = default;
};

// The user's calendar: the owner fills it from the system's time zone and locale.
class UserCalendar {
  public:
    virtual ~UserCalendar() = default;

    // Where a moment falls on the user's clock; absent for a moment the calendar cannot place
    // (not finite, or outside the years 1 to 9999).
    virtual std::optional<LocalTime> local(double moment) const = 0;

    // The first moment of a local day (its midnight, or the end of a gap that swallowed midnight);
    // absent for a date that does not exist or that the zone skipped altogether. The default
    // searches with local(); an owner may answer from its own library instead.
    virtual std::optional<double> startOfDay(int year, int month, int day) const;

    // Whether the user's locale counts an ISO weekday (1 Monday ... 7 Sunday) as weekend.
    virtual bool isWeekend(int isoWeekday) const { return isoWeekday >= 6; }
};

// A calendar of fixed UTC offsets that change at given moments: the zone of a table of transitions.
// It serves the web build and tests, and any owner that knows its zone's transitions.
class OffsetCalendar final : public UserCalendar {
  public:
    struct Change {
        double at = 0;  // the moment from which...
        int offset = 0; // ...this offset applies
    };

    explicit OffsetCalendar(int offset = 0, std::vector<Change> changes = {},
                            std::array<bool, 7> weekend = {false, false, false, false, false, true, true});

    std::optional<LocalTime> local(double moment) const override;
    bool isWeekend(int isoWeekday) const override;

    int offsetAt(double moment) const;

  private:
    int offset_;
    std::vector<Change> changes_; // sorted by moment
    std::array<bool, 7> weekend_;
};

// Hour of the day to its part: 6-11 morning, 12-17 afternoon, 18-21 evening, 22-5 night.
HourBucket hourBucket(int hour);

// A set of hours of the day, one bit per hour (bit h for hour h).
struct HourSet {
    std::uint32_t mask = 0;

    constexpr HourSet() = default;
    constexpr explicit HourSet(std::uint32_t bits) : mask(bits & 0xFFFFFFu) {}
    static HourSet ofHours(const std::vector<int>& hours);
    // From the start hour up to but not including the end hour, wrapping past midnight; equal hours
    // give the empty set.
    static HourSet from(int start, int end);

    static constexpr HourSet all() { return HourSet(0xFFFFFFu); }
    static constexpr HourSet bedtime() { return HourSet(0x80007Fu); } // 23 to 7
    static constexpr HourSet quiet() { return HourSet(0xC000FFu); }   // 22 to 8

    std::vector<int> hours() const;
    bool isEmpty() const { return mask == 0; }
    bool contains(int hour) const;
    HourSet toggled(int hour) const;

    struct Range {
        int start = 0;
        int end = 0; // the first hour after the run
        friend bool operator==(const Range&, const Range&) = default;
    };
    std::vector<Range> ranges() const;

    // Stored in the settings as the array of its hours, ascending.
    nlohmann::json toJson() const;
    // From an array of whole numbers; hours outside 0 to 23 are dropped. Absent for anything else.
    static std::optional<HourSet> fromJson(const nlohmann::json& value);

    friend bool operator==(const HourSet&, const HourSet&) = default;
};

DayKind dayKind(double moment, const UserCalendar& calendar);
Season season(int month, Hemisphere hemisphere);

// The region codes (of the user's locale) that count as southern.
const std::array<std::string_view, 33>& southernRegions();
Hemisphere guessHemisphere(std::optional<std::string_view> region);
std::optional<Hemisphere> hemisphere(SeasonSetting setting, std::optional<std::string_view> region);
Season season(SeasonSetting setting, double moment, const UserCalendar& calendar,
              std::optional<std::string_view> region);

// The pet's day time at one moment.
struct DayTime {
    HourBucket hour = HourBucket::morning;
    DayKind week = DayKind::weekday;
    Season season = Season::none;
    bool bed = false;
    bool quiet = false;
    friend bool operator==(const DayTime&, const DayTime&) = default;

    // A switched-off bedtime or quiet setting is passed as no set.
    static DayTime at(double moment, const UserCalendar& calendar, std::optional<HourSet> bedtime,
                      std::optional<HourSet> quiet, SeasonSetting seasons,
                      std::optional<std::string_view> region);
};

// What the pet celebrates: a milestone of days since its first day, or a birthday in years.
struct Occasion {
    // No member initialisers: the variant must see these as default-constructible while Occasion is
    // still being defined (a value-initialised case holds 0).
    struct Milestone {
        int days;
        friend bool operator==(const Milestone&, const Milestone&) = default;
    };
    struct Birthday {
        int years;
        friend bool operator==(const Birthday&, const Birthday&) = default;
    };
    std::variant<Milestone, Birthday> value;

    OccasionKind kind() const {
        return value.index() == 0 ? OccasionKind::milestone : OccasionKind::birthday;
    }
    friend bool operator==(const Occasion&, const Occasion&) = default;

    static constexpr std::array<int, 4> milestones{7, 30, 100, 365};

    // The occasion of a moment's day, counted from the day key of the pet's first day.
    static std::optional<Occasion> on(double moment, std::optional<std::string_view> since,
                                      const UserCalendar& calendar);
    static bool isLeap(std::int64_t year) { return Civil::isLeap(year); }
};

// Day keys ("2026-03-07") and month keys ("2026-03"): byte order is the order of the days.
namespace DayKeys {
std::string key(std::int64_t year, int month, int day);
// The day key of a moment in the calendar; a calendar that cannot place it gives "0000-00-00".
std::string day(double moment, const UserCalendar& calendar);
// Exactly ten bytes: four ASCII digits, "-", two digits, "-", two digits.
bool isDayKey(std::string_view text);
// Exactly seven bytes: four ASCII digits, "-", two digits.
bool isMonthKey(std::string_view text);
// The year, month and day of a well-shaped key that names a real date.
std::optional<Civil::Date> parse(std::string_view key);
// The first moment of a key's day; absent for a text that is not a key or a date the calendar
// cannot make.
std::optional<double> date(std::string_view key, const UserCalendar& calendar);
// Whole calendar days from the first moment's day to the second's (negative when earlier); 0 when
// the calendar cannot place either.
std::int64_t daysBetween(double from, double to, const UserCalendar& calendar);
// The day key `days` days after (before, when negative) a moment's day; empty when it cannot be told.
std::string shifted(double moment, std::int64_t days, const UserCalendar& calendar);
} // namespace DayKeys

} // namespace pelorix

template <> struct std::hash<pelorix::HourSet> {
    std::size_t operator()(const pelorix::HourSet& set) const noexcept {
        return std::hash<std::uint32_t>{}(set.mask);
    }
};

PELORIX_RAW_NAMES(pelorix::Hemisphere, "north", "south");
PELORIX_RAW_NAMES(pelorix::SeasonSetting, "automatic", "north", "south", "off");
