#pragma once
// The facts of the moment that reaction rows are tested against, filled by the stage whenever it asks
// the reactor.
#include <optional>
#include <string>

namespace pelorix::Brain::Reactions {

struct Life {
    bool asleep = false;
    std::optional<std::string> away;
    std::optional<std::string> hour, week, season;
    bool bed = false;
    std::optional<std::string> occasion;
    std::optional<double> fun;

    friend bool operator==(const Life&, const Life&) = default;
};

} // namespace pelorix::Brain::Reactions
