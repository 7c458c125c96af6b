#pragma once
// The conditions of a reaction row, as its "when" object gives them; the reactor tests them against
// the mood and the facts of the moment.
#include "life/Value.h"

#include <map>
#include <optional>
#include <string>

namespace pelorix::Brain::Reactions {

struct When {
    std::optional<Value> sulking, asleep;
    std::optional<double> streak, fond;
    std::optional<Value> away, hour, week, season, bed, occasion;
    std::optional<double> fun, chance;
    std::map<std::string, double, std::less<>> min, max;

    When() = default;
    // Texts and truth values are kept as written; numbers are read as the scripts read them.
    explicit When(const Value::Object& conditions);

    friend bool operator==(const When&, const When&) = default;
};

} // namespace pelorix::Brain::Reactions
