#pragma once
// The view logic of the menu panel and the pieces the Home window shares with it: every text,
// colour, symbol, number and choice the views show, worked out here in plain C++ so it is tested
// without a screen. The views (QML) draw what these values say and call the model's operations.
#include "petlife/Calendar.h"
#include "petlife/Growth.h"
#include "petlife/Needs.h"
#include "petlife/Vitals.h"
#include "platform/FillIn.h"
#include "platform/RawEnum.h"
#include "platform/quick/GlassLayers.h"
#include "protocol/Kinds.h"
#include "protocol/WeatherKind.h"
#include "shell/AppModel.h"
#include "shell/Pages.h"
#include "storage/Profile.h"
#include "storage/ScenePlace.h"
#include "storage/UpdatePolicy.h"
#include "weather/WeatherFeed.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

// A text the views show: a translation key (the English source, "%1" and "%2" marking where the
// arguments go) with its translator's note, or a plain text shown as it stands (names, user data,
// and the fallbacks built from unknown ids).
struct Text {
    std::string key;
    std::string note;
    std::vector<std::string> args;
    bool plain = false;
    // Which arguments are whole numbers (bit i for "%<i+1>"): plain digits here, in the user's locale
    // (its digits and grouping) where the text is shown.
    std::uint32_t wholes = 0;
    // Where one English word names two things (the pet's normal size and its normal pace), what this
    // one means: the lookup tells them apart by it, so a language can word them apart.
    std::string meaning = {};

    static Text of(std::string key, std::string note = {}, std::vector<std::string> args = {}) {
        return {std::move(key), std::move(note), std::move(args), false};
    }
    // A text whose arguments are all whole numbers (counts, hours, levels).
    static Text count(std::string key, std::string note, const std::vector<std::int64_t>& numbers) {
        Text text{std::move(key), std::move(note), {}, false};
        for (const std::int64_t n : numbers) {
            if (text.args.size() < 32) text.wholes |= std::uint32_t{1} << text.args.size();
            text.args.push_back(std::to_string(n));
        }
        return text;
    }
    static Text sense(std::string key, std::string meaning) {
        Text text{std::move(key), {}, {}, false};
        text.meaning = std::move(meaning);
        return text;
    }
    static Text asIs(std::string text) { return {std::move(text), {}, {}, true}; }
    // The English text with its arguments in place.
    std::string english() const;
    friend bool operator==(const Text&, const Text&) = default;
};

namespace Tones {
inline constexpr Tone hp{0xB84757, 0xEC8796};
inline constexpr Tone exp{0xA6781E, 0xE2BC62};
inline constexpr Tone low{0xC0392B, 0xF0766C};
inline constexpr Tone slate{0x6F7A88, 0x9EA9B8};
inline constexpr Tone play{0x8D56A3, 0xC99CDD};
inline constexpr Tone needs{0x5B7D38, 0x9CC273};
inline constexpr Tone together{0x3276B0, 0x77B6EC};
inline constexpr Tone awake{0x288042, 0x34C759};
// The system orange of the warning banner and the stopped badge.
inline constexpr Tone orange{0xC9620A, 0xFF9F0A};
} // namespace Tones

namespace Names {
Text character(const std::string& id);
Text item(const std::string& id);
std::optional<std::string> itemIcon(const std::string& id);
Text accent(Accent accent);
// The accent's single colour, and its tone for a scheme.
std::uint32_t color(Accent accent);
std::uint32_t color(Accent accent, bool dark);
Text seasons(SeasonSetting setting);
// Why "Check for Updates…" is greyed in a build that has no update feed.
Text noUpdateFeed();
Text place(AppPlace place);
Text size(PetSize size);
Text hoursLine(const Profile& profile);
// The runs of an hour set as "23:00–07:00" (word joiners around the dash), joined with ", ".
std::string hourRuns(const HourSet& hours);
} // namespace Names

// The glass plate's layers (GlassLayers, glass) are in platform/quick/GlassLayers.h.

// --- the display mood and the status line ---
enum class Mood { awake, asleep, held, hidden, away, starting, stopped };
Mood moodOf(SceneState scene, bool shown, bool held, PetState petState);
Text statusText(SceneState scene, Mood mood);

struct PortraitLook {
    double saturation = 1;
    double opacity = 1;
    std::string badge; // empty: none
    bool breathes = false;
    bool snoozes = false;
    friend bool operator==(const PortraitLook&, const PortraitLook&) = default;
};
PortraitLook portrait(Mood mood, bool reduceMotion);

enum class DotColour { green, accent, orange, secondary };
DotColour statusDot(Mood mood);
bool ripples(Mood mood, bool reduceMotion);

// --- vitals ---
struct VitalBarLook {
    std::string symbol;
    Text name;
    double fraction = 0;
    bool low = false;
    Tone tone;
    Text value;
    std::optional<int> level;
    friend bool operator==(const VitalBarLook& a, const VitalBarLook& b) {
        return a.symbol == b.symbol && a.name == b.name && a.fraction == b.fraction && a.low == b.low &&
               a.tone.light == b.tone.light && a.tone.dark == b.tone.dark && a.value == b.value &&
               a.level == b.level;
    }
};
struct CareLook {
    std::string symbol;
    std::vector<CareSource> cells; // at most ten, in source order
    std::string value;             // "7/10"
    std::vector<Text> tooltip;     // one line per source, joined with " · " when shown
};
struct VitalsLook {
    VitalBarLook hp;
    std::optional<VitalBarLook> exp;
    CareLook care;
};
// `damage`: the health the pet has lost (none is reported yet).
VitalsLook vitals(const std::string& character, const Growth& growth, const std::string& day, int damage = 0);
Tone careTone(CareSource source);
// A fraction for a bar: 0 to 1, and 0 for what is not a number.
double clampedFraction(double value);

// --- need and game cards ---
struct NeedLook {
    Need need;
    std::string symbol;
    Text name;
    std::string percent;
    double level = 1;
    bool low = false;
    Tone tone; // Tones::low when low
};
Tone needTone(Need need);
NeedLook needCard(Need need, const Needs& needs);
// A fraction as a whole percentage, 0 to 100 (0 for what is not a number), and as English text
// ("42%"); the panel writes it in the user's locale (shownPercent).
int percentNumber(double fraction);
std::string percentText(double fraction);

struct GameLook {
    SoloGame game;
    std::string symbol;
    Text name;
    Text hint;
};
GameLook gameCard(SoloGame game);
std::vector<GameLook> gameCards(const std::string& character);

// --- pages ---
struct PageLook {
    MenuPage page;
    Text title;
    std::string symbol;
    Tone tone;
};
PageLook pageLook(MenuPage page);
inline constexpr std::array<MenuPage, 3> chipPages{MenuPage::weather, MenuPage::time, MenuPage::together};
// The page the panel shows: the model's when a chip offers it, else the weather page.
MenuPage shownPage(MenuPage page);
// The chip rows from the widest: names and roomy, names only, then icons with the chosen one named.
struct ChipRow {
    bool names = true;
    bool roomy = true;
    friend bool operator==(const ChipRow&, const ChipRow&) = default;
};
inline constexpr std::array<ChipRow, 3> chipRows{ChipRow{true, true}, ChipRow{true, false}, ChipRow{false, false}};
// The first of the candidates whose width fits; the last when none does.
template <class Width>
std::size_t firstFitting(std::size_t candidates, double available, Width width) {
    for (std::size_t i = 0; i + 1 < candidates; ++i)
        if (width(i) <= available) return i;
    return candidates == 0 ? 0 : candidates - 1;
}

// --- the action row, the banners ---
struct TileLook {
    std::string symbol;
    Text label;
    bool on = false;
    bool enabled = true;
};
TileLook showTile(bool shown);
TileLook holdTile(bool shown, bool held);

using Placement = UpdatePolicy::Placement;
struct UpdateBannerLook {
    bool shown = false;
    std::string symbol;
    std::optional<Text> version;
    std::optional<Text> move;
    bool moveSecondary = false;
    bool button = false;
    bool buttonEnabled = false;
};
UpdateBannerLook updateBanner(bool live, const std::optional<std::string>& available, Placement placement,
                              bool canCheck);

// --- the pet section ---
struct SizeSegment {
    PetSize size;
    Text name;
    double markSide = 14;
    double markScale = 1;
    bool selected = false;
};
std::vector<SizeSegment> sizeRuler(PetSize chosen);
double petHeight(PetSize size);

struct CharacterChip {
    std::string id;
    Text name;
    bool selected = false;
};
std::vector<CharacterChip> characterChips(const std::vector<std::string>& offered, const std::string& chosen);

struct SoundLook {
    std::string symbol;
    bool dim = false; // secondary colour
    Text label;
    bool sliderEnabled = true;
    std::string percent;
};
SoundLook soundRow(bool soundOn, double volume);
// The volume a slider position stores: the nearest multiple of 0.05 within 0 to 1.
double steppedVolume(double value);

Text dayTitle(std::optional<std::int64_t> dayWithPet);

// --- the weather card ---

// The weather of the moment is the weather feed's readout.
using Reading = Temperatures::Reading;
std::string weatherSymbol(const std::optional<WeatherNow>& now, bool night);
bool multicolourSymbol(const std::string& symbol);
// The sky's night share at an hour of the day (minutes as a fraction).
double nightShare(double hour);
// A temperature in whole degrees of the unit given, never a negative zero; absent when not a number.
std::optional<std::int64_t> wholeDegrees(double celsius, bool fahrenheit);
// A temperature as English text: whole degrees in the unit given, with "°" ("–°" for no number). The
// panel writes it in the user's locale (shownDegrees).
std::string degrees(double celsius, bool fahrenheit);
// The parts of the readout as read aloud, joined with ", " when shown.
std::vector<Text> spokenWeather(const WeatherNow& now, bool fahrenheit);
Text weatherStoryLine(const std::optional<std::string>& story);
Text effectButton(bool effectsOn);

// --- the footer ---
struct FooterButton {
    std::string symbol;
    Text text;
    std::string keys; // the shortcut's hint, as this desktop writes it
    bool word = true;
    Text tooltip; // empty key: none
};
struct FooterRowChoice {
    bool keys, helpWord, feedbackWord;
};
inline constexpr std::array<FooterRowChoice, 4> footerRows{FooterRowChoice{true, true, true},
                                                          FooterRowChoice{false, true, true},
                                                          FooterRowChoice{false, true, false},
                                                          FooterRowChoice{false, false, false}};
std::array<FooterButton, 4> footer(FooterRowChoice row);

// The title line of a section ("NEEDS", "GAMES", "PET").
Text sectionTitle(std::string_view topic);

// --- help topics: the round "How it works" button beside a section's title, and its card ---
enum class HelpTopic { touch, carry, needs, games, sleep, grow, pet, together };
struct HelpRow {
    std::string symbol;
    Text text;
};
struct HelpCard {
    Text title;
    Tone tone;
    std::string symbol;
    std::vector<HelpRow> rows;
};
HelpCard helpCard(HelpTopic topic);
// The button's accessible name.
Text infoButtonLabel();

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::Mood, "awake", "asleep", "held", "hidden", "away", "starting", "stopped");
