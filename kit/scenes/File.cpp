/*
 * Checks a scenes file completely before building anything from it. read() refuses a wrong version
 * or shape at once, then gathers the problems of the frame's lengths and of each scene into one
 * message. Only when that list is empty do sceneOf() and planOf() turn the values into a File. The
 * building half therefore leans on the checks, and loosening a check means looking at the code
 * that reads the same field later.
 */
#include "scenes/File.h"

#include "scenes/PlanChecks.h"

#include <algorithm>
#include <cmath>

namespace pelorix::Brain::Scenes {

namespace {

// Both bounds are allowed. An absent value, one without a number, NaN and infinity count as
// outside, so a true result also promises that number() holds a value.
bool between(const Value* value, double lo, double hi) {
    const std::optional<double> number = value ? value->number() : std::nullopt;
    return number && std::isfinite(*number) && lo <= *number && *number <= hi;
}

bool knownProp(const Value& element) {
    const std::string* text = element.string();
    return text && std::find(props.begin(), props.end(), *text) != props.end();
}

bool knownScene(std::string_view name) {
    return std::find(sceneNames.begin(), sceneNames.end(), name) != sceneNames.end();
}

// The separator goes in only once there is text before it, so the two props give "blanket,
// basket".
std::string joined(const auto& names, std::string_view separator) {
    std::string out;
    for (std::string_view name : names) {
        if (!out.empty()) out += separator;
        out += name;
    }
    return out;
}

void problemsOfScene(std::vector<std::string>& problems, const std::string& key, const Value& entry,
                     const Value& catalog, const std::optional<Reactions::Slots>& slots) {
    if (!knownScene(key)) problems.push_back(key + ": not a scene the bridge names");

    const Value* propList = entry.object() ? entry["props"] : nullptr;
    const Value::Array* propArray = propList ? propList->array() : nullptr;
    // An empty list passes, but an absent one or one that is not a list is a problem.
    if (!propArray || !std::all_of(propArray->begin(), propArray->end(), knownProp))
        problems.push_back(key + ".props: only " + joined(props, ", "));

    const Value* jitter = entry.object() ? entry["jitter"] : nullptr;
    if (!between(jitter, 0, 1)) problems.push_back(key + ".jitter: outside 0 to 1");

    const Value* variants = entry.object() ? entry["variants"] : nullptr;
    const Value::Array* variantList = variants ? variants->array() : nullptr;
    if (!variantList || variantList->empty()) {
        problems.push_back(key + ": no variants");
        return;
    }
    // A jitter out of range has been reported above; its value is still used here so that the
    // plans are checked in the same pass. An absent one counts as 0.
    const double extra = jitter ? jsNumber(*jitter) : 0;
    for (std::size_t i = 0; i < variantList->size(); ++i) {
        const Value& variant = (*variantList)[i];
        // Variants are numbered from 0, so a problem in the second script of "tag" starts with
        // "tag.1.".
        const std::string at = key + "." + std::to_string(i) + ".";
        for (Role role : roles) {
            const Value* plan = variant.object() ? variant[rawValue(role)] : nullptr;
            // An absent plan gives no problem here, and planOf() later makes it an empty one.
            for (std::string& problem : rolePlanProblems(plan, extra, catalog, slots))
                problems.push_back(at + std::string(rawValue(role)) + ": " + problem);
        }
        // A key that names no role is reported, since planOf() would otherwise pass over it
        // silently.
        for (const std::string& name : keys(variant))
            if (name != rawValue(Role::lead) && name != rawValue(Role::follow))
                problems.push_back(at + name + ": not a role");
    }
}

// Elements that Step::fromValue() gives no step for are left out, so the plan can be shorter than
// its list.
std::vector<Step> planOf(const Value& variant, Role role) {
    std::vector<Step> plan;
    const Value* list = variant.object() ? variant[rawValue(role)] : nullptr;
    if (!list || !list->array()) return plan;
    for (const Value& element : *list->array())
        if (auto step = Step::fromValue(element)) plan.push_back(std::move(*step));
    return plan;
}

// Expects an entry that problemsOfScene() has passed: it indexes the entry without asking whether
// it is an object.
File::Scene sceneOf(const Value& entry) {
    File::Scene scene;
    if (const Value* list = entry["props"]; list && list->array())
        for (const Value& element : *list->array())
            if (const std::string* text = element.string()) scene.props.push_back(*text);
    if (const Value* jitter = entry["jitter"]) scene.jitter = jitter->number().value_or(0);
    if (const Value* variants = entry["variants"]; variants && variants->array())
        for (const Value& variant : *variants->array())
            scene.variants.push_back({planOf(variant, Role::lead), planOf(variant, Role::follow)});
    return scene;
}

} // namespace

Result<File, Problems> read(const Value& file, const Value& catalog, const std::optional<Reactions::Slots>& slots) {
    const Value* version = file.object() ? file["version"] : nullptr;
    const Value* scenes = file.object() ? file["scenes"] : nullptr;
    // The optional itself is compared, so a version that is not a number is refused too. Returning
    // here matters because the lookups below index `file` as an object.
    if (!version || version->number() != 1.0 || !scenes || !(scenes->object() || scenes->array()))
        return fail(Problems{"scenes: not version 1"});

    const auto sceneEntries = entries(*scenes);
    std::vector<std::string> problems;

    const Value* gap = file["gap"];
    const Value* reach = file["reach"];
    const Value* near = file["near"];
    if (!between(gap, 0.2, 1.5)) problems.push_back("gap: outside 0.2 to 1.5");
    // The order of the tests guards the dereference: reach->number() is read only after between()
    // has found a number. The lower bound is strict, so a gap of 0.8 refuses a reach of 0.4.
    if (!between(reach, 0, 1.2) || !gap || !(*reach->number() > jsNumber(*gap) / 2))
        problems.push_back("reach: outside gap/2 to 1.2");
    if (!between(near, 0, 1.5)) problems.push_back("near: outside 0 to 1.5");
    const Value* moves = file["moves"];
    const bool movesFit = moves && moves->object() && between((*moves)["source"], 0.05, 1.5) &&
                          between((*moves)["away"], 0.05, 1.5);
    if (!movesFit) problems.push_back("moves: outside 0.05 to 1.5");

    // This finds names that are absent, while problemsOfScene() finds names that are unknown;
    // together they hold the file to exactly the names in sceneNames.
    for (std::string_view name : sceneNames) {
        const bool present = std::any_of(sceneEntries.begin(), sceneEntries.end(),
                                         [&](const auto& entry) { return entry.first == name; });
        if (!present) problems.push_back(std::string(name) + ": missing");
    }
    for (const auto& [key, entry] : sceneEntries) problemsOfScene(problems, key, *entry, catalog, slots);

    // The unchecked dereferences below rely on this return: with no problems, between() has found
    // a number in each of the five lengths.
    if (!problems.empty()) return fail(Problems{"scenes: " + joined(problems, "; ")});

    File read;
    read.gap = *gap->number();
    read.reach = *reach->number();
    read.near = *near->number();
    read.moves = {*(*moves)["source"]->number(), *(*moves)["away"]->number()};
    for (const auto& [key, entry] : sceneEntries) read.scenes.insert_or_assign(key, sceneOf(*entry));
    return read;
}

} // namespace pelorix::Brain::Scenes
