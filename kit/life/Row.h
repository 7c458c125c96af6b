#pragma once
// One reaction row: the event it answers, its conditions, priority, cooldown and plan.
#include "life/Step.h"
#include "life/When.h"

#include <optional>
#include <string>
#include <vector>

namespace pelorix::Brain::Reactions {

struct Row {
    std::string id;
    std::string event;
    std::optional<When> when;
    double priority = 0;
    double cooldown = 0;
    std::vector<Step> plan;

    friend bool operator==(const Row&, const Row&) = default;
};

} // namespace pelorix::Brain::Reactions
