/*
 * Decodes, validates, scales and writes the gestures table. Reading JSON runs in two stages: the
 * text overload checks the shape and fills a table, then hands it to the table overload, which
 * checks the values and is also usable alone. Both stop at the first fault and return it as a
 * message. Scaling and writing work on a table as given and validate nothing themselves.
 */
#include "life/GesturesTable.h"

#include "platform/JSONText.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

namespace pelorix::Brain::Gestures {

namespace {

using Json = nlohmann::json;

Failed<ReadError> refuse(std::string text) {
    return fail(ReadError{"gestures: " + std::move(text)});
}

// All or nothing: a single item that isn't a string makes the whole list absent, while an empty
// array gives an empty list.
std::optional<std::vector<std::string>> strings(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(value.size());
    for (const auto& item : value) {
        if (!item.is_string()) return std::nullopt;
        out.push_back(item.get<std::string>());
    }
    return out;
}

} // namespace

Result<Table, ReadError> read(const Table& table, const std::vector<std::string>& zoneIds) {
    if (table.version != 1) return refuse("not version 1");
    // The negated comparison refuses NaN as well as zero and negatives; scale divides by this
    // height.
    if (!(table.referenceHeight > 0)) return refuse("no reference height");
    // Walks the fixed list of gestures, not the table's own entries, so that a missing one is
    // noticed. Entries under other names pass through unchecked.
    for (const std::string_view gesture : all) {
        auto entry = table.thresholds.find(gesture);
        if (entry == table.thresholds.end()) return refuse("no thresholds for " + std::string(gesture));
        // Zero is allowed; negative, infinite and NaN thresholds are refused.
        for (const auto& [key, value] : entry->second)
            if (!std::isfinite(value) || value < 0) return refuse(std::string(gesture) + " has a bad number");
        if (!entry->second.count("cooldown")) return refuse(std::string(gesture) + " has no cooldown");
    }
    for (const std::string_view list : zoneLists) {
        auto zones = table.zones.find(list);
        // A list must exist but may be empty, since all_of holds for an empty range. One id
        // outside zoneIds refuses the whole table.
        const bool known =
            zones != table.zones.end() &&
            std::all_of(zones->second.begin(), zones->second.end(), [&](const std::string& id) {
                return std::find(zoneIds.begin(), zoneIds.end(), id) != zoneIds.end();
            });
        if (!known) return refuse("the zones of " + std::string(list) + " are not zone ids");
    }
    return table;
}

// Shape faults are reported before value faults: a file with a wrong version and a missing
// thresholds key is refused for the key.
Result<Table, ReadError> read(std::string_view json, const std::vector<std::string>& zoneIds) {
    const std::optional<Json> parsed = JSONText::parseJson(json);
    if (!parsed) return refuse("not JSON");
    if (!parsed->is_object()) return refuse("not a JSON object");
    const Json& value = *parsed;
    auto need = [&](const char* key) { return JSONText::member(value, key); };

    Table table;
    for (const char* key : {"version", "referenceHeight"}) {
        const Json* field = need(key);
        if (!field) return refuse(std::string("the key ") + key + " is missing");
        const std::optional<double> number = JSONText::finiteNumber(*field);
        if (!number) return refuse(std::string("the ") + key + " is not a number");
        (std::string_view(key) == "version" ? table.version : table.referenceHeight) = *number;
    }

    const Json* scaled = need("scaled");
    if (!scaled) return refuse("the key scaled is missing");
    auto names = strings(*scaled);
    if (!names) return refuse("the scaled keys are not a list of texts");
    table.scaled = std::move(*names);

    const Json* zones = need("zones");
    if (!zones) return refuse("the key zones is missing");
    if (!zones->is_object()) return refuse("the zones are not an object");
    // Every list in the file is kept, including names that validation doesn't ask for.
    for (auto it = zones->begin(); it != zones->end(); ++it) {
        auto ids = strings(it.value());
        if (!ids) return refuse("the zones of " + it.key() + " are not a list of texts");
        table.zones.emplace(it.key(), std::move(*ids));
    }

    const Json* thresholds = need("thresholds");
    if (!thresholds) return refuse("the key thresholds is missing");
    if (!thresholds->is_object()) return refuse("the thresholds are not an object");
    for (auto it = thresholds->begin(); it != thresholds->end(); ++it) {
        if (!it.value().is_object()) return refuse("the thresholds of " + it.key() + " are not an object");
        Thresholds entry;
        for (auto key = it.value().begin(); key != it.value().end(); ++key) {
            // One threshold that isn't a finite number refuses the whole file, so no gesture is
            // left with part of its keys.
            const std::optional<double> number = JSONText::finiteNumber(key.value());
            if (!number) return refuse("the threshold " + key.key() + " of " + it.key() + " is not a number");
            entry.emplace(key.key(), *number);
        }
        table.thresholds.emplace(it.key(), std::move(entry));
    }
    return read(table, zoneIds);
}

// With a reference height of 200 and a pet height of 300 the factor is 1.5, so a listed threshold
// of 40 becomes 60 and an unlisted one stays 40. The copy keeps its reference height of 200, so
// scaling it again would multiply by 1.5 a second time and give 90.
Table scale(const Table& table, double petHeight) {
    Table out = table;
    const double factor = petHeight / table.referenceHeight;
    for (auto& [gesture, entry] : out.thresholds)
        for (auto& [key, value] : entry)
            if (std::find(table.scaled.begin(), table.scaled.end(), key) != table.scaled.end()) value *= factor;
    return out;
}

std::optional<std::string> write(const Table& table) {
    Json value = Json::object();
    value["version"] = table.version;
    value["referenceHeight"] = table.referenceHeight;
    value["scaled"] = table.scaled;
    // Starts as an explicit object so that an empty map is written as {} and not as null, which
    // read would refuse. The thresholds and each gesture's keys below do the same.
    Json zones = Json::object();
    for (const auto& [name, ids] : table.zones)
        zones[name] = ids;
    value["zones"] = std::move(zones);
    Json thresholds = Json::object();
    for (const auto& [gesture, entry] : table.thresholds) {
        Json keys = Json::object();
        for (const auto& [key, number] : entry)
            keys[key] = number;
        thresholds[gesture] = std::move(keys);
    }
    value["thresholds"] = std::move(thresholds);
    return JSONText::writeJson(value);
}

} // namespace pelorix::Brain::Gestures
