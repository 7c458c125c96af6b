#pragma once
// Tracks the part of the day the shell reports and hands out a change of it once, while it is fresh
// and the pet is free to react.
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::Brain::Personality {

struct Rhythm {
    struct Pending {
        std::string name;
        double at = 0;
        friend bool operator==(const Pending&, const Pending&) = default;
    };

    std::optional<std::string> hour;
    std::optional<Pending> pending;
    int plays = 0;

    // A name that is not a part of the day is ignored; the first report only sets the hour.
    void hear(std::string_view name, double at);
    // The part of the day to react to now, or none; a change waits while the pet is busy until it
    // goes stale.
    std::optional<std::string> due(double at, bool free);

    friend bool operator==(const Rhythm&, const Rhythm&) = default;
};

} // namespace pelorix::Brain::Personality
