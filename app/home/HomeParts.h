#pragma once
// The Home window's view logic: what each of its cards shows, which of its controls can be used and
// what a control changes, worked out in plain C++ on the menu panel's vocabulary (MenuParts) so it is
// tested without a screen.
#include "home/MenuParts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

namespace HomeSize {
// The window's content in points, and the least it may shrink to.
inline constexpr int width = 980, height = 860;
inline constexpr int minWidth = 860, minHeight = 600;
} // namespace HomeSize

// --- the masthead and the banners ---
struct MastheadLook {
    std::string version; // "v" and the version
    Text spoken;         // the capsule as read aloud
    bool wardrobeLink = false;
    bool collectionLink = false;
};
MastheadLook masthead(const std::string& version, const std::string& build, bool wardrobeShown,
                      std::size_t collectionItems);

struct HomeBanners {
    bool scene = false;
    bool fellBack = false;
    bool update = false;
    bool any() const { return scene || fellBack || update; }
};
HomeBanners homeBanners(Mood mood, bool fellBack, const UpdateBannerLook& update);

// --- the companion hero card ---
struct HeroLook {
    Text name;
    std::optional<Text> day;
    Text status;
    std::optional<std::string> diary; // the diary line as written
    Text placeholder;                 // shown instead while there is no line
    PortraitLook picture;             // the stage picture's look by mood
    bool orangeBadge = false;
    Tone tone; // the accent's own tone: the card's glass
};
HeroLook hero(const std::string& shownName, const std::string& character, std::optional<std::int64_t> dayWithPet,
              const std::optional<std::string>& diary, SceneState scene, Mood mood, bool reduceMotion, Accent accent);
// The accent's light and dark colours.
Tone accentTone(Accent accent);

// --- the atmosphere card ---
struct AtmosphereLook {
    std::string symbol;
    bool multicolour = false;
    bool night = false;
    std::vector<Text> readout; // empty while there is no reading
    Text story;
    Text effect;
    Text hours;
};
inline constexpr Tone skyGlass{0x3276B0, 0x77B6EC};
inline constexpr Tone moonTone{0x585EB3, 0x9DA2EE};
// `hour`: the hour of the day shown, minutes as a fraction.
AtmosphereLook atmosphere(const std::optional<WeatherNow>& now, const std::optional<std::string>& story,
                          const Profile& profile, double hour, bool fahrenheit = false);

// --- the needs and games cards ---
inline constexpr Tone needsGlass{0xB5623E, 0xE69C7C};
inline constexpr Tone gamesGlass{0x8D56A3, 0xC99CDD};
struct GamesLook {
    std::vector<GameLook> tiles;
    bool enabled = false;
    double opacity = 1;
    bool wakePill = false;
};
GamesLook homeGames(const std::string& character, Mood mood);

// --- the behaviour card ---
enum class BehaviourRow { bedtime, quiet, seasons, wander, sleepWhenIdle, overFullScreen, notifications, place };
enum class RowControl { toggle, picker, segments };
struct BehaviourLook {
    BehaviourRow row;
    std::string symbol;
    Tone tone;
    RowControl control = RowControl::toggle;
    Text text;
    bool on = false;            // a switch's state
    std::vector<Text> options;  // a picker's choices, in order
    int chosen = -1;            // the option the profile holds; -1 when it holds none of them
    double hairline = 32;       // the inset of the hairline above the row (none above the first)
    double hairlinePad = 0;     // space above and below that hairline
};
inline constexpr Tone behaviourGlass{0x585EB3, 0x9DA2EE};
std::vector<BehaviourLook> behaviourRows(const Profile& profile);

// A row's new value as the model's `set` takes it: a switch's 0 or 1, a picker's option index. A value
// that names no option changes nothing.
template <class Model>
void setBehaviour(Model& model, BehaviourRow row, int value) {
    static constexpr SeasonSetting seasons[] = {SeasonSetting::automatic, SeasonSetting::north, SeasonSetting::south,
                                                SeasonSetting::off};
    static constexpr AppPlace places[] = {AppPlace::menuBar, AppPlace::dock, AppPlace::both};
    const bool on = value != 0;
    switch (row) {
    case BehaviourRow::bedtime: model.set(&Profile::bedtimeOn, on); return;
    case BehaviourRow::quiet: model.set(&Profile::quietOn, on); return;
    case BehaviourRow::wander: model.set(&Profile::wander, on); return;
    case BehaviourRow::sleepWhenIdle: model.set(&Profile::sleepWhenIdle, on); return;
    case BehaviourRow::overFullScreen: model.set(&Profile::overFullScreen, on); return;
    case BehaviourRow::notifications: model.set(&Profile::notifications, on); return;
    case BehaviourRow::seasons:
        if (value >= 0 && value < 4) model.set(&Profile::seasons, seasons[value]);
        return;
    case BehaviourRow::place:
        if (value >= 0 && value < 3) model.set(&Profile::place, places[value]);
        return;
    }
}

// --- the pet card ---
inline constexpr Tone petGlass{0xB5623E, 0xE69C7C};
struct Swatch {
    Accent accent;
    std::uint32_t colour = 0;
    Text name;
    bool selected = false;
};
struct GrowthStageChoice {
    std::string id;
    Text name;
    bool selected = false;
};
struct PetCardLook {
    std::string nameOwner; // the name field refills when this changes
    std::vector<Swatch> swatches;
    bool characterRow = false;
    std::vector<GrowthStageChoice> stages; // empty: no stage row
    std::vector<Text> paces;
    int pace = -1;
};
PetCardLook homePetCard(const Profile& profile, const Growth& growth, const std::vector<std::string>& offered);
inline constexpr std::array<Accent, 7> accents{Accent::amber, Accent::coral, Accent::rose, Accent::violet,
                                               Accent::ocean, Accent::mint,  Accent::slate};

// --- the footer's update button ---
struct UpdateButtonLook {
    std::string symbol;
    Text text;
    bool enabled = false;
    // Why the button is greyed, where the reason is known (a build without an update feed).
    std::optional<Text> reason;
};
UpdateButtonLook updateButton(bool live, bool canCheck, const std::optional<std::string>& available);

} // namespace pelorix
