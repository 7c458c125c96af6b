/*
 * Reads a voice file in two steps. decodeVoice checks only the JSON types and keeps absent keys
 * absent; readVoice then checks the values and builds the table, in which a clip is stored by id
 * and also under its line or its sound. Either step stops at the first fault and returns an error
 * in place of a partial result.
 */
#include "life/VoiceTable.h"

#include "life/SpeechLines.h"
#include "platform/JSONText.h"
#include "platform/Utf.h"
#include "protocol/VoiceClipId.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace pelorix::Brain::Voice {

namespace {

using Json = nlohmann::json;
using JSONText::optionalMember;

Failed<ReadError> refuse(std::string text) {
    return fail(ReadError{"voice: " + std::move(text)});
}

} // namespace

Result<File, ReadError> decodeVoice(std::string_view json) {
    const std::optional<Json> parsed = JSONText::parseJson(json);
    if (!parsed) return refuse("not JSON");
    if (!parsed->is_object()) return refuse("not a JSON object");
    File file;
    // An absent key passes here; readVoice decides later whether it was required.
    if (const Json* version = optionalMember(*parsed, "version")) {
        const auto whole = JSONText::wholeNumber(*version);
        if (!whole) return refuse("the version is not a whole number");
        file.version = static_cast<double>(*whole);
    }
    if (const Json* fps = optionalMember(*parsed, "fps")) {
        file.fps = JSONText::finiteNumber(*fps);
        if (!file.fps) return refuse("the fps is not a number");
    }
    if (const Json* family = optionalMember(*parsed, "family")) {
        if (!family->is_string()) return refuse("the family is not a text");
        file.family = family->get<std::string>();
    }
    if (const Json* clips = optionalMember(*parsed, "clips")) {
        if (!clips->is_array()) return refuse("the clips are no list");
        // Creates the list even when the array is empty, so that readVoice can tell an empty list,
        // which yields an empty table, from a missing one, which it refuses.
        file.clips.emplace();
        file.clips->reserve(clips->size());
        for (std::size_t i = 0; i < clips->size(); ++i) {
            const Json& entry = (*clips)[i];
            // Clips are counted from 1 in messages, as in "voice: clip 2: its id is not a text".
            const std::string where = "clip " + std::to_string(i + 1);
            if (!entry.is_object()) return refuse(where + " is not an object");
            ClipFile clip;
            // Each key is paired with the address of the field it fills, so one loop body checks
            // all the text members.
            for (auto [key, field] : {std::pair{"id", &clip.id}, std::pair{"lang", &clip.lang},
                                      std::pair{"text", &clip.text}, std::pair{"sound", &clip.sound},
                                      std::pair{"levels", &clip.levels}}) {
                if (const Json* value = optionalMember(entry, key)) {
                    if (!value->is_string()) return refuse(where + ": its " + key + " is not a text");
                    *field = value->get<std::string>();
                }
            }
            for (auto [key, field] : {std::pair{"seconds", &clip.seconds}, std::pair{"open", &clip.open}}) {
                if (const Json* value = optionalMember(entry, key)) {
                    *field = JSONText::finiteNumber(*value);
                    if (!*field) return refuse(where + ": its " + key + " is not a number");
                }
            }
            file.clips->push_back(std::move(clip));
        }
    }
    return file;
}

Result<Table, ReadError> readVoice(const File& file) {
    // An absent version or fps compares unequal to the number, so it is refused like a wrong one.
    if (file.version != 1.0 || file.fps != VOICE::fps || !file.clips) return refuse("not version 1 at 30 fps");
    Table table;
    table.family = file.family.value_or("undefined");
    for (const ClipFile& entry : *file.clips) {
        if (!entry.id) return refuse("id undefined");
        const std::string& id = *entry.id;
        // The length limit counts UTF-16 units, not bytes.
        if (!isClipId(id) || Utf::utf16Length(id) > 40) return refuse("id " + id);
        // Works because every accepted clip is entered into table.clips at the end of its round.
        if (table.clips.count(id)) return refuse(id + " twice");
        // Absent seconds become 0 and fail the lower bound; the negated test refuses NaN as well.
        // The opening below is checked in the same way.
        const double seconds = entry.seconds.value_or(0);
        if (!(seconds > 0 && seconds <= VOICE::longest)) return refuse(id + " length");
        const double open = entry.open.value_or(0);
        if (!(open > 0 && open <= 1)) return refuse(id + " open");
        const std::string levels = entry.levels.value_or("");
        // openingAt turns any other character into NaN, so only digits may pass.
        if (levels.empty() || !std::all_of(levels.begin(), levels.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return refuse(id + " levels");
        if (!entry.lang) return refuse(id + " language undefined");
        const std::string& lang = *entry.lang;
        Clip clip{id, lang, std::nullopt, std::nullopt, seconds, open, levels};
        // Language "x" marks a pet sound, which needs a sound name; any other language must be a
        // known speech language and needs words.
        if (lang == "x") {
            if (!entry.sound || entry.sound->empty()) return refuse(id + " names no sound");
            clip.sound = entry.sound;
            table.sounds[*entry.sound].push_back(clip);
        } else {
            if (std::find(Speech::languages.begin(), Speech::languages.end(), lang) == Speech::languages.end()) return refuse(id + " language " + lang);
            if (!entry.text || entry.text->empty()) return refuse(id + " has no words");
            clip.text = entry.text;
            // When two clips share language and text, the later one answers for the line, while
            // both stay reachable by id.
            table.lines.insert_or_assign(LineKey{lang, *entry.text}, clip);
        }
        // Comes last because it moves the clip that the branches above copy from.
        table.clips.emplace(id, std::move(clip));
    }
    return table;
}

Result<Table, ReadError> readVoice(std::string_view json) {
    auto file = decodeVoice(json);
    if (!file) return fail(file.problem());
    return readVoice(*file);
}

} // namespace pelorix::Brain::Voice
