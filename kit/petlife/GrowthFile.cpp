/*
 * Converts a Growth to JSON text and back, and ties both directions to one file in a folder.
 * decode fills a fresh Growth and hands it out only at the end, so a rejected file never yields a
 * partly filled value. Unknown names are mostly skipped, while wrong types or numbers out of range
 * in the care records reject the whole file. The same decode serves read, load and the check in
 * write, so a change to what it accepts also changes which existing files may be replaced.
 */
#include "petlife/GrowthFile.h"

#include "petlife/Calendar.h"
#include "platform/AtomicFile.h"
#include "platform/JSONText.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace pelorix::GrowthFile {

namespace {

using JSONText::member;
using JSONText::wholeNumber;
using nlohmann::json;

// Empty is allowed because a fresh Progress has no day yet.
bool validDay(std::string_view day) {
    return day.empty() || DayKeys::isDayKey(day);
}

// One member of "lines"; absent makes the whole file invalid.
std::optional<Growth::Progress> readLine(const json& value, std::int64_t version) {
    if (!value.is_object()) return std::nullopt;
    const json* care = JSONText::member(value, "care");
    const json* day = JSONText::member(value, "day");
    const json* today = JSONText::member(value, "today");
    if (!care || !day || !today || !day->is_string()) return std::nullopt;
    const auto careValue = JSONText::wholeNumber(*care);
    const auto todayValue = JSONText::wholeNumber(*today);
    if (!careValue || !todayValue) return std::nullopt;
    // Points credited today are part of the total, so care 5 with today 6 cannot be right. The
    // bounds also make the later casts to int lossless.
    if (*careValue < 0 || *careValue > Growth::maxCare || *todayValue < 0 || *todayValue > Care::dayFull ||
        *careValue < *todayValue)
        return std::nullopt;
    const auto& dayText = day->get_ref<const std::string&>();
    if (!validDay(dayText)) return std::nullopt;

    Growth::Progress progress;
    progress.care = *careValue;
    progress.day = dayText;
    progress.today = static_cast<int>(*todayValue);
    // Schema 1 has no counts per source, so today's points are booked as affection up to its cap.
    // A today of 8 gives affection 5 and stays 8: affection is then full for that day, and the
    // other sources share the 2 points left.
    if (version == 1) {
        if (progress.today > 0)
            progress.by[CareSource::affection] = std::min(progress.today, Care::cap(CareSource::affection));
        return progress;
    }
    const json* by = JSONText::member(value, "by");
    if (!by || !by->is_object()) return std::nullopt;
    for (const auto& [name, count] : by->get_ref<const json::object_t&>()) {
        const auto source = fromRaw<CareSource>(name);
        // Skipped before its count is looked at, so an unknown source does no harm whatever its
        // value.
        if (!source) continue;
        const auto points = JSONText::wholeNumber(count);
        if (!points || *points < 0 || *points > *todayValue) return std::nullopt;
        if (*points == 0) continue;
        // A count above the source's cap is lowered, not rejected: play 4 with today 6 is read as
        // 3. This keeps the room that add works out from going below 0.
        progress.by[*source] = static_cast<int>(std::min<std::int64_t>(*points, Care::cap(*source)));
    }
    return progress;
}

} // namespace

std::optional<std::string> encode(const Growth& growth) {
    json lines = json::object();
    for (const auto& [key, progress] : growth.progress) {
        json by = json::object();
        // Zero counts are left out, since add reads a missing source as 0. The "by" object itself
        // is written even when empty, because decode requires it in schema 2.
        for (const auto& [source, points] : progress.by)
            if (points >= 1) by[std::string(rawValue(source))] = points;
        json line = json::object();
        line["by"] = std::move(by);
        line["care"] = progress.care;
        line["day"] = progress.day;
        line["today"] = progress.today;
        lines[key] = std::move(line);
    }
    json file = json::object();
    file["schema"] = schema;
    file["lines"] = std::move(lines);
    // Written only when set: an absent sum means no baseline yet, which note treats differently
    // from a sum of 0.
    if (growth.seen) file["seen"] = *growth.seen;
    if (!growth.found.empty()) {
        json found = json::array();
        for (const std::string& id : growth.found)
            found.push_back(id); // a set keeps them sorted
        file["found"] = std::move(found);
    }
    if (!growth.shown.empty()) {
        json shown = json::object();
        for (const auto& [line, stage] : growth.shown)
            shown[line] = stage;
        file["shown"] = std::move(shown);
    }
    return JSONText::writeJson(file);
}

std::optional<Growth> decode(std::string_view bytes) {
    if (bytes.size() > maxBytes) return std::nullopt;
    const auto file = JSONText::parseJson(bytes);
    if (!file || !file->is_object()) return std::nullopt;
    const json* version = JSONText::member(*file, "schema");
    const auto versionValue = version ? JSONText::wholeNumber(*version) : std::nullopt;
    if (!versionValue || *versionValue < 1 || *versionValue > schema) return std::nullopt;

    const json* lines = JSONText::member(*file, "lines");
    if (!lines || !lines->is_object()) return std::nullopt;
    Growth growth;
    for (const auto& [key, value] : lines->get_ref<const json::object_t&>()) {
        // The three skips come before readLine, so a skipped entry cannot reject the file whatever
        // it holds. The object is ordered by key, so when there are too many entries the first 16
        // usable keys in that order are kept.
        if (!Growth::isKey(key)) continue;
        if (*versionValue == 1 && key != "dragon") continue;
        if (growth.progress.size() >= Growth::maxKeys) continue;
        auto progress = readLine(value, *versionValue);
        if (!progress) return std::nullopt;
        growth.progress[key] = std::move(*progress);
    }

    if (const json* seen = JSONText::member(*file, "seen")) {
        const auto sum = JSONText::wholeNumber(*seen);
        if (!sum || *sum < 0) return std::nullopt;
        growth.seen = *sum;
    }
    if (const json* found = JSONText::member(*file, "found")) {
        if (!found->is_array() || found->size() > Growth::maxFound) return std::nullopt;
        for (const json& id : *found) {
            if (!id.is_string()) return std::nullopt;
            const auto& text = id.get_ref<const std::string&>();
            // Ids not in the list of discoveries are dropped, and the set merges repeated ones.
            // The size limit above counts the raw entries, before either happens.
            if (Care::isDiscovery(text)) growth.found.insert(text);
        }
    }
    if (const json* shown = JSONText::member(*file, "shown")) {
        if (!shown->is_object()) return std::nullopt;
        for (const auto& [key, value] : shown->get_ref<const json::object_t&>()) {
            const GrowthLine* line = nullptr;
            for (const GrowthLine& candidate : Growth::lines())
                if (candidate.id == key) line = &candidate;
            if (!line) continue;
            const auto stage = JSONText::wholeNumber(value);
            // The number is an index into the line's stages, so 4 is out of range for a line of
            // four. A bad mark is dropped without rejecting the file: only a pending show is lost,
            // not the care.
            if (!stage || *stage < 0 || *stage >= static_cast<std::int64_t>(line->stages.size())) continue;
            growth.shown[key] = static_cast<int>(*stage);
        }
    }
    return growth;
}


std::optional<Growth> read(const std::filesystem::path& folder) {
    return AtomicFile::readDecoded(folder / fileName, maxBytes, decode);
}

FileLoad<Growth> load(const std::filesystem::path& folder, double now, OnDamage damage) {
    return loadFile<Growth>(folder / fileName, maxBytes, decode, now, damage);
}

bool write(const Growth& growth, const std::filesystem::path& folder) {
    const auto file = folder / fileName;
    // The check stands first, so when it refuses, nothing is encoded or written.
    return replaceable(file, maxBytes, decode) && AtomicFile::writeEncoded(file, encode(growth));
}

} // namespace pelorix::GrowthFile
