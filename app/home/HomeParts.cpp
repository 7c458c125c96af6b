/*
 * Turns the profile, the pet's mood, the weather and the growth record into plain look structs,
 * one function for each part of the window. Nothing is kept between calls: a caller gathers the
 * current values, calls the function afresh and reads the result. Texts leave here as `Text`
 * values and tones as light and dark pairs, so whoever shows them settles the language and the
 * theme. Option lists have a fixed order, because a choice comes back as an index that is looked
 * up in an array of the same order.
 */
#include "home/HomeParts.h"

#include <algorithm>
#include <cctype>

namespace pelorix {

namespace {

// True for the empty string too, as `all_of` over nothing holds; `hero` relies on this to treat an
// empty name or diary line like one made of spaces.
bool blank(const std::string& text) {
    // `std::isspace` is undefined for negative values other than EOF, and a UTF-8 byte above 127
    // is negative where `char` is signed, hence the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

} // namespace

MastheadLook masthead(const std::string& version, const std::string& build, bool wardrobeShown,
                      std::size_t collectionItems) {
    MastheadLook look;
    look.version = "v" + version;
    look.spoken = Text::of("Version %1 (%2)", "The version capsule read aloud: the version, then the build number",
                           {version, build});
    look.wardrobeLink = wardrobeShown;
    look.collectionLink = collectionItems > 0;
    return look;
}

HomeBanners homeBanners(Mood mood, bool fellBack, const UpdateBannerLook& update) {
    return {mood == Mood::stopped, fellBack, update.shown};
}

Tone accentTone(Accent accent) {
    return {Names::color(accent, false), Names::color(accent, true)};
}

HeroLook hero(const std::string& shownName, const std::string& character, std::optional<std::int64_t> dayWithPet,
              const std::optional<std::string>& diary, SceneState scene, Mood mood, bool reduceMotion, Accent accent) {
    HeroLook look;
    // A blank name gives way to the character's name from the tables; any other is shown as typed,
    // without a lookup.
    look.name = blank(shownName) ? Names::character(character) : Text::asIs(shownName);
    // A count from a clock set back is no day with the pet.
    if (dayWithPet && *dayWithPet >= 0) look.day = dayTitle(dayWithPet);
    look.status = statusText(scene, mood);
    if (diary && !blank(*diary)) look.diary = *diary;
    look.placeholder = mood == Mood::awake ? Text::of("On your desktop") : Text::of("Your pet's day");
    // Awake, asleep and away change one field and keep the picture's other defaults. The remaining
    // four moods replace the whole picture, which also sets both motions to false.
    switch (mood) {
    case Mood::awake: look.picture.breathes = !reduceMotion; break;
    case Mood::asleep: look.picture.snoozes = !reduceMotion; break;
    case Mood::away: look.picture.badge = "moon.circle.fill"; break;
    case Mood::held: look.picture = {0.2, 0.65, "pause.circle.fill", false, false}; break;
    case Mood::hidden: look.picture = {0.2, 0.65, "eye.slash.circle.fill", false, false}; break;
    case Mood::starting: look.picture = {0.2, 0.65, "", false, false}; break;
    case Mood::stopped: look.picture = {0.2, 0.65, "exclamationmark.circle.fill", false, false}; break;
    }
    look.orangeBadge = mood == Mood::stopped;
    look.tone = accentTone(accent);
    return look;
}

AtmosphereLook atmosphere(const std::optional<WeatherNow>& now, const std::optional<std::string>& story,
                          const Profile& profile, double hour, bool fahrenheit) {
    AtmosphereLook look;
    // Worked out before the symbol, which depends on it. A share of exactly 0.5 still counts as
    // day.
    look.night = nightShare(hour) > 0.5;
    look.symbol = weatherSymbol(now, look.night);
    look.multicolour = multicolourSymbol(look.symbol);
    if (now && now->reading) look.readout = spokenWeather(*now, fahrenheit);
    look.story = weatherStoryLine(story);
    look.effect = effectButton(profile.weatherEffects);
    look.hours = Names::hoursLine(profile);
    return look;
}

GamesLook homeGames(const std::string& character, Mood mood) {
    GamesLook look;
    look.tiles = gameCards(character);
    // The opacity and the pill follow from this flag: any mood but awake dims the tiles to 0.48
    // and asks for the wake pill.
    look.enabled = mood == Mood::awake;
    look.opacity = look.enabled ? 1 : 0.48;
    look.wakePill = !look.enabled;
    return look;
}

std::vector<BehaviourLook> behaviourRows(const Profile& p) {
    const auto make = [](BehaviourRow row, const char* symbol, Tone tone, RowControl control, const char* text) {
        // The values follow the field order of `BehaviourLook`: not on, no options, nothing
        // chosen, a hairline inset of 32 and no padding. Callers then change what differs for
        // their row.
        BehaviourLook look{row, symbol, tone, control, Text::of(text), false, {}, -1, 32, 0};
        return look;
    };
    const auto toggle = [&make](BehaviourRow row, const char* symbol, Tone tone, const char* text, bool on) {
        BehaviourLook look = make(row, symbol, tone, RowControl::toggle, text);
        look.on = on;
        return look;
    };
    std::vector<BehaviourLook> rows;
    rows.push_back(toggle(BehaviourRow::bedtime, "bed.double.fill", {0x585EB3, 0x9DA2EE}, "Goes to bed at bedtime",
                          p.bedtimeOn));
    rows.push_back(toggle(BehaviourRow::quiet, "speaker.wave.1.fill", {0x8D56A3, 0xC99CDD}, "Quiet hours", p.quietOn));

    BehaviourLook seasons = make(BehaviourRow::seasons, "leaf.fill", {0x5B7D38, 0x9CC273}, RowControl::picker, "Seasons");
    const SeasonSetting settings[] = {SeasonSetting::automatic, SeasonSetting::north, SeasonSetting::south,
                                      SeasonSetting::off};
    // The index found here comes back through `setBehaviour`, whose own array has the same order:
    // south is option 2 here and `seasons[2]` there. Reordering one list alone would save a
    // different season from the one picked.
    for (int i = 0; i < 4; ++i) {
        seasons.options.push_back(Names::seasons(settings[i]));
        if (settings[i] == p.seasons) seasons.chosen = i;
    }
    rows.push_back(seasons);

    // The behaviour group starts below a full-width hairline.
    BehaviourLook wander = toggle(BehaviourRow::wander, "figure.walk", {0x5B7D38, 0x9CC273}, "Walks about by itself",
                                  p.wander);
    wander.hairline = 0;
    wander.hairlinePad = 2;
    rows.push_back(wander);
    rows.push_back(toggle(BehaviourRow::sleepWhenIdle, "moon.zzz.fill", {0x585EB3, 0x9DA2EE},
                          "Sleeps when the computer is idle", p.sleepWhenIdle));
    rows.push_back(toggle(BehaviourRow::overFullScreen, "rectangle.inset.filled", {0x3276B0, 0x77B6EC},
                          "Shows over full-screen apps", p.overFullScreen));
    rows.push_back(toggle(BehaviourRow::notifications, "bell.badge.fill", Tones::exp, "Tell me when a need is low",
                          p.notifications));

    BehaviourLook place = make(BehaviourRow::place, "dock.rectangle", Tones::slate, RowControl::segments, "Shows in");
    const AppPlace places[] = {AppPlace::menuBar, AppPlace::dock, AppPlace::both};
    // Position is the value here too: menu bar 0, Dock 1, both 2, as in the `places` array of
    // `setBehaviour`.
    for (int i = 0; i < 3; ++i) {
        place.options.push_back(Names::place(places[i]));
        if (places[i] == p.place) place.chosen = i;
    }
    rows.push_back(place);
    return rows;
}

PetCardLook homePetCard(const Profile& profile, const Growth& growth, const std::vector<std::string>& offered) {
    PetCardLook look;
    look.nameOwner = Growth::choice(profile.character);
    for (const Accent accent : accents)
        look.swatches.push_back({accent, Names::color(accent), Names::accent(accent), accent == profile.accent});
    look.characterRow = !offered.empty();
    if (const GrowthLine* line = Growth::line(profile.character)) {
        const auto unlocked = growth.unlocked(*line);
        // A line with a single unlocked stage offers no choice, so `stages` stays empty and the
        // card gets no stage row.
        if (unlocked.size() >= 2)
            for (const auto& id : unlocked) look.stages.push_back({id, Names::character(id), id == profile.character});
    }
    look.paces = {Text::sense("Normal", "The walking speed: the usual pace"), Text::of("Fast", "The walking speed: quick")};
    if (profile.walkPace == WalkPace::normal) look.pace = 0;
    if (profile.walkPace == WalkPace::fast) look.pace = 1;
    return look;
}

UpdateButtonLook updateButton(bool live, bool canCheck, const std::optional<std::string>& available) {
    UpdateButtonLook look;
    if (available) {
        look.symbol = "arrow.down.circle.fill";
        look.text = Text::of("Update to %1\u2026", {}, {*available});
    } else {
        look.symbol = "arrow.triangle.2.circlepath";
        look.text = Text::of("Check for Updates\u2026");
    }
    // An available update changes the symbol and the text but not this flag. Live without
    // `canCheck` greys the button and gives no reason; only a button that is not live gets one.
    look.enabled = live && canCheck;
    if (!live) look.reason = Names::noUpdateFeed();
    return look;
}

} // namespace pelorix
