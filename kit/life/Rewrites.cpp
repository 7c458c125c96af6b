// The tests and rewrites the reactor applies to rows and steps: a row's conditions, reduced motion and
// a partner's touch.
#include "life/Reactions.h"

#include "platform/Numeric.h"
#include "protocol/Brain.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Reactions {

namespace {

// A condition that is not set accepts any fact; one that is set but is no boolean accepts none.
bool truthEquals(const std::optional<Value>& condition, bool fact) {
    if (!condition) return true;
    const std::optional<bool> b = condition->boolean();
    return b && *b == fact;
}

// A condition that is set fails when the fact is unknown, so a row asking for a season does not
// answer without one.
bool textEquals(const std::optional<Value>& condition, const std::optional<std::string>& fact) {
    if (!condition) return true;
    const std::string* text = condition->string();
    return text && fact && *text == *fact;
}

// The scripts' Math.min and Math.max: NaN when either side is NaN.
double jsMin(double a, double b) {
    // std::min compares with <, so with a NaN its result would depend on the order of the
    // arguments.
    return std::isnan(a) || std::isnan(b) ? quietNaN : std::min(a, b);
}
double jsMax(double a, double b) {
    return std::isnan(a) || std::isnan(b) ? quietNaN : std::max(a, b);
}

// The fallback serves for a missing value and for one that is no number. Callers pass NaN where
// the lack should show in the result.
double numberOr(const Value* value, double fallback) {
    return value ? value->number().value_or(fallback) : fallback;
}

// A rewritten number goes into the step only when it is finite: without the key the performer uses
// the action's own default instead of posing or waiting for NaN.
void setFinite(Step& step, std::string_view key, double value) {
    if (std::isfinite(value))
        step.set(key, Value(value));
    else
        step.set(key, std::nullopt);
}

} // namespace

// All conditions must hold together, and the first that fails ends the test. Chance is left out on
// purpose of the result: a row can hold here and still lose its draw in react.
bool holds(const Row& row, const Mood::State& mood, const Life& life) {
    if (!row.when) return true;
    const When& w = *row.when;
    if (!truthEquals(w.sulking, mood.sulking)) return false;
    if (!truthEquals(w.asleep, life.asleep)) return false;
    if (!textEquals(w.away, life.away) || !textEquals(w.hour, life.hour) || !textEquals(w.week, life.week) ||
        !textEquals(w.season, life.season))
        return false;
    if (!truthEquals(w.bed, life.bed)) return false;
    if (!textEquals(w.occasion, life.occasion)) return false;
    // An unknown fun counts as -1, below the 0 to 1 the reader accepts, so a row that asks for any
    // fun needs the fact to be known.
    if (w.fun && !(*w.fun <= life.fun.value_or(-1))) return false;
    // Reaching the bound is enough: a streak of 3 holds from the third kick on. The negated form
    // makes NaN fail.
    if (w.streak && !(*w.streak <= mood.kickStreak)) return false;
    if (w.fond && !(*w.fond <= mood.fondStreak)) return false;
    // Both bounds are inclusive, so min 20 with max 60 accepts 20 and 60. A name for which the
    // mood has no level is passed over.
    for (const auto& [name, bound] : w.min)
        if (auto level = mood[name]; level && !(bound <= *level)) return false;
    for (const auto& [name, bound] : w.max)
        if (auto level = mood[name]; level && !(*level <= bound)) return false;
    return true;
}

Step reduce(const Step& step, const Catalog& catalog) {
    const std::string* kind = step.action();
    if (!kind) return step;
    const Value& reduced = catalog.reduced();
    // Without a rules object each lookup gives null: the factors become 1 and a slot or count
    // stays as it is.
    const Value* rules = reduced.object() ? &reduced : nullptr;
    auto rule = [&](std::string_view key) -> const Value* { return rules ? (*rules)[key] : nullptr; };
    // A missing factor leaves the number as it is.
    const double amountFactor = numberOr(rule("amount"), 1);
    Step out = step;
    if (*kind == "play") {
        const Value* slots = rule("slots");
        const Value* slot = step["slot"];
        const Value* instead =
            slots && slots->object() ? (*slots)[slot ? slot->text() : std::string("undefined")] : nullptr;
        // A slot without a replacement, or with null for one, is kept.
        if (instead && !instead->isNull()) out.set("slot", *instead);
    } else if (*kind == "pose") {
        // With an amount rule of 0.5 and a slower rule of 2, a pose of amount 0.8 over 1 second
        // becomes 0.4 over 2 seconds. A missing number turns into NaN, and setFinite then leaves
        // the key out.
        setFinite(out, "amount", amountFactor * numberOr(step["amount"], quietNaN));
        setFinite(out, "seconds", numberOr(step["seconds"], quietNaN) * numberOr(rule("slower"), 1));
    } else if (*kind == "move") {
        const Value* pace = rule("pace");
        // The rule's pace replaces the step's own; without a rule the key is dropped.
        out.set("pace", pace ? std::optional<Value>(*pace) : std::nullopt);
    } else if (*kind == "particle") {
        const Value* cap = rule("particle");
        const Value* count = step["count"];
        // The cap can only lower a count. A step without a count, or a rule without a number,
        // leaves the step alone.
        if (cap && cap->number() && count && count->number())
            out.set("count", Value(jsMin(*count->number(), *cap->number())));
    } else if (*kind == "knock") {
        const Value* knock = rule("knock");
        const Value* name = knock ? (*knock)["name"] : nullptr;
        const Value* seconds = knock ? (*knock)["seconds"] : nullptr;
        // The knock is replaced by a new pose step that takes its name and seconds from the rule.
        // The amount has to be set afterwards and read from the original step, since this line
        // discards what out held.
        out = Step("pose", Value::Object{{"name", name ? *name : Value()}, {"seconds", seconds ? *seconds : Value()}});
        // A knock without an amount knocks fully.
        setFinite(out, "amount", amountFactor * numberOr(step["amount"], 1));
    }
    return out;
}

std::vector<Step> feltPlan(const std::vector<Step>& plan, double count, const Catalog& catalog) {
    // The count is rounded and kept within 1 to 5, so the scale runs from 1 to 1.6: three touches
    // give 1.3, and nine count as five.
    const double n = clamp(jsRound(count), 1, 5);
    const double scale = 1 + 0.15 * (n - 1);
    const Value::Object& rules = catalog.actions();
    auto ruleEntry = [&](std::string_view action, std::string_view key) -> const Value* {
        auto it = rules.find(action);
        return it == rules.end() ? nullptr : it->second[key];
    };
    // The second element of a rule's range, or no bound when the rule gives none.
    auto rangeTop = [&](std::string_view action, std::string_view key) {
        const Value* range = ruleEntry(action, key);
        const Value* top = range ? range->at(1) : nullptr;
        return top ? top->number().value_or(positiveInfinity) : positiveInfinity;
    };

    std::vector<Step> out;
    out.reserve(plan.size());
    for (const Step& step : plan) {
        const std::string* kind = step.action();
        if (kind && std::find(feltDrops.begin(), feltDrops.end(), *kind) != feltDrops.end()) continue;
        Step felt = step;
        if (kind && *kind == "particle") {
            // Stays 0 when the kind is missing or not listed; the lower bound below then still
            // gives one particle.
            double kindCap = 0;
            const Value* kinds = ruleEntry("particle", "kinds");
            const Value* listed = step["kind"];
            if (kinds && listed)
                if (const Value* cap = (*kinds)[listed->text()]) kindCap = cap->coerced();
            double grown = jsRound(numberOr(step["count"], quietNaN) * scale);
            // The ceiling is applied before the floor of 1, so a cap of 0 cannot silence the
            // burst. A count of 4 at scale 1.3 gives 5.2, rounded to 5, and a cap of 4 for the
            // kind brings it back to 4.
            grown = jsMax(jsMin(grown, jsMin(kindCap, rangeTop("particle", "count"))), 1);
            // A count that cannot be told bursts one, as a step without a count does.
            felt.set("count", Value(std::isnan(grown) ? 1.0 : grown));
        } else if (kind && *kind == "pose") {
            // Only the amount grows, up to the top of the catalog's range; the seconds stay as
            // they are. Without an amount the key is left out.
            setFinite(felt, "amount", jsMin(numberOr(step["amount"], quietNaN) * scale, rangeTop("pose", "amount")));
        }
        // Steps of other actions arrive here as plain copies, in the order of the plan.
        out.push_back(std::move(felt));
    }
    return out;
}

} // namespace pelorix::Brain::Reactions
