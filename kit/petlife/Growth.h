#pragma once
// Care makes a growing character grow. Care comes in points from five sources, each capped per
// calendar day; a growth line is a sequence of characters (stages) reached at given care days, and
// reaching a new stage owes the user a show of it.
#include "platform/RawEnum.h"
#include "protocol/Kinds.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

enum class CareSource { affection, play, needs, discovery, together };

namespace Care {
inline constexpr int dayFull = 10; // the most care points one key gets on one day
int points(CareSource source);     // points per event
int cap(CareSource source);        // points per day
// Things discovered once each, worth one more point the first time.
inline constexpr std::array<std::string_view, 14> discoveries{
    "game.fetch",      "game.copycat", "game.hide",      "game.bug",    "activity.toilet",
    "activity.fridge", "activity.bed", "activity.bench", "activity.tv", "activity.bath",
    "scene.greet",     "scene.spar",   "scene.tag",      "scene.picnic"};
bool isDiscovery(std::string_view id);
} // namespace Care

// The games a character offers: all of them, the bug chase only to characters that fly.
std::vector<SoloGame> soloGames(std::string_view character);

namespace Flight {
inline constexpr std::array<std::string_view, 3> flyers{"dragon_young", "dragon_adult", "dragon_elder"};
bool flies(std::string_view character);
} // namespace Flight

struct GrowthLine {
    std::string id;                  // also the key its care is stored under
    std::vector<std::string> stages; // in growing order
    std::vector<double> days;        // care days at which each stage is reached, rising from 0
    friend bool operator==(const GrowthLine&, const GrowthLine&) = default;
};

struct Growth {
    struct Progress {
        std::int64_t care = 0;        // all points ever gathered, at most maxCare
        std::string day;              // day key of the last credited points, empty when fresh
        int today = 0;                // points credited on `day`
        std::map<CareSource, int> by; // points credited on `day` per source
        friend bool operator==(const Progress&, const Progress&) = default;
    };

    std::map<std::string, Progress> progress; // by choice id, at most maxKeys
    std::optional<std::int64_t> seen;         // kind-touch sum last credited
    std::set<std::string> found;              // discoveries made, at most maxFound
    std::map<std::string, int> shown;         // line id to the stage current when a show became owed

    static constexpr int carePerDay = 10;
    static constexpr std::int64_t maxCare = 100000;
    static constexpr std::size_t maxKeys = 16;
    static constexpr std::size_t maxFound = 64;

    static const std::vector<GrowthLine>& lines();
    // The line whose stages hold the id, else the line with that id.
    static const GrowthLine* line(std::string_view id);
    // The id a character is chosen by and its care stored under: its line's id, or itself.
    static std::string choice(std::string_view id);
    static std::vector<std::string> choices(const std::vector<std::string>& ids);
    // 1 to 40 characters, each a lowercase ASCII letter, a digit or "_".
    static bool isKey(std::string_view key);
    // The sum of the pet memory's counts of pets and treats.
    static std::int64_t kindTouches(const std::map<std::string, double>& numbers);

    int reached(const GrowthLine& line) const;
    std::vector<std::string> unlocked(const GrowthLine& line) const;
    std::string resolve(std::string_view id) const;
    struct Today {
        std::map<CareSource, int> by;
        int count = 0;
        friend bool operator==(const Today&, const Today&) = default;
    };
    Today today(std::string_view id, std::string_view day) const;
    double caredDays(std::string_view id) const;
    bool owesShow(std::string_view id) const;

    // Each returns the stage newly reached, if any.
    std::optional<std::string> add(CareSource source, std::int64_t count, std::string_view showing,
                                   std::string_view day);
    std::optional<std::string> note(std::int64_t kindTouches, std::string_view showing, std::string_view day);
    std::optional<std::string> discover(std::string_view id, std::string_view showing, std::string_view day);
    void start(std::int64_t kindTouches);
    void showed(std::string_view id);

    friend bool operator==(const Growth&, const Growth&) = default;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::CareSource, "affection", "play", "needs", "discovery", "together");
