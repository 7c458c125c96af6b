/*
 * Turns the JSON text of release notes into entries for one language, in two passes. The first
 * walks the array of versions, checks its structure and picks the notes for each version; the
 * second moves the picked notes into the result. A malformed part found along the way gives an
 * empty list, the same answer as a file with no versions.
 */
#include "storage/VersionHistory.h"

#include "platform/JSONText.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace pelorix::VersionHistory {

using nlohmann::json;

namespace {

struct Notes {
    std::string summary;
    std::vector<std::string> items;
};

using JSONText::member;

// Both fields are required and each item has to be a string; an empty list of items is accepted.
std::optional<Notes> readNotes(const json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto* summary = member(value, "summary");
    const auto* items = member(value, "items");
    if (!summary || !summary->is_string() || !items || !items->is_array()) return std::nullopt;
    Notes notes{summary->get<std::string>(), {}};
    for (const auto& item : *items) {
        if (!item.is_string()) return std::nullopt;
        notes.items.push_back(item.get<std::string>());
    }
    return notes;
}

} // namespace

std::vector<Entry> read(std::string_view data, std::string_view language) {
    const auto document = JSONText::parseJson(data);
    if (!document || !document->is_object()) return {};
    const json& top = *document;
    const auto* versions = member(top, "versions");
    if (!versions || !versions->is_array()) return {};

    // Every version is checked before any is used: one malformed version spoils the whole file.
    struct Version {
        std::string name;
        std::optional<Notes> chosen;
    };
    std::vector<Version> read;
    for (const auto& version : *versions) {
        if (!version.is_object()) return {};
        const auto* name = member(version, "version");
        const auto* notes = member(version, "notes");
        if (!name || !name->is_string() || !notes || !notes->is_object()) return {};
        std::optional<Notes> exact, english;
        for (const auto& [code, value] : notes->items()) {
            // Notes are parsed for the unwanted languages too, so a mistake in one translation
            // empties the result whatever language is asked for.
            auto parsed = readNotes(value);
            if (!parsed) return {};
            if (code == language)
                exact = std::move(parsed);
            else if (code == "en")
                english = std::move(parsed);
        }
        // With "de" wanted, notes in "en" and "fr" give the English ones, while notes in "fr"
        // alone leave `chosen` empty.
        read.push_back({name->get<std::string>(), exact ? std::move(exact) : std::move(english)});
    }

    std::vector<Entry> entries;
    for (auto& version : read) {
        if (!version.chosen) continue;
        entries.push_back(
            {std::move(version.name), std::move(version.chosen->summary), std::move(version.chosen->items)});
    }
    return entries;
}

} // namespace pelorix::VersionHistory
