#pragma once
// What keeps the needs going while the application runs: the ticker that turns timer ticks into
// need time and paces the needs file, the autonomy that sends the pet to its most urgent need, and
// the alerts that tell the user about low needs once per low spell. Times are seconds on one
// monotonic clock of the caller's choosing.
#include "petlife/Needs.h"

#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace pelorix {

struct NeedsTicker {
    struct Step {
        double at = 0;
        bool shown = false;
        friend bool operator==(const Step&, const Step&) = default;
    };
    std::optional<Step> last;
    double writtenAt = -std::numeric_limits<double>::infinity();

    static constexpr double every = 10;      // shortest time between two counted steps
    static constexpr double longest = 300;   // most need time one step passes
    static constexpr double writeEvery = 60; // shortest time between two writes of the needs file

    // Seconds of need time to pass now, or absent while time keeps accumulating. Only intervals at
    // whose both ends the pet was shown pass time.
    std::optional<double> step(double now, bool shown);
    // Whether the needs file should be written now.
    bool due(double now);

    friend bool operator==(const NeedsTicker&, const NeedsTicker&) = default;
};

struct NeedsAutonomy {
    std::map<Need, double> askedAt;

    // The activity the pet should start by itself, or absent.
    std::optional<NeedActivity> next(const Needs& needs, double now);
    // The need's activity is done: its next urgent spell is acted on at once.
    void forget(Need need);

    friend bool operator==(const NeedsAutonomy&, const NeedsAutonomy&) = default;
};

struct NeedsAlerts {
    struct Change {
        std::vector<Need> low;  // newly low: tell them
        std::vector<Need> fine; // told and no longer low: withdraw their notices
        friend bool operator==(const Change&, const Change&) = default;
    };

    std::set<Need> told;

    // Needs that are low already when the alerts are built are not told.
    static NeedsAlerts seed(const Needs& needs);
    Change check(const Needs& needs);

    friend bool operator==(const NeedsAlerts&, const NeedsAlerts&) = default;
};

} // namespace pelorix
