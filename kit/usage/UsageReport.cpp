/*
 * Turns a profile, the wardrobe, the app's context and the counts into one line of name=value
 * pairs. settings() maps the profile to short values and replaces those the catalogue does not
 * list; text() adds context and counts, then walks the catalogue's fields to fix order and
 * content. Nothing is stored between calls.
 */
#include "usage/UsageReport.h"

#include "platform/NumberText.h"
#include "storage/Profile.h"

#include <cmath>

namespace pelorix::UsageReport {

namespace {

std::string flag(bool on) {
    return on ? "1" : "0";
}

// The first id of the outfit that the wardrobe holds as an item of the slot; "none" without one.
std::string worn(const std::vector<std::string>& outfit, const UsageWardrobe& wardrobe, std::string_view slot) {
    // The outfit's order decides: with two ids of the same slot the earlier one is reported. An id
    // the wardrobe lacks is passed over.
    for (const auto& id : outfit)
        for (const auto& item : wardrobe)
            if (item.id == id && item.slot == slot) return id;
    return "none";
}

std::string ageBucket(const std::optional<std::int64_t>& days) {
    // An unknown age and a negative one share the bucket of the first day; 6 days give "1_6" and 7
    // give "7_29".
    if (!days || *days < 1) return "0";
    if (*days <= 6) return "1_6";
    if (*days <= 29) return "7_29";
    if (*days <= 89) return "30_89";
    return "90p";
}

} // namespace

int volumeStep(double volume) {
    if (!std::isfinite(volume) || volume <= 0) return 0;
    // Rounding up keeps a quiet but audible volume apart from silence: 0.01 gives step 1 and 0.3
    // gives 1.2, so step 2. Volumes above 1 count as 1, while NaN and infinity were already turned
    // into 0.
    const double step = std::ceil(std::min(volume, 1.0) * 4);
    return static_cast<int>(std::min(step, 4.0));
}

std::string firstHour(const HourSet& hours) {
    const auto runs = hours.ranges();
    if (runs.empty()) return "none";
    return NumberText::integerText(runs.front().start);
}

std::map<std::string, std::string> settings(const Profile& p, const UsageWardrobe& wardrobe) {
    std::map<std::string, std::string> raw{
        {"sound", flag(p.sound)},
        {"vol", NumberText::integerText(volumeStep(p.volume))},
        {"size", std::string(rawValue(p.size))},
        {"pace", std::string(rawValue(p.walkPace))},
        {"accent", std::string(rawValue(p.accent))},
        {"wander", flag(p.wander)},
        {"idle", flag(p.sleepWhenIdle)},
        {"full", flag(p.overFullScreen)},
        {"wfx", flag(p.weatherEffects)},
        {"notif", flag(p.notifications)},
        {"login", flag(p.launchAtLogin)},
        {"bed", flag(p.bedtimeOn)},
        {"bedh", firstHour(p.bedtimeHours)},
        {"quiet", flag(p.quietOn)},
        {"quieth", firstHour(p.quietHours)},
        {"seasons", std::string(rawValue(p.seasons))},
        {"multi", flag(p.multiplayer)},
        {"away", flag(p.appearAway)},
        {"mutefx", flag(p.muteEffects)},
        {"tpause", flag(p.togetherPaused)},
        {"autoacc", flag(p.autoAccept)},
        {"char", p.character},
        {"o_head", worn(p.outfit, wardrobe, "head")},
        {"o_top", worn(p.outfit, wardrobe, "top")},
        {"o_bottom", worn(p.outfit, wardrobe, "bottom")},
        {"o_feet", worn(p.outfit, wardrobe, "feet")},
        {"o_acc", worn(p.outfit, wardrobe, "accessory")},
    };
    // A value outside its row becomes "other", also for rows whose list has no "other".
    for (const auto& row : UsageCatalog::settings()) {
        // A reference, so that "other" lands in the map itself.
        auto& value = raw[row.name];
        if (std::find(row.values.begin(), row.values.end(), value) == row.values.end()) value = "other";
    }
    return raw;
}

std::optional<std::string> text(const Profile& profile, const UsageWardrobe& wardrobe, const UsageContext& context,
                                bool install, const UsageCounts& counts) {
    // An unlisted version stops the whole report, unlike the other context values, which fall back
    // to "other".
    if (!UsageCatalog::isVersion(context.version)) return std::nullopt;
    std::map<std::string, std::string> values = settings(profile, wardrobe);
    values["ver"] = context.version;
    values["chan"] = std::string(rawValue(context.channel));
    values["os"] = UsageCatalog::choice("os", NumberText::integerText(context.osMajor)).value_or("other");
    values["lang"] = UsageCatalog::choice("lang", context.language).value_or("other");
    values["paired"] = flag(context.paired);
    values["age"] = ageBucket(context.ageDays);
    values["inst"] = flag(install);
    // Counts of zero are left out, so a missing name in the report means nothing was counted.
    for (const auto& [name, count] : counts.reported())
        if (count >= 1) values[name] = NumberText::integerText(count);

    std::string out;
    // The map is sorted by name, so the order must come from the catalogue. A value without a
    // field here is dropped silently: a new setting needs its catalogue entry as well.
    for (const auto& field : UsageCatalog::fields()) {
        const auto value = values.find(field.name);
        if (value == values.end()) continue;
        if (!out.empty()) out += ',';
        out += field.name;
        out += '=';
        out += value->second;
    }
    // An oversized report is given up whole, because cutting it could leave half a pair.
    if (out.size() > UsageCatalog::maxReportBytes) return std::nullopt;
    return out;
}

} // namespace pelorix::UsageReport
