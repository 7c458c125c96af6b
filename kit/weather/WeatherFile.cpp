/*
 * Keeps one weather day as a JSON file in a given folder. write() passes the day through encode,
 * which cuts moments to whole seconds, and hands the text to AtomicFile; read() goes the other
 * way, with decode as the judge of the bytes. decode trusts nothing it finds: it puts the spells
 * through readSpells, the series through Temperatures::make and the place through
 * WeatherDay::placeName. Where a relay answer with a bad place only loses the place, a file with
 * one is refused whole.
 */
#include "weather/WeatherFile.h"

#include "platform/AtomicFile.h"
#include "platform/JSONText.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace pelorix::WeatherFile {

namespace {

using nlohmann::json;

// Whole seconds of a moment, cut toward zero; absent when it is not finite. A moment beyond 64 bits
// is held at the nearest end: the largest integer read back is 2^63 as a double, so a file of that
// moment writes back to itself.
std::optional<std::int64_t> wholeSeconds(double moment) {
    // Converting a double that is not finite to an integer would be undefined.
    if (!std::isfinite(moment)) return std::nullopt;
    const double whole = std::trunc(moment);
    // 2^63 is the first double above every signed 64-bit integer.
    if (whole >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // Strictly below, because -2^63 itself fits in 64 bits, whereas 2^63 above does not.
    if (whole < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}

std::optional<std::int64_t> integerMember(const json& object, std::string_view key) {
    const json* value = JSONText::member(object, key);
    return value ? JSONText::wholeNumber(*value) : std::nullopt;
}

// One item that is not a whole number refuses the list. An empty array gives an empty list, which
// Temperatures::make refuses later.
std::optional<std::vector<std::int64_t>> integerList(const json* value) {
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<std::int64_t> values;
    for (const json& item : *value) {
        const auto number = JSONText::wholeNumber(item);
        if (!number) return std::nullopt;
        values.push_back(*number);
    }
    return values;
}

// The spells in order, or absent at the first one that is refused.
std::optional<std::vector<WeatherDay::Spell>> readSpells(const json* value) {
    if (!value || !value->is_array() || value->empty() || value->size() > WeatherDay::maxSpells)
        return std::nullopt;
    std::vector<WeatherDay::Spell> spells;
    for (const json& item : *value) {
        if (!item.is_object()) return std::nullopt;
        const json* kindText = JSONText::member(item, "kind");
        if (!kindText || !kindText->is_string()) return std::nullopt;
        // get_ref throws on another type, hence the string test first.
        const auto kind = fromRaw<WeatherKind>(kindText->get_ref<const std::string&>());
        const auto level = integerMember(item, "level");
        const auto start = integerMember(item, "start");
        if (!kind || !level || !start) return std::nullopt;
        // The constructor clamps the level, so a level out of range is corrected, not refused.
        const WeatherDay::Spell spell(*kind, *level, static_cast<double>(*start));
        // The first spell may be of kind none; a later one may not, and it must start later than
        // the one before and differ from it in kind.
        if (!spells.empty()) {
            const WeatherDay::Spell& previous = spells.back();
            if (spell.start <= previous.start || spell.kind == previous.kind || spell.kind == WeatherKind::none)
                return std::nullopt;
        }
        spells.push_back(spell);
    }
    return spells;
}

} // namespace

std::optional<std::string> encode(const WeatherDay& day) {
    const auto asked = wholeSeconds(day.asked);
    if (!asked) return std::nullopt;
    json spells = json::array();
    for (const WeatherDay::Spell& spell : day.spells) {
        const auto start = wholeSeconds(spell.start);
        // One moment that is not finite makes the whole day unwritable; no partial text is
        // returned.
        if (!start) return std::nullopt;
        json item = json::object();
        item["kind"] = std::string(rawValue(spell.kind));
        item["level"] = spell.level;
        item["start"] = *start;
        spells.push_back(std::move(item));
    }
    json file = json::object();
    file["schema"] = schema;
    file["asked"] = *asked;
    file["spells"] = std::move(spells);
    // The three keys are written together, and decode looks at tempsAt first to tell whether there
    // is a series.
    if (day.temperatures) {
        const auto start = wholeSeconds(day.temperatures->start);
        if (!start) return std::nullopt;
        file["tempsAt"] = *start;
        file["temps"] = day.temperatures->tenths;
        file["feels"] = day.temperatures->feelsTenths;
    }
    if (day.place) file["place"] = *day.place;
    return JSONText::writeJson(file);
}

std::optional<WeatherDay> decode(std::string_view bytes) {
    if (bytes.size() > maxBytes) return std::nullopt;
    const auto file = JSONText::parseJson(bytes);
    if (!file || !file->is_object()) return std::nullopt;
    const auto version = integerMember(*file, "schema");
    // Schema 1 is read by the same rules as the current one.
    if (!version || (*version != 1 && *version != schema)) return std::nullopt;
    const auto asked = integerMember(*file, "asked");
    if (!asked) return std::nullopt;
    auto spells = readSpells(JSONText::member(*file, "spells"));
    if (!spells) return std::nullopt;

    std::optional<Temperatures> temperatures;
    // Without a whole-number tempsAt the two lists are ignored; with it, a bad or missing list
    // refuses the file.
    if (const auto tempsAt = integerMember(*file, "tempsAt")) {
        temperatures = Temperatures::make(static_cast<double>(*tempsAt), integerList(JSONText::member(*file, "temps")),
                                          integerList(JSONText::member(*file, "feels")));
        if (!temperatures) return std::nullopt;
    }

    std::optional<std::string> place;
    if (const json* text = JSONText::member(*file, "place")) {
        if (!text->is_string()) return std::nullopt;
        place = WeatherDay::placeName(text->get_ref<const std::string&>());
        if (!place) return std::nullopt;
    }

    // make() does not check the spells, so readSpells must have done so before.
    return WeatherDay::make(std::move(*spells), static_cast<double>(*asked), std::move(temperatures),
                            std::move(place));
}

std::optional<WeatherDay> read(const std::filesystem::path& folder) {
    // decode tests the size again itself, so the limit also holds when it is called directly.
    return AtomicFile::readDecoded(folder / fileName, maxBytes, decode);
}

bool write(const WeatherDay& day, const std::filesystem::path& folder) {
    return AtomicFile::writeEncoded(folder / fileName, encode(day));
}

} // namespace pelorix::WeatherFile
