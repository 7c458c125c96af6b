#pragma once
#include "platform/RawEnum.h"

#include <string_view>
#include <variant>

namespace pelorix {

enum class HourBucket { morning, afternoon, evening, night };
enum class DayKind { weekday, weekend };
enum class Season { none, spring, summer, autumn, winter };

// The pet's day time at one moment.
struct DayTime {
    HourBucket hour = HourBucket::morning;
    DayKind week = DayKind::weekday;
    Season season = Season::none;
    bool bed = false;
    bool quiet = false;
    friend bool operator==(const DayTime&, const DayTime&) = default;
};

// What the pet celebrates: a milestone of days since its first day, or a birthday in years.
struct Occasion {
    struct Milestone {
        int days = 0;
        friend bool operator==(const Milestone&, const Milestone&) = default;
    };
    struct Birthday {
        int years = 0;
        friend bool operator==(const Birthday&, const Birthday&) = default;
    };
    std::variant<Milestone, Birthday> value;

    std::string_view kind() const { return value.index() == 0 ? "milestone" : "birthday"; }
    friend bool operator==(const Occasion&, const Occasion&) = default;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::HourBucket, "morning", "afternoon", "evening", "night");
PELORIX_RAW_NAMES(pelorix::DayKind, "weekday", "weekend");
PELORIX_RAW_NAMES(pelorix::Season, "none", "spring", "summer", "autumn", "winter");
