/*
 * Turns the relay's typed answer fields into one checked day of weather and answers questions
 * about that day at a given moment. fromAnswer reads the spells first, where one inconsistency
 * refuses the whole day, then the temperatures and the place, where a fault drops only that part.
 * Temperature texts pass through tenthsOf into Temperatures::make, which sets the limits that the
 * hourly lookups work within. The lookups take the moment as an argument and change nothing, so
 * the caller decides which clock counts.
 */
#include "weather/WeatherDay.h"

#include "pairing/RelayCatalog.h"
#include "platform/Numeric.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <variant>

namespace pelorix {

namespace {

// Null means the field is missing or holds another type; callers treat both alike. The pointer
// reaches into the map, so it is good only while fields lives unchanged.
const std::string* answerText(const RelayMessage::Fields& fields, const std::string& name) {
    const auto found = fields.find(name);
    return found == fields.end() ? nullptr : std::get_if<std::string>(&found->second);
}

const std::int64_t* answerInteger(const RelayMessage::Fields& fields, const std::string& name) {
    const auto found = fields.find(name);
    return found == fields.end() ? nullptr : std::get_if<std::int64_t>(&found->second);
}

std::optional<WeatherKind> answerKind(const RelayMessage::Fields& fields, const std::string& name) {
    const std::string* text = answerText(fields, name);
    if (!text) return std::nullopt;
    return fromRaw<WeatherKind>(*text);
}

// One piece of a temperature list: an optional sign and at least one digit, nothing else.
std::optional<std::int64_t> readInteger(std::string_view piece) {
    // from_chars takes a minus but no plus: the plus is dropped here, and only one sign is allowed.
    const bool plus = !piece.empty() && piece.front() == '+';
    if (plus) piece.remove_prefix(1);
    const std::size_t digitsFrom = !plus && !piece.empty() && piece.front() == '-' ? 1 : 0;
    if (piece.size() <= digitsFrom) return std::nullopt;
    // After a dropped plus digitsFrom is 0, so the minus in "+-5" is tested as a digit and
    // refused.
    if (!std::all_of(piece.begin() + static_cast<std::ptrdiff_t>(digitsFrom), piece.end(), isDigit))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The characters are known to be digits by now, so an error here means a value beyond 64 bits.
    if (error != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

bool withinMagnitude(const std::vector<std::int64_t>& values) {
    // Compared without negating, so the most negative integer is refused rather than overflowing.
    return std::all_of(values.begin(), values.end(), [](std::int64_t v) {
        return v >= -Temperatures::maxMagnitude && v <= Temperatures::maxMagnitude;
    });
}

} // namespace

std::optional<Temperatures> Temperatures::make(double start, const std::optional<std::vector<std::int64_t>>& tenths,
                                               const std::optional<std::vector<std::int64_t>>& feelsTenths) {
    // The lists come in as optionals so that a failed tenthsOf can be passed straight in and
    // refuses the series here.
    if (!tenths || !feelsTenths) return std::nullopt;
    if (tenths->empty() || tenths->size() > maxHours || tenths->size() != feelsTenths->size()) return std::nullopt;
    if (!withinMagnitude(*tenths) || !withinMagnitude(*feelsTenths)) return std::nullopt;
    return Temperatures{start, *tenths, *feelsTenths};
}

std::optional<std::vector<std::int64_t>> Temperatures::tenthsOf(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::vector<std::int64_t> values;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma the count is npos and substr takes the whole rest. For "12," the second
        // round sees an empty piece, so a trailing comma refuses the text.
        const auto value = readInteger(text.substr(0, comma));
        if (!value) return std::nullopt;
        values.push_back(*value);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return values;
}

std::optional<Temperatures::Reading> Temperatures::reading(double at) const {
    const double elapsed = at - start;
    // Written as a negated comparison so that a NaN moment is refused too.
    if (!(elapsed >= 0) || tenths.empty() || feelsTenths.size() != tenths.size()) return std::nullopt;
    const double index = std::floor(elapsed / hour);
    // Compared as a double before the cast, since converting an infinite or huge index to size_t
    // would be undefined.
    if (!(index < static_cast<double>(tenths.size()))) return std::nullopt;
    const auto i = static_cast<std::size_t>(index);
    // With 25 values and i = 3, last is 24, so high and low cover the 22 values left; the range
    // shrinks near the end of the series instead of running past it.
    const std::size_t last = std::min(tenths.size() - 1, i + 24);
    const auto [low, high] = std::minmax_element(tenths.begin() + static_cast<std::ptrdiff_t>(i),
                                                 tenths.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    return Reading{static_cast<double>(tenths[i]) / 10, static_cast<double>(feelsTenths[i]) / 10,
                   static_cast<double>(*high) / 10, static_cast<double>(*low) / 10};
}

std::optional<double> Temperatures::nextHour(double after) const {
    const double elapsed = after - start;
    if (std::isnan(elapsed)) return std::nullopt;
    // A moment exactly on a boundary gets the following one: with start 0, both 3600 and 5000 give
    // next = 2, the moment 7200.
    const double next = elapsed < 0 ? 0 : std::floor(elapsed / hour) + 1;
    if (!(next < static_cast<double>(tenths.size()))) return std::nullopt;
    return start + next * hour;
}

WeatherDay::Spell::Spell(WeatherKind ofKind, std::int64_t atLevel, double from)
    : kind(ofKind), level(ofKind == WeatherKind::none ? 0 : std::clamp<std::int64_t>(atLevel, 0, weatherMaxLevel)),
      start(from) {}

std::optional<WeatherDay> WeatherDay::fromAnswer(const RelayMessage::Fields& fields, double asked) {
    if (fields.empty()) return std::nullopt;
    const auto kind = answerKind(fields, "kind");
    const std::int64_t* level = answerInteger(fields, "level");
    if (!kind || !level) return std::nullopt;
    // Refused here because the Spell constructor would quietly turn this level into 0. For the
    // other kinds a level out of range is clamped there, not refused.
    if (*kind == WeatherKind::none && *level != 0) return std::nullopt;

    std::vector<Spell> spells{Spell(*kind, *level, asked)};
    std::int64_t previousAt = 0;
    bool emptySlot = false;
    for (const std::string slot : {"next", "later"}) {
        const auto slotKind = answerKind(fields, slot + "Kind");
        const std::int64_t* slotLevel = answerInteger(fields, slot + "Level");
        const std::int64_t* at = answerInteger(fields, slot + "At");
        // An unused slot must still carry its three fields: kind none, level 0 and time 0.
        if (!slotKind || !slotLevel || !at) return std::nullopt;
        if (*at == 0) {
            if (*slotKind != WeatherKind::none || *slotLevel != 0) return std::nullopt;
            // Once "next" is unused, a filled "later" refuses the day, so the changes leave no
            // gap.
            emptySlot = true;
            continue;
        }
        // A change may begin before the ask (the relay's hour had already turned), so it is
        // ordered against the previous change, not against the first spell.
        if (emptySlot || *slotKind == WeatherKind::none || *at <= previousAt || *slotKind == spells.back().kind)
            return std::nullopt;
        spells.emplace_back(*slotKind, *slotLevel, static_cast<double>(*at));
        previousAt = *at;
    }

    std::optional<Temperatures> temperatures;
    const std::int64_t* tempsAt = answerInteger(fields, "tempsAt");
    const std::string* temps = answerText(fields, "temps");
    const std::string* feels = answerText(fields, "feels");
    if (tempsAt && *tempsAt > 0 && temps && feels)
        temperatures = Temperatures::make(static_cast<double>(*tempsAt), Temperatures::tenthsOf(*temps),
                                          Temperatures::tenthsOf(*feels));

    std::optional<std::string> place;
    if (const std::string* text = answerText(fields, "place")) place = placeName(*text);

    return WeatherDay{std::move(spells), asked, std::move(temperatures), std::move(place)};
}

WeatherDay WeatherDay::make(std::vector<Spell> spells, double asked, std::optional<Temperatures> temperatures,
                            std::optional<std::string> place) {
    std::optional<std::string> kept;
    if (place) kept = placeName(*place);
    return WeatherDay{std::move(spells), asked, std::move(temperatures), std::move(kept)};
}

std::optional<std::string> WeatherDay::placeName(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // The accepted form lives in the catalogue. If it has no placeName entry, or one that is not a
    // pattern, every text is refused.
    const auto& types = RelayCatalog::types();
    const auto found = types.find("placeName");
    if (found == types.end()) return std::nullopt;
    const auto* pattern = std::get_if<RelayCatalog::PatternKind>(&found->second);
    if (!pattern || !RelayCatalog::matchesWhole(pattern->expression, text)) return std::nullopt;
    return std::string(text);
}

WeatherDay::Spell WeatherDay::spell(double at) const {
    // Only a day made by hand can lack spells; it then tells no weather rather than failing.
    if (spells.empty()) return Spell(WeatherKind::none, 0, asked);
    const Spell* current = &spells.front();
    // Runs through to the end, since a change may start before the first spell: with starts 1000
    // and 990, the moment 995 gives the second spell.
    for (const Spell& candidate : spells)
        if (candidate.start <= at) current = &candidate;
    return *current;
}

std::vector<WeatherDay::Spell> WeatherDay::ahead(double of) const {
    std::vector<Spell> coming;
    for (const Spell& candidate : spells)
        if (candidate.start > of) coming.push_back(candidate);
    return coming;
}

bool WeatherDay::covers(double at) const {
    // The end is exclusive: a day asked at 100000 counts from 99940 up to, but not including,
    // 186400.
    return at >= asked - early && at < asked + length;
}

std::optional<Temperatures::Reading> WeatherDay::reading(double at) const {
    if (!temperatures) return std::nullopt;
    return temperatures->reading(at);
}

} // namespace pelorix
