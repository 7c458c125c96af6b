/*
 * Turns care events into points, points into care days, and care days into the stage a growing
 * character has reached. add is where points are credited: note and discover check their own
 * bookkeeping, then pass their events to it. Care is stored under the id that choice gives, so the
 * stages of one line share a single record, and the queries look it up the same way. When add
 * crosses into a new stage it leaves a mark in shown, which owesShow reads and showed clears. Call
 * start before the first note, or that note only sets the baseline.
 */
#include "petlife/Growth.h"

#include "petlife/Calendar.h"

#include <algorithm>
#include <cmath>

namespace pelorix {

int Care::points(CareSource) {
    return 1;
}

int Care::cap(CareSource source) {
    switch (source) {
    case CareSource::affection:
        return 5;
    case CareSource::play:
        return 3;
    case CareSource::needs:
        return 3;
    case CareSource::discovery:
        return 2;
    case CareSource::together:
        return 2;
    }
    // Reached only by a value outside the enum; a cap of 0 makes add credit nothing for it.
    return 0;
}

bool Care::isDiscovery(std::string_view id) {
    return std::find(discoveries.begin(), discoveries.end(), id) != discoveries.end();
}

// Compares whole stage ids, so neither "dragon_hatchling" nor the line id "dragon" counts as
// flying.
bool Flight::flies(std::string_view character) {
    return std::find(flyers.begin(), flyers.end(), character) != flyers.end();
}

std::vector<SoloGame> soloGames(std::string_view character) {
    std::vector<SoloGame> games;
    for (const SoloGame game : allCases<SoloGame>())
        if (game != SoloGame::bug || Flight::flies(character)) games.push_back(game);
    return games;
}

const std::vector<GrowthLine>& Growth::lines() {
    // Built once and never changed, so the pointers that line and lineWithId return stay valid.
    // stages and days run in parallel: 4.5 days is 45 points, which at 10 points a day takes at
    // least five days.
    static const std::vector<GrowthLine> all{
        {"dragon",
         {"dragon_hatchling", "dragon_young", "dragon_adult", "dragon_elder"},
         {0, 4.5, 25.5, 55.5}}};
    return all;
}

const GrowthLine* Growth::line(std::string_view id) {
    for (const GrowthLine& candidate : lines())
        if (std::find(candidate.stages.begin(), candidate.stages.end(), id) != candidate.stages.end())
            return &candidate;
    for (const GrowthLine& candidate : lines())
        if (candidate.id == id) return &candidate;
    return nullptr;
}

std::string Growth::choice(std::string_view id) {
    for (const GrowthLine& candidate : lines())
        if (std::find(candidate.stages.begin(), candidate.stages.end(), id) != candidate.stages.end())
            return candidate.id;
    return std::string(id);
}

std::vector<std::string> Growth::choices(const std::vector<std::string>& ids) {
    std::vector<std::string> result;
    for (const std::string& id : ids) {
        std::string chosen = choice(id);
        // Stages of one line collapse into one entry at the place of the first: "dragon_young"
        // followed by "dragon_adult" gives a single "dragon".
        if (std::find(result.begin(), result.end(), chosen) == result.end())
            result.push_back(std::move(chosen));
    }
    return result;
}

bool Growth::isKey(std::string_view key) {
    if (key.empty() || key.size() > 40) return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

std::int64_t Growth::kindTouches(const std::map<std::string, double>& numbers) {
    std::int64_t sum = 0;
    for (const char* name : {"count.pets", "count.treats"}) {
        const auto found = numbers.find(name);
        if (found == numbers.end()) continue;
        const double value = found->second;
        // Skips NaN, infinite and negative counts, and limits the rest before the cast, since
        // converting a double too large for the integer is undefined. Fractions are cut off: 2.9
        // counts as 2.
        if (std::isfinite(value) && value > 0) sum += static_cast<std::int64_t>(std::min(value, 1e9));
    }
    return sum;
}

namespace {

const GrowthLine* lineWithId(std::string_view key) {
    for (const GrowthLine& candidate : Growth::lines())
        if (candidate.id == key) return &candidate;
    return nullptr;
}

int reachedAt(const GrowthLine& line, std::int64_t care) {
    const double days = static_cast<double>(care) / Growth::carePerDay;
    int reached = 0;
    for (std::size_t i = 0; i < line.days.size() && i < line.stages.size(); ++i)
        if (line.days[i] <= days) reached = static_cast<int>(i);
    return reached;
}

} // namespace

int Growth::reached(const GrowthLine& line) const {
    const auto entry = progress.find(line.id);
    return reachedAt(line, entry == progress.end() ? 0 : entry->second.care);
}

std::vector<std::string> Growth::unlocked(const GrowthLine& line) const {
    if (line.stages.empty()) return {};
    const auto last = static_cast<std::size_t>(reached(line));
    return {line.stages.begin(), line.stages.begin() + static_cast<std::ptrdiff_t>(last + 1)};
}

// A stage not yet reached falls back to the newest open one. With 300 points (30 days)
// "dragon_elder" and the line id "dragon" both give "dragon_adult", while the earlier
// "dragon_hatchling" stays as asked.
std::string Growth::resolve(std::string_view id) const {
    const GrowthLine* own = line(id);
    if (!own) return std::string(id);
    const auto open = unlocked(*own);
    if (open.empty()) return std::string(id);
    if (std::find(open.begin(), open.end(), id) != open.end()) return std::string(id);
    return open.back();
}

Growth::Today Growth::today(std::string_view id, std::string_view day) const {
    const auto entry = progress.find(choice(id));
    // The record keeps its old day until add credits points again, so counts from another day must
    // read as empty here.
    if (entry == progress.end() || entry->second.day != day) return {};
    return Today{entry->second.by, entry->second.today};
}

double Growth::caredDays(std::string_view id) const {
    const auto entry = progress.find(choice(id));
    return entry == progress.end() ? 0 : static_cast<double>(entry->second.care) / carePerDay;
}

bool Growth::owesShow(std::string_view id) const {
    const GrowthLine* own = nullptr;
    for (const GrowthLine& candidate : lines())
        if (std::find(candidate.stages.begin(), candidate.stages.end(), id) != candidate.stages.end())
            own = &candidate;
    if (!own) return false;
    const int r = reached(*own);
    // Only the stage reached right now can owe a show; an earlier stage of the line does not, even
    // while a mark is pending.
    if (own->stages[static_cast<std::size_t>(r)] != id) return false;
    const auto pending = shown.find(own->id);
    return pending != shown.end() && pending->second < r;
}

std::optional<std::string> Growth::add(CareSource source, std::int64_t count, std::string_view showing,
                                       std::string_view day) {
    const std::string key = choice(showing);
    if (count < 1 || !isKey(key) || !DayKeys::isDayKey(day)) return std::nullopt;
    const auto existing = progress.find(key);
    // A full map refuses new keys, but keys already in it go on gathering care.
    if (existing == progress.end() && progress.size() >= maxKeys) return std::nullopt;

    // Works on a copy that is stored only after points are found to be due, so a refused call
    // leaves the record as it was, its old day included.
    Progress entry = existing == progress.end() ? Progress{} : existing->second;
    if (entry.day != day) {
        entry.today = 0;
        entry.by.clear();
    }
    const std::int64_t events = std::min<std::int64_t>(count, 10) * Care::points(source);
    const auto already = entry.by.find(source);
    const std::int64_t bySource = already == entry.by.end() ? 0 : already->second;
    // The smallest of three limits wins: the events, what the source has left today and what the
    // day has left. With 4 affection events, 3 affection points already credited and 9 points in
    // total today, that is min(4, 5 - 3, 10 - 9) = 1. The source caps add up to 15, so the day
    // limit can bind before they do.
    const std::int64_t amount = std::min({events, static_cast<std::int64_t>(Care::cap(source)) - bySource,
                                          static_cast<std::int64_t>(Care::dayFull) - entry.today});
    if (amount < 1) return std::nullopt;

    const GrowthLine* grows = lineWithId(key);
    // Must be taken before the record is stored, because reached reads progress; the matching read
    // after the store shows whether a stage was crossed.
    const int before = grows ? reached(*grows) : 0;

    entry.care = std::min(entry.care + amount, maxCare);
    entry.day = std::string(day);
    entry.today += static_cast<int>(amount);
    entry.by[source] = static_cast<int>(bySource + amount);
    progress[key] = std::move(entry);

    // Characters without a growth line still gather care, but have no stage to report.
    if (!grows) return std::nullopt;
    const int after = reached(*grows);
    if (after <= before) return std::nullopt;
    shown.try_emplace(grows->id, before); // an older pending show keeps the oldest stage not yet shown past
    return grows->stages[static_cast<std::size_t>(after)];
}

std::optional<std::string> Growth::note(std::int64_t kindTouches, std::string_view showing,
                                        std::string_view day) {
    const std::int64_t sum = std::max<std::int64_t>(kindTouches, 0);
    std::optional<std::string> stage;
    // Credits only the rise since the last call: from 12 to 15 touches passes 3 events to add.
    // Without a baseline nothing is credited.
    if (seen && *seen < sum) stage = add(CareSource::affection, sum - *seen, showing, day);
    // Moves even when add credits nothing, so touches beyond the day's caps are not made up later,
    // and also moves down when the sum has shrunk, so that later touches count again.
    seen = sum;
    return stage;
}

std::optional<std::string> Growth::discover(std::string_view id, std::string_view showing,
                                            std::string_view day) {
    if (!Care::isDiscovery(id) || found.count(std::string(id)) > 0 || found.size() >= maxFound)
        return std::nullopt;
    // Recorded before add and whatever it returns: a discovery made on a full day is used up
    // without a point.
    found.insert(std::string(id));
    return add(CareSource::discovery, 1, showing, day);
}

void Growth::start(std::int64_t kindTouches) {
    // Sets the baseline once, so touches from before it earn nothing: after start(20), note(22)
    // credits 2 events. An existing baseline is kept, or touches not yet credited would be lost.
    if (!seen) seen = std::max<std::int64_t>(kindTouches, 0);
}

void Growth::showed(std::string_view id) {
    // One show of a stage settles the whole line, however many stages were passed since the mark
    // was set.
    for (const GrowthLine& candidate : lines())
        if (std::find(candidate.stages.begin(), candidate.stages.end(), id) != candidate.stages.end())
            shown.erase(candidate.id);
}

} // namespace pelorix
