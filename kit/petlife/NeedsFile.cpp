/*
 * Stores the need levels as JSON and reads them back. encode writes one number per need under its
 * raw name, and decode collects the usable numbers and leaves the clamping and the filling of gaps
 * to the Needs constructor. A damaged frame rejects the file, whereas a damaged single level only
 * resets that need to full.
 */
#include "petlife/NeedsFile.h"

#include "platform/AtomicFile.h"
#include "platform/JSONText.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace pelorix::NeedsFile {

std::optional<std::string> encode(const Needs& needs) {
    nlohmann::json levels = nlohmann::json::object();
    for (const Need n : allCases<Need>()) {
        double level = needs[n];
        // JSON has no form for NaN or infinity, so such a level is stored as full.
        if (!std::isfinite(level)) level = 1;
        const double rounded = std::round(level * 1000) / 1000;
        levels[std::string(rawValue(n))] = rounded;
    }
    nlohmann::json file = nlohmann::json::object();
    file["schema"] = schema;
    file["levels"] = std::move(levels);
    return JSONText::writeJson(file);
}

std::optional<Needs> decode(std::string_view bytes) {
    if (bytes.size() > maxBytes) return std::nullopt;
    const auto file = JSONText::parseJson(bytes);
    if (!file || !file->is_object()) return std::nullopt;
    const auto* version = JSONText::member(*file, "schema");
    if (!version) return std::nullopt;
    const auto number = JSONText::finiteNumber(*version);
    // Just this one schema is accepted; another number makes the file undecodable, so write will
    // not replace it.
    if (!number || *number != schema) return std::nullopt;
    const auto* levels = JSONText::member(*file, "levels");
    if (!levels || !levels->is_object()) return std::nullopt;
    std::map<Need, double> given;
    for (const auto& [key, value] : levels->get_ref<const nlohmann::json::object_t&>()) {
        const auto n = fromRaw<Need>(key);
        const auto level = JSONText::finiteNumber(value);
        // An unknown name or a value that is no finite number is passed over. A stored 1.7 is
        // taken here and becomes 1 in the constructor.
        if (n && level) given[*n] = *level;
    }
    return Needs(given);
}


std::optional<Needs> read(const std::filesystem::path& folder) {
    return AtomicFile::readDecoded(folder / fileName, maxBytes, decode);
}

FileLoad<Needs> load(const std::filesystem::path& folder, double now, OnDamage damage) {
    return loadFile<Needs>(folder / fileName, maxBytes, decode, now, damage);
}

bool write(const Needs& needs, const std::filesystem::path& folder) {
    const auto file = folder / fileName;
    return replaceable(file, maxBytes, decode) && AtomicFile::writeEncoded(file, encode(needs));
}

} // namespace pelorix::NeedsFile
