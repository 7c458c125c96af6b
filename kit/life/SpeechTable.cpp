/*
 * Reads the speech file in two stages. Decoding checks JSON types alone and copies what is
 * present; validation then applies the rules on content, fills in defaults and builds the table,
 * moments before aliases because an alias must point at a moment already in it. The first fault
 * ends either stage with an error, so a half-filled table is not handed out. Lookups of moment
 * names work on the finished table.
 */
#include "life/SpeechTable.h"

#include "life/SpeechLines.h"
#include "life/SpeechText.h"
#include "platform/JSONText.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace pelorix::Brain::Speech {

namespace {

using Json = nlohmann::json;
using JSONText::optionalMember;

Failed<ReadError> refuse(std::string text) {
    return fail(ReadError{"speech: " + std::move(text)});
}

std::string quoted(const std::string& line) {
    return "\"" + line + "\"";
}

} // namespace

Result<File, ReadError> decodeSpeech(std::string_view json) {
    const std::optional<Json> parsed = JSONText::parseJson(json);
    if (!parsed) return refuse("not JSON");
    if (!parsed->is_object()) return refuse("not a JSON object");
    File file;
    // A missing key leaves file.moments unset, which differs from an empty object: validation
    // refuses the first and accepts the second as a table without moments.
    if (const Json* moments = optionalMember(*parsed, "moments")) {
        if (!moments->is_object()) return refuse("the moments are not an object");
        file.moments.emplace();
        for (auto it = moments->begin(); it != moments->end(); ++it) {
            const Json& entry = it.value();
            const std::string where = "the moment " + it.key();
            if (!entry.is_object()) return refuse(where + " is not an object");
            MomentFile moment;
            if (const Json* who = optionalMember(entry, "who")) {
                if (!who->is_string()) return refuse(where + " has a who that is not a text");
                moment.who = who->get<std::string>();
            }
            if (const Json* chance = optionalMember(entry, "chance")) {
                const std::optional<double> number = JSONText::finiteNumber(*chance);
                if (!number) return refuse(where + " has a chance that is not a number");
                moment.chance = *number;
            }
            // Only the known languages are looked up, so other keys in a moment are passed over
            // without an error.
            for (const std::string_view language : languages) {
                const Json* lines = optionalMember(entry, language);
                if (!lines) continue;
                if (!lines->is_array()) return refuse(where + " has " + std::string(language) + " lines that are no list");
                std::vector<std::string> texts;
                texts.reserve(lines->size());
                for (const auto& line : *lines) {
                    if (!line.is_string()) return refuse(where + " has an " + std::string(language) + " line that is not a text");
                    texts.push_back(line.get<std::string>());
                }
                moment.lines.emplace(std::string(language), std::move(texts));
            }
            file.moments->emplace(it.key(), std::move(moment));
        }
    }
    if (const Json* aliases = optionalMember(*parsed, "aliases")) {
        if (!aliases->is_object()) return refuse("the aliases are not an object");
        file.aliases.emplace();
        for (auto it = aliases->begin(); it != aliases->end(); ++it) {
            if (!it.value().is_string()) return refuse("the alias " + it.key() + " is not a text");
            file.aliases->emplace(it.key(), it.value().get<std::string>());
        }
    }
    return file;
}

Result<Table, ReadError> readSpeech(const File& file) {
    if (!file.moments) return refuse("no moments");
    Table table;
    // The map is sorted by name, so which fault is reported first does not depend on the order in
    // the file.
    for (const auto& [name, entry] : *file.moments) {
        const std::string prefix = name + ": ";
        const std::string who = entry.who.value_or("both");
        if (who != "both" && who != "fox" && who != "dragon") return refuse(prefix + "who is " + who);
        const double chance = entry.chance.value_or(1);
        // Written as a negation so that NaN, which fails both comparisons, is refused too. A
        // chance of 1 passes and 0 does not.
        if (!(chance > 0 && chance <= 1)) return refuse(prefix + "chance " + NumberText::formatNumber(chance));
        for (const std::string_view language : languages) {
            const std::string lang(language);
            auto lines = entry.lines.find(language);
            // A language that is missing altogether fails in the same way as a list that is too
            // short.
            if (lines == entry.lines.end() || lines->second.size() < static_cast<std::size_t>(SPEECH::least))
                return refuse(prefix + "fewer than " + NumberText::formatNumber(SPEECH::least) + " lines in " + lang);
            // Sorting views brings equal lines together for adjacent_find while the stored lines
            // keep their order. Lines are compared byte for byte, so two that differ by a trailing
            // space count as different.
            std::vector<std::string_view> sorted(lines->second.begin(), lines->second.end());
            std::sort(sorted.begin(), sorted.end());
            if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
                return refuse(prefix + "a line twice in " + lang);
            for (const std::string& line : lines->second) {
                // The trim serves this test alone. The stored line keeps its outer spaces and they
                // count towards the length: 39 letters with a space at each end make 41 and are
                // refused.
                if (jsTrimmed(line).empty()) return refuse(prefix + "an empty line in " + lang);
                // Counted in scalars and not bytes, so a Japanese line of 40 characters at three
                // bytes each still fits.
                if (scalarCount(line) > static_cast<std::size_t>(SPEECH::chars))
                    return refuse(prefix + quoted(line) + " is longer than " + NumberText::formatNumber(SPEECH::chars));
                if (hasDash(line)) return refuse(prefix + quoted(line) + " has a dash");
            }
        }
        table.moments.emplace(name, Moment{who, chance, entry.lines});
    }
    if (file.aliases)
        for (const auto& [alias, target] : *file.aliases) {
            // Targets are looked up among the moments and not the aliases, so an alias of an alias
            // is refused. This lets momentFor return a target without following it further.
            if (!table.moments.count(target)) return refuse("alias " + alias + " points at " + target + ", no moment");
            table.aliases.emplace(alias, target);
        }
    return table;
}

Result<Table, ReadError> readSpeech(std::string_view json) {
    auto file = decodeSpeech(json);
    if (!file) return fail(file.problem());
    return readSpeech(*file);
}

std::optional<std::string> momentFor(const Table& table, std::string_view name) {
    std::string_view rest = name;
    // At each length a moment wins over an alias of the same name. With "ladder" as the only
    // entry, "ladder.won.big" is tried whole, then as "ladder.won", then as "ladder". Each pass
    // shortens the name, so the loop ends.
    while (true) {
        if (table.moments.find(rest) != table.moments.end()) return std::string(rest);
        auto alias = table.aliases.find(rest);
        // An empty target is treated like no alias, and the search goes on with the shorter name.
        if (alias != table.aliases.end() && !alias->second.empty()) return alias->second;
        const std::size_t dot = rest.rfind('.');
        if (dot == std::string_view::npos) return std::nullopt;
        rest = rest.substr(0, dot);
    }
}

} // namespace pelorix::Brain::Speech
