/*
 * Builds the table of report fields from short value lists and keeps the unreported counts within
 * it. The lists and settings feed fields, byName indexes that table, and field, max and choice
 * answer from the index. UsageCounts puts its named counts through add, which asks max for the cap
 * and drops a name that is not a count field. reported takes a snapshot for sending, and subtract
 * later removes just that snapshot, so counts added in between survive.
 */
#include "usage/UsageCatalog.h"

#include "usage/UsageReport.h"

#include "platform/NumberText.h"

#include <algorithm>

namespace pelorix {

namespace UsageCatalog {

// A local static is built on first use, so the tables can call one another without depending on
// the order in which files are initialised.
const std::vector<std::string>& boolValues() {
    static const std::vector<std::string> values{"0", "1"};
    return values;
}

const std::vector<std::string>& hours() {
    static const std::vector<std::string> values = [] {
        std::vector<std::string> made;
        for (int hour = 0; hour < 24; ++hour) made.push_back(NumberText::integerText(hour));
        made.emplace_back("none");
        return made;
    }();
    return values;
}

// Entries are lowercase because UsageCounts::gesture lowers a name before looking it up as "g_"
// plus the entry. A new entry adds a field to the report.
const std::vector<std::string>& gestures() {
    static const std::vector<std::string> values{"pet",      "treat", "kick", "scratch", "tickle", "slap", "poke",
                                                 "tailpull", "drag",  "drop", "throw",   "stare",  "tease"};
    return values;
}

const std::vector<std::string>& needs() {
    static const std::vector<std::string> values{"fridge", "bed", "bench", "tv", "bath", "toilet"};
    return values;
}

const std::vector<std::string>& games() {
    static const std::vector<std::string> values{"fetch", "copycat", "hide"};
    return values;
}

// Each row gives two fields, the setting itself and its "c_" change count. A list holding "other"
// takes in unknown values through choice; without it they are rejected.
const std::vector<Setting>& settings() {
    static const std::vector<Setting> rows = [] {
        const auto& b = boolValues();
        return std::vector<Setting>{
            {"sound", b},
            {"vol", {"0", "1", "2", "3", "4"}},
            {"size", {"small", "normal", "large"}},
            {"pace", {"normal", "fast"}},
            {"accent", {"amber", "coral", "rose", "violet", "ocean", "mint", "slate"}},
            {"wander", b},
            {"idle", b},
            {"full", b},
            {"wfx", b},
            {"notif", b},
            {"login", b},
            {"bed", b},
            {"bedh", hours()},
            {"quiet", b},
            {"quieth", hours()},
            {"seasons", {"automatic", "north", "south", "off"}},
            {"multi", b},
            {"away", b},
            {"mutefx", b},
            {"tpause", b},
            {"autoacc", b},
            {"char",
             {"fox", "dragon_hatchling", "dragon_young", "dragon_adult", "dragon_elder", "sheep", "deer", "other"}},
            {"o_head", {"none", "crown", "bow", "other"}},
            {"o_top", {"none", "bell_collar", "other"}},
            {"o_bottom", {"none", "other"}},
            {"o_feet", {"none", "other"}},
            {"o_acc", {"none", "glasses", "other"}},
        };
    }();
    return rows;
}

// The order here is the report order: 7 context fields, 27 settings, 27 change counts, then 25
// uses, 86 in all.
const std::vector<Field>& fields() {
    static const std::vector<Field> table = [] {
        const auto& b = boolValues();
        std::vector<Field> made{
            {"ver", Group::context, Version{}},
            {"chan", Group::context, Choice{{"direct", "store"}}},
            {"os", Group::context, Choice{{"15", "26", "27", "28", "other"}}},
            {"lang", Group::context, Choice{{"en", "tr", "ja", "de", "es", "other"}}},
            {"paired", Group::context, Choice{b}},
            {"age", Group::context, Choice{{"0", "1_6", "7_29", "30_89", "90p"}}},
            {"inst", Group::context, Choice{b}},
        };
        for (const auto& row : settings()) made.push_back({row.name, Group::setting, Choice{row.values}});
        // A second pass keeps the change counts together after the settings: "sound" gives
        // "c_sound", capped at 999.
        for (const auto& row : settings()) made.push_back({"c_" + row.name, Group::change, Count{999}});
        made.push_back({"mins", Group::use, Count{99999}});
        for (const auto& g : gestures()) made.push_back({"g_" + g, Group::use, Count{99999}});
        for (const auto& n : needs()) made.push_back({"n_" + n, Group::use, Count{9999}});
        for (const auto& p : games()) made.push_back({"p_" + p, Group::use, Count{9999}});
        made.push_back({"scenes", Group::use, Count{9999}});
        made.push_back({"menu", Group::use, Count{9999}});
        return made;
    }();
    return table;
}

// The keys are views into the names held by fields(), and the values point at its elements. Both
// stay valid because that vector is complete and constant before the map is built.
const std::unordered_map<std::string_view, const Field*>& byName() {
    static const std::unordered_map<std::string_view, const Field*> map = [] {
        std::unordered_map<std::string_view, const Field*> made;
        for (const auto& f : fields()) made.emplace(f.name, &f);
        return made;
    }();
    return map;
}

const Field* field(std::string_view name) {
    const auto& map = byName();
    const auto found = map.find(name);
    return found == map.end() ? nullptr : found->second;
}

std::optional<std::int64_t> max(std::string_view name) {
    const Field* f = field(name);
    if (!f) return std::nullopt;
    if (const auto* count = std::get_if<Count>(&f->kind)) return count->max;
    return std::nullopt;
}

// For "lang", "fr" becomes "other"; for "pace", "slow" gives nothing, since that list has no
// "other".
std::optional<std::string> choice(std::string_view name, std::string_view value) {
    const Field* f = field(name);
    if (!f) return std::nullopt;
    const auto* c = std::get_if<Choice>(&f->kind);
    if (!c) return std::nullopt;
    if (std::find(c->values.begin(), c->values.end(), value) != c->values.end()) return std::string(value);
    if (std::find(c->values.begin(), c->values.end(), "other") != c->values.end()) return std::string("other");
    return std::nullopt;
}

bool isVersion(std::string_view text) {
    // One to three digits, then one or two groups of a full stop and one to three digits.
    std::size_t at = 0;
    int groups = 0;
    while (true) {
        std::size_t digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
            ++digits;
        }
        // No digits here means empty text or a full stop that is doubled, leading or trailing, so
        // "1.2." fails.
        if (digits < 1 || digits > 3) return false;
        ++groups;
        if (at == text.size()) break;
        if (text[at] != '.') return false;
        ++at;
    }
    return groups >= 2 && groups <= 3;
}

} // namespace UsageCatalog

// Counts ------------------------------------------------------------------------------------------

void UsageCounts::add(std::string_view name, std::int64_t amount) {
    // Minutes are derived from seconds in reported, so they cannot be added as a count.
    if (amount <= 0 || name == "mins") return;
    const auto cap = UsageCatalog::max(name);
    if (!cap) return;
    // The entry is created only once the name and amount have passed, so no zero is stored and
    // isEmpty can rely on an empty map. At 998 of 999, adding 5 gives 999.
    auto& count = values[std::string(name)];
    // The cap is far below the largest integer: compare before adding so nothing overflows.
    count = amount >= *cap - count ? *cap : count + amount;
}

void UsageCounts::gesture(std::string_view name) {
    std::string lower(name);
    // Lowers ASCII letters only, whatever the locale: "TailPull" counts as "g_tailpull".
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    add("g_" + lower, 1);
}

void UsageCounts::need(std::string_view name) {
    add("n_" + std::string(name), 1);
}

void UsageCounts::game(std::string_view name) {
    add("p_" + std::string(name), 1);
}

void UsageCounts::onScreen(std::int64_t more) {
    if (more <= 0) return;
    // Compares with the room left under 5999999 seconds, so the sum cannot overflow.
    seconds = more >= UsageCatalog::maxSeconds - seconds ? UsageCatalog::maxSeconds : seconds + more;
}

std::map<std::string, std::int64_t> UsageCounts::reported() const {
    std::map<std::string, std::int64_t> out = values;
    // 125 seconds report as 2 minutes and less than a minute as no field. The limit matters only
    // if seconds was set directly, as onScreen already keeps within it.
    if (seconds >= 60) out["mins"] = std::min<std::int64_t>(seconds / 60, 99999);
    return out;
}

// Expects the map that reported gave. If 125 seconds went out as 2 minutes and 30 more were added
// meanwhile, 35 remain.
void UsageCounts::subtract(const std::map<std::string, std::int64_t>& sent) {
    for (const auto& [name, amount] : sent) {
        if (amount <= 0) continue;
        if (name == "mins") {
            // Comparing in minutes first keeps the multiplication from overflowing and the seconds
            // from going below zero.
            seconds = amount > seconds / 60 ? 0 : seconds - amount * 60;
            continue;
        }
        const auto found = values.find(name);
        if (found == values.end()) continue;
        // A count used up is erased rather than left at zero, so isEmpty can become true again.
        if (amount >= found->second) values.erase(found);
        else found->second -= amount;
    }
}

// Both profiles are read with the same wardrobe, so a difference comes from the profiles. A
// setting that differs counts once per call.
void UsageCounts::changes(const Profile& from, const Profile& to, const UsageWardrobe& wardrobe) {
    const auto before = UsageReport::settings(from, wardrobe);
    const auto after = UsageReport::settings(to, wardrobe);
    for (const auto& [name, value] : after) {
        const auto old = before.find(name);
        // A setting missing from the earlier profile counts as changed; one missing from the later
        // profile is not looked at.
        if (old == before.end() || old->second != value) add("c_" + name, 1);
    }
}

} // namespace pelorix
