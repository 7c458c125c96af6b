/*
 * Turns the decoded actions and reactions files into tables, or into a refusal that lists the
 * problems. Text input is decoded first and then takes the same path as ready values. A wrong
 * version ends the reading at once, while faults in rows are gathered over the whole file, with
 * plans checked by planProblems and conditions by whenProblems. Rows are built even while problems
 * turn up, but they are handed out only when the list of problems stayed empty.
 */
#include "life/Reactions.h"

#include "life/Personality.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace pelorix::Brain::Reactions {

namespace {

// Only a text can match; a missing value or one of another type gives false.
template <std::size_t N> bool among(const std::array<std::string_view, N>& list, const Value* value) {
    const std::string* text = value ? value->string() : nullptr;
    return text && std::find(list.begin(), list.end(), *text) != list.end();
}

template <std::size_t N> bool among(const std::array<std::string_view, N>& list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

bool isVersionOne(const Value& file) {
    const Value* version = file["version"];
    // number() gives an optional, and an empty one is unequal to 1.0, so a version that is no
    // number is refused too.
    return file.object() && version && version->number() == 1.0;
}

// A refusal with a single cause carries the same text as its message and as its only problem.
ReadError refusal(std::string message) {
    return ReadError{message, {message}};
}

// Asks for the type and not the value: false passes as well as true.
bool isTruth(const Value& value) {
    return value.boolean().has_value();
}

// The problems of one row's conditions, in the order of the checks.
void whenProblems(const Value::Object& w, std::vector<std::string>& out) {
    for (const auto& [key, value] : w)
        if (!among(conditions, key)) out.push_back("when." + key + " is not a condition");
    // Null means the row does not set the condition. The checks below pass over it, since a
    // condition may be left out.
    auto find = [&](std::string_view key) -> const Value* {
        auto it = w.find(key);
        return it == w.end() ? nullptr : &it->second;
    };
    auto vocabulary = [&](std::string_view key, const auto& list, const char* problem) {
        if (const Value* v = find(key); v && !among(list, v)) out.push_back(problem);
    };
    vocabulary("away", Personality::absences, "when.away is not an absence");
    vocabulary("hour", Personality::hours, "when.hour is not a part of the day");
    vocabulary("week", Personality::weeks, "when.week is not a kind of day");
    vocabulary("season", Personality::seasons, "when.season is not a season");
    if (const Value* v = find("bed"); v && !isTruth(*v)) out.push_back("when.bed is not true or false");
    // Checked against parties, which holds "stage" besides the two names in occasions.
    vocabulary("occasion", parties, "when.occasion is not an occasion");
    if (const Value* v = find("chance")) {
        const double chance = v->coerced();
        // Written as a negated test so that NaN fails too. The ends are refused here: 0 and 1 are
        // no chances, while fun below accepts both.
        if (!(chance > 0 && chance < 1)) out.push_back("when.chance is not between 0 and 1");
    }
    if (const Value* v = find("fun")) {
        const double fun = v->coerced();
        if (!(fun >= 0 && fun <= 1)) out.push_back("when.fun is not between 0 and 1");
    }
    for (std::string_view bound : {"min", "max"}) {
        const Value* v = find(bound);
        if (!v || !v->object()) continue;
        // Only the names are compared with the moods; the bounds beside them are not looked at
        // here.
        for (const auto& [key, value] : *v->object())
            if (!among(moods, key)) out.push_back("when." + std::string(bound) + "." + key + " is no mood");
    }
}

} // namespace

Result<Tables, ReadError> readJson(std::string_view catalogJSON, std::string_view reactionsJSON,
                               const std::optional<Slots>& slots) {
    auto catalog = Value::decode(catalogJSON);
    // The actions are decoded first, so when neither text is JSON only the actions are named.
    if (!catalog) return fail(refusal("actions: not JSON"));
    auto reactions = Value::decode(reactionsJSON);
    if (!reactions) return fail(refusal("reactions: not JSON"));
    return read(*catalog, *reactions, slots);
}

Result<Tables, ReadError> read(const Value& catalog, const Value& reactions, const std::optional<Slots>& slots) {
    const Value* actions = catalog["actions"];
    const Value* limits = catalog["limits"];
    if (!isVersionOne(catalog) || !actions || !actions->truthy() || !limits || !limits->truthy())
        return fail(refusal("actions: not version 1"));
    const Value* rowValues = reactions["rows"];
    if (!isVersionOne(reactions) || !rowValues || !rowValues->array()) return fail(refusal("reactions: not version 1"));

    // Stands in for a row that is no object, so the checks below run as usual and report its
    // missing fields, and for a "when" that is no object. It is static because references to it
    // are taken.
    static const Value emptyObject{Value::Object{}};
    std::vector<std::string> problems;
    std::vector<Row> rows;
    rows.reserve(rowValues->array()->size());
    std::unordered_set<std::string> ids;
    std::vector<std::string> found;
    for (const Value& element : *rowValues->array()) {
        const Value& row = element.object() ? element : emptyObject;
        found.clear();
        const Value* id = row["id"];
        const std::string label = id ? id->text() : std::string("undefined");

        const std::string* idText = id ? id->string() : nullptr;
        // The set holds the ids of earlier rows, so the second of two equal ids is reported and
        // the first is not. The insertion has to follow this test, or every row would count as a
        // repeat of itself.
        if (!idText || ids.count(*idText)) found.push_back("no id or a repeated one");
        if (idText) ids.insert(*idText);

        const Value* event = row["event"];
        if (!among(events, event)) found.push_back((event ? event->text() : std::string("undefined")) + " is not an event");

        const Value* priorityValue = row["priority"];
        const Value* cooldownValue = row["cooldown"];
        // NaN stands for a missing number. It fails the comparison below, so missing and negative
        // values share one message.
        const double priority = priorityValue ? priorityValue->coerced() : NAN;
        const double cooldown = cooldownValue ? cooldownValue->coerced() : NAN;
        if (!(priority >= 0 && cooldown >= 0)) found.push_back("no priority or cooldown");

        std::vector<Step> plan;
        const Value* planValue = row["plan"];
        if (planValue && planValue->array()) {
            plan.reserve(planValue->array()->size());
            // A step that is no object becomes an empty one. It keeps its place in the step count
            // and is reported as "undefined: not an action of the catalog".
            for (const Value& step : *planValue->array())
                plan.push_back(step.object() ? Step(*step.object()) : Step());
            // The default for empty slots applies here: an empty map skips the clip check instead
            // of failing each play step.
            auto planFound = planProblems(plan, catalog, slots);
            found.insert(found.end(), std::make_move_iterator(planFound.begin()),
                         std::make_move_iterator(planFound.end()));
        } else {
            found.push_back("an empty plan");
        }

        const Value* whenValue = row["when"];
        const Value::Object& w = whenValue && whenValue->object() ? *whenValue->object() : *emptyObject.object();
        whenProblems(w, found);

        // Each problem gets the row's id in front, as in "greet: no priority or cooldown", because
        // the list mixes the problems of all rows.
        for (std::string& problem : found) problems.push_back(label + ": " + problem);

        Row read;
        read.id = idText ? *idText : std::string();
        read.event = event && event->string() ? *event->string() : std::string();
        // Without a truthy "when" the row keeps no conditions at all, and holds then accepts it
        // for any mood and facts.
        if (whenValue && whenValue->truthy()) read.when = When(w);
        read.priority = priority;
        read.cooldown = cooldown;
        read.plan = std::move(plan);
        rows.push_back(std::move(read));
    }
    // One problem in one row refuses the whole file; the message joins them all with "; ".
    if (!problems.empty()) {
        std::string message = "reactions: ";
        for (std::size_t i = 0; i < problems.size(); ++i) {
            if (i) message += "; ";
            message += problems[i];
        }
        return fail(ReadError{std::move(message), std::move(problems)});
    }
    return Tables{Catalog(catalog), std::move(rows)};
}

// Returns a copy, so the result does not depend on the character value living on.
Slots slotsOf(const Value& character) {
    const Value* slots = character["slots"];
    return slots && slots->object() ? *slots->object() : Slots{};
}

} // namespace pelorix::Brain::Reactions
