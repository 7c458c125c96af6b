/*
 * Builds a stage's setup from files alone, with no model measured. A reader turns a path into
 * bytes, clipsOf() joins the character's slots with the clip durations in the manifest, and
 * setup() hands the resulting tables to StageSetup::shipped. Failures travel up as a Result, so no
 * half-filled table is returned.
 */
#include "brain/StageFolder.h"

#include "character/Slots.h"

#include <nlohmann/json.hpp>

namespace pelorix::Brain::StageFolder {

StageSetup::Files inMemory(std::map<std::string, std::string, std::less<>> files) {
    // The lambda owns the table, so the reader stays valid after the caller's map is gone.
    return [files = std::move(files)](std::string_view path) -> std::optional<std::string> {
        const auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second;
    };
}

Result<Clips> clipsOf(const StageSetup::Files& stage, std::string_view character) {
    const std::string path = "data/characters/" + std::string(character) + ".json";
    const auto file = stage(path);
    const auto manifest = stage("assets/manifest.json");
    if (!file || !manifest) return fail(path + ": the file cannot be read");
    const auto record = Slots::readCharacter(*file, *manifest);
    if (!record) return fail(record.problem().message);
    std::map<std::string, double> lengths;
    const auto json = nlohmann::json::parse(*manifest, nullptr, false);
    if (const auto* entry = Slots::member(Slots::member(&json, "characters"), record->character)) {
        if (const auto* list = Slots::member(entry, "clips"); list && list->is_array()) {
            for (const auto& clip : *list) {
                const auto name = Slots::name(Slots::member(&clip, "name"));
                const auto seconds = Slots::finiteNumber(Slots::member(&clip, "duration"));
                // emplace keeps the first entry, so a name listed with 2 and later 3 seconds stays
                // at 2.
                if (name && seconds) lengths.emplace(*name, *seconds);
            }
        }
    }
    Clips out;
    for (const auto& [slot, names] : record->variants) {
        // An empty slot gets no entry in the tables; front() below needs at least one name.
        if (names.empty()) continue;
        auto& seconds = out.clips[slot];
        for (const auto& name : names) {
            const auto found = lengths.find(name);
            // A clip without a known length counts as 1 second, which keeps seconds and names in
            // step by index: with only the second of two known, at 0.8, the slot gets 1 and 0.8.
            seconds.push_back(found != lengths.end() ? found->second : 1);
        }
        out.clipLists[slot] = names;
        out.clipNames[slot] = names.front();
    }
    return out;
}

Result<StageSetup> setup(const StageSetup::Files& stage, std::string_view character, bool reducedMotion,
                         Random random) {
    auto clips = clipsOf(stage, character);
    if (!clips) return fail(clips.problem().text);
    return StageSetup::shipped(stage, character, std::move(clips->clips), std::move(clips->clipNames),
                               std::move(clips->clipLists), "en", reducedMotion, std::move(random));
}

} // namespace pelorix::Brain::StageFolder
