/*
 * Compares the steps of a plan with the actions catalog and returns what is wrong as texts, an
 * empty list meaning nothing was found. A whole plan goes through the step check one step at a
 * time, then its length and its estimated duration are compared with the catalog's limits. The key
 * table and the chain of branches in the step check both go by action name, so a new action needs
 * an entry in each. Nothing is kept between calls: the result depends on the arguments alone.
 */
#include "life/PlanChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace pelorix::Brain::Reactions {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Only the first count entries of keys are real and the rest is padding, so a search has to stop
// at count.
struct Keys {
    std::string_view action;
    std::array<std::string_view, 3> keys;
    std::size_t count;
};

// The actions the checks know and the keys a step of each takes, in the order they are checked.
constexpr std::array<Keys, 11> taken{{
    {"play", {"slot", "fade", "seconds"}, 3},
    {"pose", {"name", "amount", "seconds"}, 3},
    {"particle", {"kind", "count", {}}, 2},
    {"sound", {"name", {}, {}}, 1},
    {"move", {"to", "pace", {}}, 2},
    {"face", {"to", {}, {}}, 1},
    {"mood", {"affection", "annoyance", "energy"}, 3},
    {"sulk", {"on", {}, {}}, 1},
    {"rest", {"slot", {}, {}}, 1},
    {"wait", {"seconds", {}, {}}, 1},
    {"knock", {"amount", {}, {}}, 1},
}};

// The pointer leads into the constant table, so it stays valid; null means the table has no such
// action.
const Keys* keysOf(std::string_view action) {
    for (const Keys& k : taken)
        if (k.action == action) return &k;
    return nullptr;
}

// A missing value, a missing list and a rule entry that is not a list all give false, so the
// caller reports them like a wrong value.
bool listed(const Value* value, const Value& rule, std::string_view list) {
    if (!value) return false;
    const Value* entries = rule[list];
    const Value::Array* array = entries ? entries->array() : nullptr;
    return array && std::find(array->begin(), array->end(), *value) != array->end();
}

// A step without "do" still needs a name in the messages, so it is called "undefined".
std::string labelOf(const Step& step) {
    const Value* action = step["do"];
    return action ? action->text() : std::string("undefined");
}

} // namespace

bool within(const Value* value, const Value* range) {
    if (!value || !range) return false;
    const std::optional<double> number = value->number();
    const Value::Array* bounds = range->array();
    if (!number || !bounds || bounds->size() < 2) return false;
    // Both ends count as inside: for [0, 2] the values 0 and 2 pass and 2.5 fails. A NaN on either
    // side makes the comparison false and so counts as outside.
    return (*bounds)[0].coerced() <= *number && *number <= (*bounds)[1].coerced();
}

bool kindListed(const Value* kind, const Value& rule) {
    if (!kind || !kind->string() || !rule.object()) return false;
    const Value* kinds = rule["kinds"];
    // The key being there is enough here; its value, the highest count for that kind, is read in
    // the particle branch of stepProblems.
    return kinds && kinds->object() && (*kinds)[*kind->string()] != nullptr;
}

std::vector<std::string> stepProblems(const Step& step, const Value& catalog,
                                      const std::optional<Slots>& slots, EmptySlots empty,
                                      JSONText::ControlEscapes quoting) {
    std::vector<std::string> problems;
    const std::string label = labelOf(step);
    const Value* actions = catalog["actions"];
    // The test of step["do"] keeps a step without an action from matching a catalog entry that
    // happens to be called "undefined".
    const Value* rulePtr = step["do"] && actions && actions->object() ? (*actions)[label] : nullptr;
    // Without a rule there is nothing to compare the other keys with, so this is the only problem
    // told for such a step.
    if (!rulePtr) {
        problems.push_back(label + ": not an action of the catalog");
        return problems;
    }
    const Value& rule = *rulePtr;
    auto outside = [&](std::string_view key) {
        const Value* value = step[key];
        problems.push_back(label + "." + std::string(key) + ": " +
                           (value ? value->json(quoting) : "undefined") + " is outside the catalog");
    };
    // A missing key fails as well, because listed and within return false for null. Keys that may
    // be left out are therefore tested before the call.
    auto inList = [&](std::string_view key, std::string_view list) {
        if (!listed(step[key], rule, list)) outside(key);
    };
    auto inRange = [&](std::string_view key) {
        if (!within(step[key], rule[key])) outside(key);
    };

    const Keys* keys = keysOf(label);
    if (label == "play") {
        inList("slot", "slots");
        if (step["fade"]) inRange("fade");
        if (step["seconds"]) inRange("seconds");
        const std::string* slot = step.string("slot");
        // With an empty map the clip check runs only under holdNoClip. The slot "idle" needs no
        // clip in either case.
        if (slots && (!slots->empty() || empty == EmptySlots::holdNoClip) && slot && *slot != "idle") {
            auto clip = slots->find(*slot);
            if (clip == slots->end() || !clip->second.truthy())
                problems.push_back("play.slot: " + *slot + " holds no clip");
        }
    } else if (label == "pose") {
        inList("name", "names");
        inRange("amount");
        inRange("seconds");
    } else if (label == "particle") {
        const Value* kind = step["kind"];
        if (!kindListed(kind, rule)) outside("kind");
        // The cap stays 0 for a kind without an entry, so a positive count is then told as a
        // problem beside the kind itself.
        double cap = 0;
        if (kind) {
            const Value* kinds = rule["kinds"];
            const Value* entry = kinds ? (*kinds)[kind->text()] : nullptr;
            if (entry) cap = entry->coerced();
        }
        const Value* count = step["count"];
        // within has to come first: it proves that count is there and is a number before the later
        // terms dereference it. With a range of [1, 12] and a cap of 8 for the kind, 8 passes,
        // while 9 and 2.5 do not.
        const bool fits = within(count, rule["count"]) && std::isfinite(*count->number()) &&
                          std::trunc(*count->number()) == *count->number() && *count->number() <= cap;
        if (!fits) outside("count");
    } else if (label == "sound") {
        inList("name", "names");
    } else if (label == "move") {
        inList("to", "to");
        inList("pace", "pace");
    } else if (label == "face") {
        inList("to", "to");
    } else if (label == "mood") {
        bool any = false;
        for (std::string_view mood : {"affection", "annoyance", "energy"}) {
            if (!step[mood]) continue;
            // Set before the range test, so a mood value out of range is told once as such and not
            // also as "changes nothing".
            any = true;
            inRange(mood);
        }
        if (!any) problems.push_back("mood: changes nothing");
    } else if (label == "sulk") {
        inList("on", "on");
    } else if (label == "rest") {
        inList("slot", "slots");
    } else if (label == "wait") {
        inRange("seconds");
    } else if (label == "knock") {
        inRange("amount");
    } else {
        // Reached when the catalog lists an action that has no branch above.
        problems.push_back(label + ": no rule for it");
    }

    // The branches look only at keys they know, so this pass finds the surplus ones. An action
    // missing from the key table has all its keys but "do" reported.
    for (const auto& [key, value] : step.fields) {
        if (key == "do") continue;
        const bool takes = keys && std::find(keys->keys.begin(), keys->keys.begin() + static_cast<std::ptrdiff_t>(keys->count),
                                             key) != keys->keys.begin() + static_cast<std::ptrdiff_t>(keys->count);
        if (!takes) problems.push_back(label + "." + key + ": not a key it takes");
    }
    return problems;
}

std::vector<std::string> planProblems(std::span<const Step> plan, const Value& catalog,
                                      const std::optional<Slots>& slots, EmptySlots empty,
                                      JSONText::ControlEscapes quoting) {
    if (plan.empty()) return {"an empty plan"};
    std::vector<std::string> problems;
    for (const Step& step : plan) {
        auto found = stepProblems(step, catalog, slots, empty, quoting);
        problems.insert(problems.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    const Value* limits = catalog["limits"];
    if (!limits || !limits->object()) return problems;
    // The limit itself is allowed: with 6 steps as the limit, six pass and seven give "7 steps,
    // over 6".
    if (const Value* steps = (*limits)["steps"]; steps && static_cast<double>(plan.size()) > steps->coerced())
        problems.push_back(std::to_string(plan.size()) + " steps, over " + steps->text());
    if (const Value* seconds = (*limits)["seconds"]) {
        const double estimate = planSeconds(plan, catalog);
        // A NaN estimate compares false, so a plan whose duration cannot be told adds no problem
        // here.
        if (estimate > seconds->coerced())
            problems.push_back(jsNumberText(estimate) + " s at most, over " + seconds->text());
    }
    return problems;
}

// Adds up the steps one by one; a single NaN makes the whole sum NaN. With a play maximum of 8, a
// play without seconds followed by a wait of 2 gives 10. Actions not named in the loop add
// nothing.
double planSeconds(std::span<const Step> plan, const Value& catalog) {
    auto ruleEntry = [&](std::string_view action, std::string_view key) -> const Value* {
        const Value* actions = catalog["actions"];
        const Value* rule = actions ? (*actions)[action] : nullptr;
        return rule ? (*rule)[key] : nullptr;
    };
    double playMaximum = nan;
    if (const Value* range = ruleEntry("play", "seconds"))
        if (const Value* second = range->at(1)) playMaximum = second->number().value_or(nan);

    double total = 0;
    for (const Step& step : plan) {
        const std::string* action = step.action();
        if (!action) continue;
        const Value* seconds = step["seconds"];
        if (*action == "play") {
            // A play that does not say how long it lasts counts with the longest time the catalog
            // allows.
            if (!seconds || seconds->isNull())
                total += playMaximum;
            else
                total += seconds->number().value_or(nan);
        } else if (*action == "pose" || *action == "wait") {
            total += seconds ? seconds->number().value_or(nan) : nan;
        } else if (*action == "move") {
            // A move carries no seconds, so the play maximum stands in for its length.
            total += playMaximum;
        } else if (*action == "knock") {
            // The length of a knock comes from the catalog's rule, not from the step.
            const Value* knockSeconds = ruleEntry("knock", "seconds");
            total += knockSeconds ? knockSeconds->number().value_or(nan) : nan;
        }
    }
    return total;
}

} // namespace pelorix::Brain::Reactions
