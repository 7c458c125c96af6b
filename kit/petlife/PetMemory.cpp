/*
 * Filters a map of named numbers and carries it to and from a small JSON file. Writing and reading
 * both go through stored(), so the same rule for names, finite values and entry count holds in
 * either direction. decode() also serves as the test of whether an existing file may be replaced,
 * so making it stricter makes write() refuse more files.
 */
#include "petlife/PetMemory.h"

#include "platform/AtomicFile.h"
#include "platform/JSONText.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace pelorix::PetMemory {

bool isName(std::string_view name) {
    if (name.empty() || name.size() > maxNameBytes) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.';
    });
}

Numbers stored(const Numbers& numbers) {
    // The map is already in ascending byte order of the names.
    Numbers kept;
    for (const auto& [name, value] : numbers) {
        // The limit counts kept entries, not visited ones: a malformed name or an infinite value
        // is skipped without using up a place.
        if (kept.size() >= maxEntries) break;
        if (isName(name) && std::isfinite(value)) kept.emplace(name, value);
    }
    return kept;
}

std::optional<std::string> encode(const Numbers& numbers) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [name, value] : stored(numbers))
        values[name] = value;
    nlohmann::json file = nlohmann::json::object();
    file["schema"] = schema;
    file["numbers"] = std::move(values);
    return JSONText::writeJson(file);
}

std::optional<Numbers> decode(std::string_view bytes) {
    if (bytes.size() > maxBytes) return std::nullopt;
    const auto file = JSONText::parseJson(bytes);
    if (!file || !file->is_object()) return std::nullopt;
    const auto* version = JSONText::member(*file, "schema");
    const auto number = version ? JSONText::finiteNumber(*version) : std::nullopt;
    if (!number || *number != schema) return std::nullopt;
    const auto* values = JSONText::member(*file, "numbers");
    if (!values || !values->is_object()) return std::nullopt;
    Numbers read;
    // A single value that is no finite number is dropped and the rest survives, whereas a wrong
    // schema or a missing "numbers" object refuses the whole file.
    for (const auto& [name, value] : values->get_ref<const nlohmann::json::object_t&>())
        if (const auto finite = JSONText::finiteNumber(value)) read.emplace(name, *finite);
    return stored(read);
}


std::optional<Numbers> read(const std::filesystem::path& folder) {
    return AtomicFile::readDecoded(folder / fileName, maxBytes, decode);
}

FileLoad<Numbers> load(const std::filesystem::path& folder, double now, OnDamage damage) {
    return loadFile<Numbers>(folder / fileName, maxBytes, decode, now, damage);
}

bool write(const Numbers& numbers, const std::filesystem::path& folder) {
    const auto file = folder / fileName;
    // The check comes first and short-circuits, so nothing is encoded or written when the file in
    // place is not replaceable.
    return replaceable(file, maxBytes, decode) && AtomicFile::writeEncoded(file, encode(numbers));
}

} // namespace pelorix::PetMemory
