/*
 * Checks scene plans by turning loosely typed values into steps for the Reactions checks, then
 * adding the rules that hold only for scenes. rolePlanProblems() is the full check: it takes the
 * general problems first, walks the raw list again for the scene rules, and counts the waits on
 * the way for the time limit at the end. Problems are collected rather than stopping at the first,
 * and their order follows those stages.
 */
#include "scenes/PlanChecks.h"

#include "scenes/Pace.h"
#include "scenes/ScriptText.h"
#include "scenes/Step.h"

namespace pelorix::Brain::Scenes {

namespace {

// Elements that are not objects are steps without a "do": the catalogue names no such action.
Step stepOf(const Value& element) { return Step::fromValue(element).value_or(Step()); }

// One step comes out for each element, even one that is not an object, so the number of steps
// matches the length of the list.
std::vector<Step> stepsOf(const Value::Array& plan) {
    std::vector<Step> steps;
    steps.reserve(plan.size());
    for (const Value& element : plan) steps.push_back(stepOf(element));
    return steps;
}

} // namespace

std::vector<std::string> stepProblems(const Value& step, const Value& catalog, const std::optional<Slots>& slots) {
    return Reactions::stepProblems(stepOf(step), catalog, slots, Reactions::EmptySlots::holdNoClip,
                                   JSONText::ControlEscapes::letters);
}

double planSeconds(const Value::Array& plan, const Value& catalog) {
    return Reactions::planSeconds(stepsOf(plan), catalog);
}

std::vector<std::string> planProblems(const Value* plan, const Value& catalog, const std::optional<Slots>& slots) {
    const Value::Array* list = plan ? plan->array() : nullptr;
    if (!list || list->empty()) return {};
    return Reactions::planProblems(stepsOf(*list), catalog, slots, Reactions::EmptySlots::holdNoClip,
                                   JSONText::ControlEscapes::letters);
}

std::vector<std::string> rolePlanProblems(const Value* plan, double jitter, const Value& catalog,
                                          const std::optional<Slots>& slots) {
    std::vector<std::string> problems = planProblems(plan, catalog, slots);
    const Value::Array* list = plan ? plan->array() : nullptr;
    if (!list) return problems;

    std::size_t waits = 0;
    for (const Value& element : *list) {
        const Value::Object* object = element.object();
        // An element without fields has no action for the scene rules to judge; planProblems()
        // above has already been given it.
        if (!object || object->empty()) continue;
        const Step step(*object);
        const std::string* action = step.action();
        if (!action) continue;
        if (*action == "mood" || *action == "sulk") {
            problems.push_back(*action + ": a scene changes no mood");
        } else if (*action == "play" && !step.number("seconds")) {
            problems.push_back("play." + jsText(step["slot"]) + ": names no seconds");
        } else if (*action == "move") {
            const std::string* to = step.string("to");
            if (to && *to == "corner") problems.push_back("move.to: a scene has no corner");
            // The timeline knows no other speed: a pace it cannot tell would leave every later
            // step of the scene without a time. A missing pace is already outside the catalogue.
            const Value* pace = step["pace"];
            // The string test comes first, so a pace of another type is reported and not
            // dereferenced.
            if (pace && !(pace->string() && paceNamed(*pace->string())))
                problems.push_back("move.pace: only " + std::string(rawValue(Pace::walk)) + ", " +
                                   std::string(rawValue(Pace::run)));
        } else if (*action == "wait") {
            ++waits;
        }
    }

    // Without a numeric limit in the catalogue the duration goes unchecked.
    const Value* limits = catalog["limits"];
    const Value* limit = limits && limits->object() ? (*limits)["seconds"] : nullptr;
    if (limit && limit->number()) {
        // Each wait may stretch by the full jitter: a plan of 9 s with three waits and a jitter of
        // 0.5 counts as 10.5 s. A total equal to the limit passes.
        const double total = planSeconds(*list, catalog) + static_cast<double>(waits) * jitter;
        if (total > *limit->number())
            problems.push_back(toFixed2(total) + " s with the waits' extra, over " + jsNumberText(*limit->number()));
    }
    return problems;
}

} // namespace pelorix::Brain::Scenes
