#pragma once
// When to ask the relay for the day's weather: an answered day stays fresh for 8 hours, a failed ask
// is followed by a wait of at least an hour and, after three failures within a day, by a wait of a
// day from the oldest of them; the relay's retry-after is honoured up to a day. Every operation is
// given the current time; spans are seconds from moments, never calendar days, so no time zone or
// clock change enters. Kept in memory only: a new process starts empty.
#include "weather/WeatherDay.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pelorix {

struct WeatherSchedule {
    static constexpr double fresh = 28800;
    static constexpr double retry = 3600;
    static constexpr int triesPerDay = 3;
    static constexpr int perDay = 3;
    // How long a failure counts, and the longest retry-after honoured.
    static constexpr double day = 86400;

    struct Step {
        enum class Kind {
            wake, // nothing to do now; look again at `at`
            ask,  // ask the relay now
            wait, // an ask is in flight
        };
        Kind kind = Kind::wake;
        double at = 0; // only for wake
        static Step wake(double at) { return {Kind::wake, at}; }
        static Step ask() { return {Kind::ask, 0}; }
        static Step wait() { return {Kind::wait, 0}; }
        friend bool operator==(const Step&, const Step&) = default;
    };

    // The failed asks of the last day before the latest failure, oldest first.
    std::vector<double> failures;
    // No ask before this moment (the relay's retry-after).
    std::optional<double> notBefore;

    // The earliest moment the next ask is due.
    double next(const std::optional<WeatherDay>& kept, double now) const;
    // What to do now: wait while an ask is in flight, ask when one is due, else wake at the earliest
    // of the due moment, the kept day's next spell and the end of the kept day.
    Step step(const std::optional<WeatherDay>& kept, double now, bool asking) const;

    // An ask was answered: the retry-after is forgotten; the failures age out on their own.
    void answered();
    // An ask failed at the moment, with the relay's retry-after in seconds when it gave one.
    void failed(double at, std::optional<std::int64_t> retryAfter);

    friend bool operator==(const WeatherSchedule&, const WeatherSchedule&) = default;
};

} // namespace pelorix
