#pragma once
// The user's settings: names, the chosen character and what it wears, the pet's size, pace and
// sound, the behaviour and Together switches, bedtime and quiet hours, seasons, the usage-report
// choices and where the application shows itself. Read leniently (every key optional, one bad value
// never spoils another) and bounded by sanitized() before it is used or stored.
#include "petlife/Calendar.h"
#include "platform/RawEnum.h"
#include "storage/ScenePlace.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

enum class PetSize { small, normal, large };
enum class WalkPace { normal, fast };
enum class Accent { amber, coral, rose, violet, ocean, mint, slate };

// The pet's height on screen in points.
constexpr double height(PetSize size) {
    switch (size) {
    case PetSize::small:
        return 98;
    case PetSize::normal:
        return 140;
    case PetSize::large:
        return 224;
    }
    return 140;
}

// The one id check of the system (characters, outfit items, opened gifts): 1 to 32 bytes, the first
// a lower-case letter a to z, the rest lower-case letters, digits or the underscore.
namespace Identifier {
bool isValid(std::string_view id);
}

struct Profile {
    static constexpr std::string_view defaultCharacter = "fox";
    static constexpr int nicknameLimit = 32;
    static constexpr int petNameLimit = 24;
    static constexpr double defaultVolume = 0.5;
    static constexpr std::size_t outfitLimit = 5;
    static constexpr std::size_t giftsLimit = 64;

    std::string nickname;
    std::string petName;
    std::string character{defaultCharacter};
    Accent accent = Accent::amber;
    std::vector<std::string> outfit;
    std::vector<std::string> giftsOpened;
    PetSize size = PetSize::normal;
    bool sound = true;
    double volume = defaultVolume;
    bool wander = true;
    WalkPace walkPace = WalkPace::normal;
    bool sleepWhenIdle = true;
    bool overFullScreen = false;
    bool weatherEffects = true;
    bool notifications = false;
    bool launchAtLogin = false;
    AppPlace place = defaultAppPlace;
    bool welcomed = false;
    bool multiplayer = false;
    bool appearAway = false;
    bool muteEffects = false;
    bool togetherPaused = false;
    bool autoAccept = false;
    bool bedtimeOn = true;
    HourSet bedtimeHours = HourSet::bedtime();
    bool quietOn = true;
    HourSet quietHours = HourSet::quiet();
    SeasonSetting seasons = SeasonSetting::automatic;
    bool usageReports = true;
    bool usageInstall = false;

    bool usageInstallOn() const { return usageReports && usageInstall; }
    std::optional<HourSet> bedtime() const {
        return bedtimeOn ? std::optional<HourSet>(bedtimeHours) : std::nullopt;
    }
    std::optional<HourSet> quiet() const {
        return quietOn ? std::optional<HourSet>(quietHours) : std::nullopt;
    }

    // Lenient reading of one JSON object: every key optional, an unreadable value keeps its default.
    // Absent only when the value is not an object. Nothing is bounded here.
    static std::optional<Profile> fromJson(const nlohmann::json& value);
    // All 30 keys, whatever their values.
    nlohmann::json toJson() const;

    // A copy with the names cleaned and cut, the ids checked, the volume in 0 to 1 and the lists
    // without repeats and within their limits.
    Profile sanitized() const;

    // What remains after Delete Everything: the defaults, keeping only a usage-report choice the
    // user turned off.
    static Profile afterDelete(const Profile& old);

    friend bool operator==(const Profile&, const Profile&) = default;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::PetSize, "small", "normal", "large");
PELORIX_RAW_NAMES(pelorix::WalkPace, "normal", "fast");
PELORIX_RAW_NAMES(pelorix::Accent, "amber", "coral", "rose", "violet", "ocean", "mint", "slate");
