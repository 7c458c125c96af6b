#pragma once
// Turns a named event into a plan: the first matching row of the reactions table, after its chance,
// cooldown and priority, becomes a queue of steps that the stage performs one after another. Random
// numbers come from the stage's source, one call per draw, so a seeded or replayed run repeats.
#include "life/Life.h"
#include "life/Mood.h"
#include "life/Row.h"
#include "life/Seen.h"
#include "life/Step.h"
#include "protocol/Brain.h"

#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelorix::Brain::Reactions {

struct Reactor {
    // A rewrite of a row's plan before it starts (a partner's touch, for one).
    using Shape = std::function<std::vector<Step>(const std::vector<Step>&)>;

    std::vector<Row> rows;
    Random random;
    // Time before which a row cools down; a missing id has never been picked.
    std::unordered_map<std::string, double> readyAt;
    std::deque<Step> queue;
    double priority = -std::numeric_limits<double>::infinity();
    double heldUntil = -std::numeric_limits<double>::infinity();
    std::optional<std::string> running;
    Seen seen;

    Reactor(std::vector<Row> rows, Random random);

    // The id of the row whose plan started, or absent.
    std::optional<std::string> react(std::string_view event, const Mood::State& mood, double t, const Life& life,
                                     const Shape& shape = {});
    // Starts a given plan under a name and rank unless a plan of higher priority runs.
    bool run(std::string name, std::vector<Step> plan, double rank);
    // The next step to perform; an empty queue ends the plan.
    std::optional<Step> next(double t);
    void hold(double t, double seconds);
    void release();
    void stop();
    Seen inspect() const { return seen; }

  private:
    double readyTime(const std::string& id) const;
};

} // namespace pelorix::Brain::Reactions
