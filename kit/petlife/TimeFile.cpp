/*
 * Converts the pet time record to JSON and back, and reads or replaces its file. Writing goes from
 * write() through encode(), which shrinks a copy until compactText() fits the size limit. Reading
 * goes through decode(), which checks the size, then the schema, then each field against the
 * limits PetTime declares. Because write() also uses decode() to judge the file already in place,
 * a tighter rule there affects saving as well as loading.
 */
#include "petlife/TimeFile.h"

#include "petlife/PetMemory.h"
#include "platform/AtomicFile.h"
#include "platform/JSONText.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace pelorix::TimeFile {

namespace {

using JSONText::member;
using JSONText::wholeNumber;
using nlohmann::json;

json countsObject(const PetTime::Counts& counts) {
    json object = json::object();
    for (const auto& [name, value] : counts)
        object[name] = value;
    return object;
}

std::optional<std::string> compactText(const PetTime& time) {
    json days = json::object();
    for (const auto& [key, counts] : time.days)
        days[key] = countsObject(counts);
    json months = json::object();
    for (const auto& [key, month] : time.months) {
        json object = json::object();
        object["days"] = month.days;
        object["counts"] = countsObject(month.counts);
        months[key] = std::move(object);
    }
    json file = json::object();
    file["schema"] = schema;
    // Absent moments are left out rather than written as null, which decode() would refuse.
    if (time.since) file["since"] = *time.since;
    if (time.shown) file["shown"] = *time.shown;
    file["days"] = std::move(days);
    file["months"] = std::move(months);
    return JSONText::writeJson(file);
}

// Reads one map of counts, with limit chosen by the caller: 1000000 for a day, 1000000000 for a
// month. One bad name, fraction, negative or too large value refuses the map, and with it the
// file.
std::optional<PetTime::Counts> readCounts(const json& value, std::int64_t limit) {
    if (!value.is_object() || value.size() > PetTime::maxNames) return std::nullopt;
    PetTime::Counts counts;
    for (const auto& [name, count] : value.get_ref<const json::object_t&>()) {
        if (!PetMemory::isName(name)) return std::nullopt;
        const auto number = JSONText::wholeNumber(count);
        if (!number || *number < 0 || *number > limit) return std::nullopt;
        counts.emplace(name, *number);
    }
    return counts;
}

} // namespace

std::optional<std::string> encode(const PetTime& time) {
    // Shrinking discards history, so it is done on a copy and the record in memory keeps its full
    // detail.
    PetTime copy = time;
    auto bytes = compactText(copy);
    // The text is rebuilt after each step because the size is known only once written. The loop
    // ends when the text fits, when it cannot be written, or when shrink() has nothing left to
    // remove.
    while (bytes && bytes->size() > maxBytes && copy.shrink())
        bytes = compactText(copy);
    return bytes;
}

std::optional<PetTime> decode(std::string_view bytes) {
    if (bytes.size() > maxBytes) return std::nullopt;
    const auto file = JSONText::parseJson(bytes);
    if (!file || !file->is_object()) return std::nullopt;
    const json* version = JSONText::member(*file, "schema");
    const auto versionValue = version ? JSONText::wholeNumber(*version) : std::nullopt;
    if (!versionValue || *versionValue != schema) return std::nullopt;

    PetTime time;
    // A missing "since" or "shown" is accepted and stays absent, but a present one that breaks its
    // rule refuses the file.
    if (const json* since = JSONText::member(*file, "since")) {
        if (!since->is_string() || !DayKeys::isDayKey(since->get_ref<const std::string&>()))
            return std::nullopt;
        time.since = since->get_ref<const std::string&>();
    }
    if (const json* shown = JSONText::member(*file, "shown")) {
        const auto moment = JSONText::wholeNumber(*shown);
        // This is the range seen() accepts, so a moment recorded there passes again on reading.
        if (!moment || *moment < 0 || static_cast<double>(*moment) >= PetTime::shownBefore)
            return std::nullopt;
        time.shown = *moment;
    }
    const json* days = JSONText::member(*file, "days");
    const json* months = JSONText::member(*file, "months");
    // Both maps must be present, even if empty. Their sizes are checked before any entry is
    // walked, and a file with too many days is refused, not folded.
    if (!days || !days->is_object() || days->size() > PetTime::maxDays) return std::nullopt;
    if (!months || !months->is_object() || months->size() > PetTime::maxMonths) return std::nullopt;
    for (const auto& [key, value] : days->get_ref<const json::object_t&>()) {
        if (!DayKeys::isDayKey(key)) return std::nullopt;
        auto counts = readCounts(value, PetTime::maxDayCount);
        if (!counts) return std::nullopt;
        time.days.emplace(key, std::move(*counts));
    }
    for (const auto& [key, value] : months->get_ref<const json::object_t&>()) {
        if (!DayKeys::isMonthKey(key) || !value.is_object()) return std::nullopt;
        const json* folded = JSONText::member(value, "days");
        const auto count = folded ? JSONText::wholeNumber(*folded) : std::nullopt;
        if (!count || *count < 0 || *count > PetTime::maxMonthDays) return std::nullopt;
        PetTime::Month month;
        month.days = *count;
        // A month without "counts" is valid and keeps an empty map, while its "days" number is
        // required.
        if (const json* counts = JSONText::member(value, "counts")) {
            auto read = readCounts(*counts, PetTime::maxMonthCount);
            if (!read) return std::nullopt;
            month.counts = std::move(*read);
        }
        time.months.emplace(key, std::move(month));
    }
    return time;
}


std::optional<PetTime> read(const std::filesystem::path& folder) {
    return AtomicFile::readDecoded(folder / fileName, maxBytes, decode);
}

FileLoad<PetTime> load(const std::filesystem::path& folder, double now, OnDamage damage) {
    return loadFile<PetTime>(folder / fileName, maxBytes, decode, now, damage);
}

bool write(const PetTime& time, const std::filesystem::path& folder) {
    const auto file = folder / fileName;
    // The record is encoded only after the existing file has passed as replaceable, so a refused
    // save does no shrinking work.
    return replaceable(file, maxBytes, decode) && AtomicFile::writeEncoded(file, encode(time));
}

} // namespace pelorix::TimeFile
