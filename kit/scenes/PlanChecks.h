#pragma once
// A scene's plans are checked by everyday life's step and plan checks, on values of any type, and
// then by the rules scenes add: no mood, every play names its seconds, no corner, only the scene
// paces, and the catalogue's time limit holding with every wait lengthened by the scene's jitter.
#include "life/PlanChecks.h"
#include "scenes/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace pelorix::Brain::Scenes {

using Reactions::Slots;

// The problems of one step, which may be a value of any type. A given but empty slots map holds no
// clip at all.
std::vector<std::string> stepProblems(const Value& step, const Value& catalog, const std::optional<Slots>& slots);

// The longest the plan's steps may last, elements that are no step adding nothing.
double planSeconds(const Value::Array& plan, const Value& catalog);

// The problems of the plan's steps, then of its length and duration; none for an absent plan, one
// that is not a list or an empty one.
std::vector<std::string> planProblems(const Value* plan, const Value& catalog, const std::optional<Slots>& slots);

// The problems of one role's plan of a scene whose waits may each last up to jitter seconds longer.
std::vector<std::string> rolePlanProblems(const Value* plan, double jitter, const Value& catalog,
                                          const std::optional<Slots>& slots);

} // namespace pelorix::Brain::Scenes
