/*
 * Copies a "when" object into typed fields. A missing key leaves its field absent or its map
 * empty, and no content is refused here.
 */
#include "life/When.h"

namespace pelorix::Brain::Reactions {

namespace {

std::optional<Value> kept(const Value::Object& when, std::string_view key) {
    auto it = when.find(key);
    if (it == when.end()) return std::nullopt;
    return it->second;
}

// A present text that is no number gives NaN, not an absent field, so the condition still counts
// as set.
std::optional<double> coerced(const Value::Object& when, std::string_view key) {
    auto it = when.find(key);
    if (it == when.end()) return std::nullopt;
    return it->second.coerced();
}

// Anything but an object under the key gives an empty map, the same as a missing key.
std::map<std::string, double, std::less<>> bounds(const Value::Object& when, std::string_view key) {
    std::map<std::string, double, std::less<>> out;
    auto it = when.find(key);
    if (it == when.end() || !it->second.object()) return out;
    for (const auto& [name, value] : *it->second.object()) out.emplace(name, value.coerced());
    return out;
}

} // namespace

When::When(const Value::Object& when)
    : sulking(kept(when, "sulking")), asleep(kept(when, "asleep")),
      streak(coerced(when, "streak")), fond(coerced(when, "fond")), away(kept(when, "away")),
      hour(kept(when, "hour")), week(kept(when, "week")), season(kept(when, "season")),
      bed(kept(when, "bed")), occasion(kept(when, "occasion")), fun(coerced(when, "fun")),
      chance(coerced(when, "chance")), min(bounds(when, "min")), max(bounds(when, "max")) {}

} // namespace pelorix::Brain::Reactions
