#include "life/When.h"

namespace pelorix::Brain::Reactions {

namespace {

std::optional<Value> kept(const Value::Object& conditions, std::string_view key) {
    auto it = conditions.find(key);
    if (it == conditions.end()) return std::nullopt;
    return it->second;
}

std::optional<double> coerced(const Value::Object& conditions, std::string_view key) {
    auto it = conditions.find(key);
    if (it == conditions.end()) return std::nullopt;
    return it->second.coerced();
}

std::map<std::string, double, std::less<>> bounds(const Value::Object& conditions, std::string_view key) {
    std::map<std::string, double, std::less<>> out;
    auto it = conditions.find(key);
    if (it == conditions.end() || !it->second.object()) return out;
    for (const auto& [name, value] : *it->second.object()) out.emplace(name, value.coerced());
    return out;
}

} // namespace

When::When(const Value::Object& conditions)
    : sulking(kept(conditions, "sulking")), asleep(kept(conditions, "asleep")),
      streak(coerced(conditions, "streak")), fond(coerced(conditions, "fond")), away(kept(conditions, "away")),
      hour(kept(conditions, "hour")), week(kept(conditions, "week")), season(kept(conditions, "season")),
      bed(kept(conditions, "bed")), occasion(kept(conditions, "occasion")), fun(coerced(conditions, "fun")),
      chance(coerced(conditions, "chance")), min(bounds(conditions, "min")), max(bounds(conditions, "max")) {}

} // namespace pelorix::Brain::Reactions
