/*
 * Turns a JSON object into the settings value and back, and bounds that value on request. Reading
 * starts from the defaults, and a small reader for one kind of value replaces a field when its
 * member has a fitting type, so a bad member costs just its own setting. Ranges, name lengths and
 * ids pass through reading unchecked; sanitized() bounds them on a copy, so it has to run between
 * reading and use. The two directions are tied together by their key texts alone.
 */
#include "storage/Profile.h"

#include "platform/JSONText.h"
#include "platform/SafeText.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace pelorix {

using nlohmann::json;

// Compares with ASCII ranges instead of locale-dependent letter tests, so a byte of a multi-byte
// UTF-8 letter is refused. The empty test has to come first because front() needs at least one
// character. "fox_2" passes; "Fox", "2fox" and "_fox" fail.
bool Identifier::isValid(std::string_view id) {
    if (id.empty() || id.size() > 32) return false;
    if (id.front() < 'a' || id.front() > 'z') return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

namespace {

// A member that is null counts as missing.
constexpr auto* member = &JSONText::optionalMember;

// Assigns only when the member is there and is a string; otherwise the field keeps what the caller
// put in it, which in fromJson is the default.
void readText(const json& object, const char* key, std::string& field) {
    if (const auto* value = member(object, key); value && value->is_string())
        field = value->get<std::string>();
}

// Takes JSON true and false alone: 0, 1 or "true" leave the field as it was.
void readFlag(const json& object, const char* key, bool& field) {
    if (const auto* value = member(object, key); value && value->is_boolean()) field = value->get<bool>();
}

// Whole numbers count too, so a volume written as 1 reads as 1.0. The range is not looked at here.
void readNumber(const json& object, const char* key, double& field) {
    if (const auto* value = member(object, key); value && value->is_number()) field = value->get<double>();
}

// The text must be one of the names registered for E with PELORIX_RAW_NAMES. An unknown one, such
// as "teal" for the accent, leaves the field alone.
template <class E> void readRaw(const json& object, const char* key, E& field) {
    const auto* value = member(object, key);
    if (!value || !value->is_string()) return;
    if (const auto found = fromRaw<E>(value->get_ref<const std::string&>())) field = *found;
}

void readTexts(const json& object, const char* key, std::vector<std::string>& field) {
    const auto* value = member(object, key);
    if (!value || !value->is_array()) return;
    // Gathered apart from the field so that one element of another type leaves the whole list
    // unchanged instead of half filled: ["hat", 3] changes nothing, while [] empties the field.
    std::vector<std::string> texts;
    for (const auto& element : *value) {
        if (!element.is_string()) return;
        texts.push_back(element.get<std::string>());
    }
    field = std::move(texts);
}

void readHours(const json& object, const char* key, HourSet& field) {
    const auto* value = member(object, key);
    if (!value) return;
    if (const auto hours = HourSet::fromJson(*value)) field = *hours;
}

// The limit is applied before the outer blanks are trimmed, so trimming can leave a name shorter
// than the limit. A text of nothing but blanks and tabs becomes empty.
std::string cleanName(const std::string& text, int limit) {
    std::string cleaned = SafeText::clean(text, limit);
    const auto first = cleaned.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = cleaned.find_last_not_of(" \t");
    // For "  Ann " first is 2 and last is 4, so 3 characters are kept.
    return cleaned.substr(first, last - first + 1);
}

// Keeps the first occurrence of an id and the order of the list. Refused and repeated ids don't
// use up the limit: "hat", "hat", "Bad", "scarf" gives "hat", "scarf".
std::vector<std::string> cleanIds(const std::vector<std::string>& ids, std::size_t limit) {
    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (const auto& id : ids) {
        if (kept.size() == limit) break;
        if (Identifier::isValid(id) && seen.insert(id).second) kept.push_back(id);
    }
    return kept;
}

} // namespace

std::optional<Profile> Profile::fromJson(const json& value) {
    if (!value.is_object()) return std::nullopt;
    Profile p;
    readText(value, "nickname", p.nickname);
    readText(value, "petName", p.petName);
    readText(value, "character", p.character);
    readRaw(value, "accent", p.accent);
    readTexts(value, "outfit", p.outfit);
    readTexts(value, "giftsOpened", p.giftsOpened);
    readRaw(value, "size", p.size);
    readFlag(value, "sound", p.sound);
    readNumber(value, "volume", p.volume);
    readFlag(value, "wander", p.wander);
    readRaw(value, "walkPace", p.walkPace);
    readFlag(value, "sleepWhenIdle", p.sleepWhenIdle);
    readFlag(value, "overFullScreen", p.overFullScreen);
    readFlag(value, "weatherEffects", p.weatherEffects);
    readFlag(value, "notifications", p.notifications);
    readFlag(value, "launchAtLogin", p.launchAtLogin);
    readRaw(value, "place", p.place);
    readFlag(value, "welcomed", p.welcomed);
    readFlag(value, "multiplayer", p.multiplayer);
    readFlag(value, "appearAway", p.appearAway);
    readFlag(value, "muteEffects", p.muteEffects);
    readFlag(value, "togetherPaused", p.togetherPaused);
    readFlag(value, "autoAccept", p.autoAccept);
    readFlag(value, "bedtimeOn", p.bedtimeOn);
    readHours(value, "bedtimeHours", p.bedtimeHours);
    readFlag(value, "quietOn", p.quietOn);
    readHours(value, "quietHours", p.quietHours);
    readRaw(value, "seasons", p.seasons);
    readFlag(value, "usageReports", p.usageReports);
    readFlag(value, "usageInstall", p.usageInstall);
    return p;
}

// Writes defaults as well, and enums by their raw names. A key spelled differently from the one in
// fromJson would not be found on the next read, and that setting would fall back to its default.
json Profile::toJson() const {
    json out = json::object();
    out["nickname"] = nickname;
    out["petName"] = petName;
    out["character"] = character;
    out["accent"] = rawValue(accent);
    out["outfit"] = outfit;
    out["giftsOpened"] = giftsOpened;
    out["size"] = rawValue(size);
    out["sound"] = sound;
    out["volume"] = volume;
    out["wander"] = wander;
    out["walkPace"] = rawValue(walkPace);
    out["sleepWhenIdle"] = sleepWhenIdle;
    out["overFullScreen"] = overFullScreen;
    out["weatherEffects"] = weatherEffects;
    out["notifications"] = notifications;
    out["launchAtLogin"] = launchAtLogin;
    out["place"] = rawValue(place);
    out["welcomed"] = welcomed;
    out["multiplayer"] = multiplayer;
    out["appearAway"] = appearAway;
    out["muteEffects"] = muteEffects;
    out["togetherPaused"] = togetherPaused;
    out["autoAccept"] = autoAccept;
    out["bedtimeOn"] = bedtimeOn;
    out["bedtimeHours"] = bedtimeHours.toJson();
    out["quietOn"] = quietOn;
    out["quietHours"] = quietHours.toJson();
    out["seasons"] = rawValue(seasons);
    out["usageReports"] = usageReports;
    out["usageInstall"] = usageInstall;
    return out;
}

Profile Profile::sanitized() const {
    Profile p = *this;
    p.nickname = cleanName(nickname, nicknameLimit);
    p.petName = cleanName(petName, petNameLimit);
    // Only the form of the id is checked; a well-formed id that names no character stays.
    if (!Identifier::isValid(p.character)) p.character = std::string(defaultCharacter);
    // Must come before the comparisons: NaN is neither <= 0 nor > 1 and would slip through both.
    // An infinite volume therefore becomes 0.5, while 1.7 becomes 1.
    if (!std::isfinite(volume))
        p.volume = defaultVolume;
    else if (volume <= 0)
        p.volume = 0;
    else if (volume > 1)
        p.volume = 1;
    p.outfit = cleanIds(outfit, outfitLimit);
    p.giftsOpened = cleanIds(giftsOpened, giftsLimit);
    return p;
}

Profile Profile::afterDelete(const Profile& old) {
    Profile kept;
    // With && a default can be turned off but not on: reports stay on only if they were on before,
    // and the install choice, off by default, stays off whatever the old value.
    kept.usageReports = kept.usageReports && old.usageReports;
    kept.usageInstall = kept.usageInstall && old.usageInstall;
    return kept;
}

} // namespace pelorix
