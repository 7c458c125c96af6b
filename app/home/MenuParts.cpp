/*
 * Decides what the menu shows, as functions that turn plain state into small structs of texts,
 * symbol names, tones and fractions, without Qt and without keeping state between calls. Texts
 * stay untranslated: a Text carries the English pattern, a note on its meaning and its arguments,
 * and the caller translates it. moodOf() folds the scene, the user's switches and the pet's state
 * into one mood, from which the status line, portrait, dot and ripple follow. Most colours are
 * returned as pairs for the light and dark scheme, and the caller picks one. Several lists have an
 * order that callers use as an index.
 */
#include "home/MenuParts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace pelorix {

namespace {

// Capitalises the first letter after each space and lowers the rest: "BIG cat" becomes "Big Cat".
// Only a space starts a new word, so callers replace other separators beforehand.
std::string capitalWords(std::string text) {
    bool start = true;
    for (char& c : text) {
        // toupper and tolower are undefined for negative values, which a plain char can hold for
        // bytes above 127.
        const auto u = static_cast<unsigned char>(c);
        if (c == ' ') {
            start = true;
            continue;
        }
        c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = false;
    }
    return text;
}

// Plain digits, whatever the user's locale; the panel rewrites the marked arguments of a Text in
// the locale's own form later.
std::string whole(std::int64_t n) {
    return std::to_string(n);
}

// Despite the name, the second number can be any ceiling: the day's care gives "3/10", and the
// health and experience bars pass their own maximum.
std::string ofTen(std::int64_t n, std::int64_t of) {
    return whole(n) + "/" + whole(of);
}

} // namespace


// A plain text skips fillIn(), so a "%1" that happens to stand in a name stays as typed.
std::string Text::english() const {
    return plain ? key : fillIn(key, args);
}

// ---------------------------------------------------------------- names

namespace Names {

// Known ids get a text that can be translated. Any other id is shown as it is with a capital,
// "robot" as "Robot", marked plain so that nobody looks for a translation.
Text character(const std::string& id) {
    static const std::array<std::pair<std::string_view, std::string_view>, 9> known{{
        {"fox", "Fox"},
        {"dragon", "Dragon"},
        {"dragon_hatchling", "Dragon hatchling"},
        {"dragon_young", "Young dragon"},
        {"dragon_adult", "Adult dragon"},
        {"dragon_elder", "Elder dragon"},
        {"fat_cat", "The Fat Cat"},
        {"trash_ceo", "Trash CEO"},
        {"chaotic_goose", "Chaotic Goose"},
    }};
    for (const auto& [key, text] : known)
        if (key == id) return Text::of(std::string(text));
    return Text::asIs(capitalWords(id));
}

namespace {
// One row per wardrobe item: its id, its English name, the name of its icon, and a note on the
// meaning that is empty where the name explains itself.
struct ItemName {
    std::string_view id, text, icon, note;
};
// item() and itemIcon() both read this table, so a new row serves both. The size is written out: a
// row too many does not compile, but a row too few leaves an empty entry at the end.
constexpr std::array<ItemName, 11> itemNames{{
    {"crown", "Crown", "WearCrown", ""},
    {"bow", "Bow", "WearBow", ""},
    {"glasses", "Glasses", "WearGlasses", ""},
    {"bell_collar", "Bell collar", "WearBellCollar", ""},
    {"santa_hat", "Santa hat", "WearSantaHat", "A wardrobe item: a red Santa hat with a fur brim and a pompom"},
    {"reindeer_antlers", "Reindeer antlers", "WearReindeerAntlers",
     "A wardrobe item: reindeer antlers on a band, with little bells"},
    {"red_nose", "Red nose", "WearRedNose", "A wardrobe item: a round, glowing red nose"},
    {"knit_scarf", "Knit scarf", "WearKnitScarf", "A wardrobe item: a chunky striped knitted scarf"},
    {"holly_wreath", "Holly wreath", "WearHollyWreath",
     "A wardrobe item: a holly wreath with red berries worn round the neck"},
    {"santa_belt", "Santa belt", "WearSantaBelt", "A wardrobe item: a wide black belt with a big gold buckle"},
    {"gift_sack", "Gift sack", "WearGiftSack", "A wardrobe item: Santa's sack with presents, carried on the back"},
}};
} // namespace

Text item(const std::string& id) {
    for (const auto& known : itemNames)
        if (known.id == id) return Text::of(std::string(known.text), std::string(known.note));
    // Underscores become spaces first, because capitalWords() starts a word only after a space:
    // "party_hat" becomes "Party Hat".
    std::string spaced = id;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return Text::asIs(capitalWords(spaced));
}

std::optional<std::string> itemIcon(const std::string& id) {
    for (const auto& known : itemNames)
        if (known.id == id) return std::string(known.icon);
    // There is no fallback icon, unlike the name; the caller has to handle an item without one.
    return std::nullopt;
}

Text accent(Accent accent) {
    switch (accent) {
    case Accent::amber: return Text::of("Amber");
    case Accent::coral: return Text::of("Coral");
    case Accent::rose: return Text::of("Rose");
    case Accent::violet: return Text::of("Violet");
    case Accent::ocean: return Text::of("Ocean");
    case Accent::mint: return Text::of("Mint");
    case Accent::slate: return Text::of("Slate");
    }
    // An accent none of the cases name reads as amber, the same default the colour below starts
    // from.
    return Text::of("Amber");
}

// One colour for both schemes. The overload with a scheme takes its colours from its own table
// instead, so a change of an accent may concern both.
std::uint32_t color(Accent accent) {
    return accentColor(accent);
}

std::uint32_t color(Accent accent, bool dark) {
    // Amber is the starting value, which is why its case has nothing to do. In each pair the first
    // colour is the deeper one and the second the brighter.
    Tone tone{0xB86214, 0xE89429};
    switch (accent) {
    case Accent::amber: break;
    case Accent::coral: tone = {0xC44536, 0xED6B54}; break;
    case Accent::rose: tone = {0xB53458, 0xD95985}; break;
    case Accent::violet: tone = {0x6844B5, 0x8C66D9}; break;
    case Accent::ocean: tone = {0x1D5FA3, 0x3380D1}; break;
    case Accent::mint: tone = {0x1B7A60, 0x38A887}; break;
    case Accent::slate: tone = {0x4F5B69, 0x6B7887}; break;
    }
    return tone.in(dark);
}

// The wording names the choice, not its result: with the automatic setting the region decides
// which seasons apply.
Text seasons(SeasonSetting setting) {
    switch (setting) {
    case SeasonSetting::automatic: return Text::of("By my region");
    case SeasonSetting::north: return Text::of("Northern Hemisphere");
    case SeasonSetting::south: return Text::of("Southern Hemisphere");
    case SeasonSetting::off: return Text::of("No seasons");
    }
    return Text::of("By my region");
}

Text place(AppPlace place) {
    switch (place) {
    // On this desktop the app's places are the tray of the panel and the task bar (the Home window
    // kept there as an ordinary window).
    case AppPlace::menuBar: return Text::of("Tray", "Where the app shows: the tray of the desktop's panel");
    case AppPlace::dock: return Text::of("Task Bar", "Where the app shows: its window in the task bar");
    case AppPlace::both: return Text::of("Both", "Where the app shows: in the tray and in the task bar");
    }
    return Text::of("Both", "Where the app shows: in the tray and in the task bar");
}

Text noUpdateFeed() {
    return Text::of("This build has no update feed, so it cannot check for updates.");
}

// A size none of the cases name reads as normal, in line with petHeight().
Text size(PetSize size) {
    switch (size) {
    case PetSize::small: return Text::of("Small");
    case PetSize::normal: return Text::of("Normal");
    case PetSize::large: return Text::of("Large");
    }
    return Text::of("Normal");
}

// Writes the runs of chosen hours as "12:00–14:00, 22:00–06:00". An empty set gives an empty
// string, which hoursLine() avoids by treating such a set as switched off.
std::string hourRuns(const HourSet& hours) {
    std::string out;
    for (const auto& run : hours.ranges()) {
        // Room enough: two times of five characters, a dash and two joiners of three bytes each
        // make 19 bytes, and the closing zero makes 20. The remainder by 24 writes an end of 24 as
        // 00:00 and one of 30 as 06:00.
        char buffer[32];
        // Word joiners on both sides of the dash: a run is never broken across two lines.
        std::snprintf(buffer, sizeof buffer, "%02d:00\u2060\u2013\u2060%02d:00", run.start % 24, run.end % 24);
        if (!out.empty()) out += ", ";
        out += buffer;
    }
    return out;
}

Text hoursLine(const Profile& profile) {
    // A schedule that is switched on but has no hours counts as off, so the line does not end in a
    // name with nothing after it.
    const bool bed = profile.bedtimeOn && !profile.bedtimeHours.isEmpty();
    const bool quiet = profile.quietOn && !profile.quietHours.isEmpty();
    // A word joiner before the hours keeps them on the line of their name ("Quiet" never ends a
    // line): the line breaks only between the two halves.
    const auto runs = [](const HourSet& hours) { return "\u2060" + hourRuns(hours); };
    // Each case is a whole pattern of its own, so a translation can order its words freely. The
    // dot with a space on each side is what shownApart() splits at; a translation that drops it
    // stays on one line.
    if (bed && quiet)
        return Text::of("Bedtime %1 · Quiet %2", {}, {runs(profile.bedtimeHours), runs(profile.quietHours)});
    if (bed) return Text::of("Bedtime %1 · Quiet hours off", {}, {runs(profile.bedtimeHours)});
    if (quiet) return Text::of("Bedtime off · Quiet %1", {}, {runs(profile.quietHours)});
    return Text::of("Bedtime and quiet hours are off");
}

} // namespace Names

// ---------------------------------------------------------------- mood

Mood moodOf(SceneState scene, bool shown, bool held, PetState petState) {
    // The order of the checks is the order of importance: first the scene, then the user's
    // switches, then the pet. With the scene running, a pet that is both hidden and held counts as
    // hidden.
    if (scene == SceneState::starting) return Mood::starting;
    // Covers the two paused states and the failed one alike. Which of them it was is lost in the
    // mood, so statusText() takes the scene as well.
    if (scene != SceneState::running) return Mood::stopped;
    if (!shown) return Mood::hidden;
    if (held) return Mood::held;
    switch (petState) {
    // Here the pet itself is out of sight, which is something other than the user hiding it; that
    // case has already returned Mood::hidden above.
    case PetState::hidden: return Mood::away;
    case PetState::asleepIdle:
    case PetState::asleepPresent: return Mood::asleep;
    case PetState::idle:
    case PetState::active: return Mood::awake;
    }
    return Mood::awake;
}

Text statusText(SceneState scene, Mood mood) {
    // The scene speaks first, because the mood cannot tell why it stopped. The mood passed in
    // should come from moodOf() with the same scene.
    switch (scene) {
    case SceneState::starting: return Text::of("Starting\u2026");
    case SceneState::pausedAtLaunch: return Text::of("Paused: the last two launches did not finish");
    case SceneState::pausedByStage: return Text::of("Paused: the scene stopped three times in a minute");
    case SceneState::failed: return Text::of("The scene could not start");
    case SceneState::running: break;
    }
    switch (mood) {
    case Mood::asleep: return Text::of("Asleep");
    case Mood::held: return Text::of("Paused");
    case Mood::hidden: return Text::of("Hidden");
    case Mood::away: return Text::of("Out of sight");
    // For starting and stopped the switch above has already returned, as long as scene and mood
    // belong together, so in practice this is the awake pet.
    case Mood::awake:
    case Mood::starting:
    case Mood::stopped: break;
    }
    return Text::of("Awake");
}

// The braces fill the look in the order saturation, opacity, badge, breathes, snoozes. Awake and
// asleep keep the default picture and differ only in their motion, which reduced motion turns off.
PortraitLook portrait(Mood mood, bool reduceMotion) {
    PortraitLook look;
    switch (mood) {
    case Mood::awake: look.breathes = !reduceMotion; break;
    case Mood::asleep: look.snoozes = !reduceMotion; break;
    case Mood::held: look = {0.15, 0.7, "pause.circle.fill", false, false}; break;
    case Mood::hidden: look = {0.15, 0.7, "eye.slash.circle.fill", false, false}; break;
    // A pet that is away gets a badge but keeps its default colours. The moods below and the two
    // above fade the picture to 0.15 saturation and 0.7 opacity.
    case Mood::away: look.badge = "moon.circle.fill"; break;
    case Mood::starting: look = {0.15, 0.7, "", false, false}; break;
    case Mood::stopped: look = {0.15, 0.7, "exclamationmark.circle.fill", false, false}; break;
    }
    return look;
}

// The dot stands for four groups: green for awake, the accent for asleep or away, orange for a
// stopped scene, and the quiet secondary colour for held, hidden and starting.
DotColour statusDot(Mood mood) {
    switch (mood) {
    case Mood::awake: return DotColour::green;
    case Mood::asleep:
    case Mood::away: return DotColour::accent;
    case Mood::stopped: return DotColour::orange;
    case Mood::held:
    case Mood::hidden:
    case Mood::starting: break;
    }
    return DotColour::secondary;
}

// The same condition the panel uses for "lively".
bool ripples(Mood mood, bool reduceMotion) {
    return mood == Mood::awake && !reduceMotion;
}

// ---------------------------------------------------------------- vitals

double clampedFraction(double value) {
    // Written as a negated test on purpose: each comparison with NaN is false, so `value <= 0`
    // would let NaN through to the line below. Infinity passes here and is cut to 1.
    if (!(value > 0)) return 0; // NaN and below
    return std::min(value, 1.0);
}

// The tones are shared with other parts of the menu: affection has the health bar's, discovery the
// experience bar's.
Tone careTone(CareSource source) {
    switch (source) {
    case CareSource::affection: return Tones::hp;
    case CareSource::play: return Tones::play;
    case CareSource::needs: return Tones::needs;
    case CareSource::discovery: return Tones::exp;
    case CareSource::together: return Tones::together;
    }
    return Tones::hp;
}

namespace {
// Sets the order of the cells and of the tooltip's parts. A new source has to be added here, in
// careTone() and in careLine(); left out here, its care would show in neither.
constexpr std::array<CareSource, 5> careSources{CareSource::affection, CareSource::play, CareSource::needs,
                                                CareSource::discovery, CareSource::together};

Text careLine(CareSource source, int count) {
    // The count is not cut at the ceiling, so both numbers are shown just as they are. The ceiling
    // comes from Care, and a change there needs no change in these texts.
    const std::vector<std::string> args{whole(count), whole(Care::cap(source))};
    switch (source) {
    case CareSource::affection:
        return Text::of("Petting %1/%2",
                        "The care bar's tooltip: care from petting and treats today, of its daily ceiling", args);
    case CareSource::play:
        return Text::of("Games %1/%2", "The care bar's tooltip: care from games played today, of its daily ceiling",
                        args);
    case CareSource::needs:
        return Text::of("Needs %1/%2",
                        "The care bar's tooltip: care from needs seen to today, of its daily ceiling", args);
    case CareSource::discovery:
        return Text::of(
            "First times %1/%2",
            "The care bar's tooltip: care from things done for the first time today, of its daily ceiling", args);
    case CareSource::together:
        return Text::of("With a friend %1/%2",
                        "The care bar's tooltip: care from time with a paired friend today, of its daily ceiling",
                        args);
    }
    return Text::asIs({});
}
} // namespace

// Puts together the health bar, the experience bar where there is one, and the day's care. The
// character decides the first two, the day only the last.
VitalsLook vitals(const std::string& character, const Growth& growth, const std::string& day, int damage) {
    VitalsLook look;
    const Vitals::Bar hp = Vitals::hp(character, damage);
    look.hp.symbol = "heart.fill";
    look.hp.name = Text::of("HP", "The pet's health bar in the menu, as in games");
    // A maximum below 1 gives an empty bar instead of a division by zero. The cast makes it a
    // division of fractions; with whole numbers 5 of 20 would be 0.
    look.hp.fraction = hp.max < 1 ? 0 : clampedFraction(static_cast<double>(hp.current) / hp.max);
    // Strictly below a quarter: 5 of 20 is exactly 0.25 and not yet low, 4 of 20 is.
    look.hp.low = look.hp.fraction < 0.25;
    look.hp.tone = Tones::hp;
    // The text shows the numbers as they are, while only the fraction of the bar is clamped.
    look.hp.value = Text::asIs(ofTen(hp.current, hp.max));

    // Without a value for the character the bar is left out altogether, not shown empty.
    if (const auto exp = Vitals::exp(character, growth)) {
        VitalBarLook bar;
        bar.symbol = "star.fill";
        bar.name = Text::of("EXP", "The pet's experience bar in the menu, as in games: care toward the next stage");
        bar.tone = Tones::exp;
        bar.level = exp->level;
        // No next goal means the last stage: a full bar with a word in place of the numbers.
        if (!exp->needed) {
            bar.fraction = 1;
            bar.value = Text::of("Max", "The EXP bar in the menu at the last stage: fully grown");
        } else {
            const std::int64_t needed = *exp->needed;
            // A goal below 1 counts as reached and fills the bar, the opposite of the health bar,
            // where a missing maximum leaves it empty.
            bar.fraction = needed < 1 ? 1 : clampedFraction(static_cast<double>(exp->current) / static_cast<double>(needed));
            bar.value = Text::asIs(ofTen(exp->current, needed));
        }
        look.exp = bar;
    }

    const Growth::Today today = growth.today(character, day);
    // Ten points of care make a full day; the same ten limits the text and the cells below, so the
    // three change together.
    look.care.symbol = today.count >= 10 ? "checkmark.seal.fill" : "sparkles";
    // The text stops at the full day: 13 points still read "10/10".
    look.care.value = ofTen(std::clamp(today.count, 0, 10), 10);
    for (const CareSource source : careSources) {
        // A source with no entry counts as zero. `find` is used because `today` is const and the
        // map's [] would have to insert.
        const auto found = today.by.find(source);
        const int count = found == today.by.end() ? 0 : found->second;
        // The cells fill in the order of careSources until there are ten. With 6 from affection, 5
        // from play and 2 from needs, the row gets 6, then 4, then none, while the tooltip still
        // tells 6, 5 and 2.
        for (int i = 0; i < count && look.care.cells.size() < 10; ++i) look.care.cells.push_back(source);
        // Each source gets its part in the tooltip, even at zero. A negative count adds no cell
        // and is written as 0.
        look.care.tooltip.push_back(careLine(source, std::max(count, 0)));
    }
    return look;
}

// ---------------------------------------------------------------- needs and games

Tone needTone(Need need) {
    // The pairs for hunger, energy, hygiene and rest come back in pageLook(), and all but the one
    // for bladder belonging to a menu page or help card are written out there again, so a new
    // shade has to be carried over by hand.
    switch (need) {
    case Need::hunger: return {0xB5623E, 0xE69C7C};
    case Need::energy: return {0x585EB3, 0x9DA2EE};
    case Need::bladder: return {0x2B827C, 0x5CC6BE};
    case Need::hygiene: return {0x3276B0, 0x77B6EC};
    case Need::fun: return {0x8D56A3, 0xC99CDD};
    case Need::rest: return {0x5B7D38, 0x9CC273};
    }
    return Tones::slate;
}

int percentNumber(double fraction) {
    // The clamp keeps the result within 0 to 100, and NaN gives 0. Rounding goes to the nearest
    // number, so 0.996 already reads as 100.
    return static_cast<int>(std::lround(clampedFraction(fraction) * 100));
}

// The sign follows the digits in this form whatever the language. For what it shows, the panel
// uses shownPercent() instead, which lets the translation place the sign.
std::string percentText(double fraction) {
    return whole(percentNumber(fraction)) + "%";
}

NeedLook needCard(Need need, const Needs& needs) {
    // Starts as a full bar that is not low; the cases fill in the symbol and the name, and the
    // lines after the switch the level, the flag and the percentage.
    NeedLook look{need, {}, {}, {}, 1, false, needTone(need)};
    switch (need) {
    case Need::hunger:
        look.symbol = "fork.knife";
        look.name = Text::of("Food", "A need's bar in the menu: eating");
        break;
    case Need::energy:
        look.symbol = "bed.double.fill";
        look.name = Text::of("Sleep", "A need's bar in the menu: sleeping");
        break;
    case Need::bladder:
        look.symbol = "toilet.fill";
        look.name = Text::of("Toilet", "A need's bar in the menu: the toilet");
        break;
    case Need::hygiene:
        look.symbol = "bathtub.fill";
        look.name = Text::of("Bath", "A need's bar in the menu: having a bath");
        break;
    case Need::fun:
        look.symbol = "tv.fill";
        look.name = Text::of("Fun", "A need's bar in the menu: playing, the television");
        break;
    case Need::rest:
        look.symbol = "chair.lounge.fill";
        look.name = Text::of("Rest", "A need's bar in the menu: sitting down on the bench");
        break;
    }
    // A level that is not a number reads as full, as a missing one does.
    const double level = needs[need];
    // NaN must be caught before the clamp, which would turn it into 0 and show a missing level as
    // an empty bar.
    look.level = std::isnan(level) ? 1 : clampedFraction(level);
    // Where low begins is decided by Needs, not here. The test for NaN keeps a bar that reads as
    // full from being marked low.
    look.low = !std::isnan(level) && needs.isLow(need);
    // The tone is replaced here, since the panel colours a need's card by this tone without
    // looking at the flag.
    if (look.low) look.tone = Tones::low;
    // Taken from the cleaned level, so that the text and the bar agree.
    look.percent = percentText(look.level);
    return look;
}

// The note beside each text tells a translator where it stands and what the game is. The name and
// the tooltip are separate texts, because the card shows one and the pointer brings up the other.
GameLook gameCard(SoloGame game) {
    switch (game) {
    case SoloGame::fetch:
        return {game, "tennisball.fill",
                Text::of("Fetch", "A game's card in the menu: throw a ball, the pet brings it back"),
                Text::of("Pick up the ball and throw it", "Tooltip on the Fetch card in the menu")};
    case SoloGame::copycat:
        return {game, "hand.tap.fill",
                Text::of("Copycat", "A game's card in the menu: the pet shows touches, the person does them back"),
                Text::of("Do its touches back, in order", "Tooltip on the Copycat card in the menu")};
    case SoloGame::hide:
        return {game, "eye.slash.fill",
                Text::of("Hide and Seek", "A game's card in the menu: the pet hides behind a prop, the person finds it"),
                Text::of("It hides; click it to find it", "Tooltip on the Hide and Seek card in the menu")};
    case SoloGame::bug:
        return {game, "ladybug.fill",
                Text::of("Fly Chase", "A game's card in the menu, for a pet that flies: it chases a fly through the air"),
                Text::of("It chases a fly in the air; will it catch it?", "Tooltip on the Fly Chase card in the menu")};
    }
    // The call comes back at once, as fetch has a case of its own.
    return gameCard(SoloGame::fetch);
}

std::vector<GameLook> gameCards(const std::string& character) {
    std::vector<GameLook> cards;
    // Keeps the order of soloGames(), so the position of a card is the index of its game.
    for (const SoloGame game : soloGames(character)) cards.push_back(gameCard(game));
    return cards;
}

// ---------------------------------------------------------------- pages

PageLook pageLook(MenuPage page) {
    // The chips' tones are written as numbers, equal to those of the needs: weather as hygiene,
    // pet as hunger, time as energy, together as rest.
    switch (page) {
    case MenuPage::weather: return {page, Text::of("Weather"), "cloud.sun.fill", {0x3276B0, 0x77B6EC}};
    case MenuPage::pet: return {page, Text::of("Pet"), "pawprint.fill", {0xB5623E, 0xE69C7C}};
    case MenuPage::time: return {page, Text::of("Time"), "moon.stars.fill", {0x585EB3, 0x9DA2EE}};
    case MenuPage::together: return {page, Text::of("Together"), "person.2.fill", {0x5B7D38, 0x9CC273}};
    }
    return pageLook(MenuPage::weather);
}

// The model may hold a page that has no chip to leave it by or return to; weather is shown in its
// place. The stored value is not changed here.
MenuPage shownPage(MenuPage page) {
    return std::find(chipPages.begin(), chipPages.end(), page) != chipPages.end() ? page : MenuPage::weather;
}

// ---------------------------------------------------------------- tiles and banners

TileLook showTile(bool shown) {
    // The label names what a click does, not the state: a pet on show offers "Hide". The tile is
    // lit while the pet is hidden, and it stays enabled in both states, so there is a way back.
    if (shown) return {"eye.slash", Text::of("Hide"), false, true};
    return {"eye", Text::of("Show"), true, true};
}

TileLook holdTile(bool shown, bool held) {
    // Like the show tile, the label names the next action, and the tile is lit while the pet is
    // held. It is enabled only with the pet on show, which toggleHeld() checks too.
    if (held) return {"play.fill", Text::of("Resume"), true, shown};
    return {"pause.fill", Text::of("Pause"), false, shown};
}

UpdateBannerLook updateBanner(bool live, const std::optional<std::string>& available, Placement placement,
                              bool canCheck) {
    UpdateBannerLook look;
    // Anywhere but the installed place is reason enough for a banner, even with no new version.
    const bool elsewhere = placement != Placement::installed;
    look.shown = live && (available || elsewhere);
    // A hidden banner goes back with its defaults, and the rest of the function can count on at
    // least one of the two reasons.
    if (!look.shown) return look;
    // A waiting version decides the symbol even if the app also sits in the wrong place.
    look.symbol = available ? "arrow.down.circle.fill" : "folder.badge.questionmark";
    if (available) look.version = Text::of("Version %1 is ready.", {}, {*available});
    if (elsewhere) {
        look.move = Text::of("Move the app to your Applications folder to get updates.");
        // With both reasons the version is the main line and the advice to move steps back; alone,
        // the advice is the main line.
        look.moveSecondary = available.has_value();
    }
    look.button = available.has_value();
    // The button appears with a version to install, and can be pressed only while the updater is
    // ready to check. A banner with just the advice to move has no button.
    look.buttonEnabled = look.button && canCheck;
    return look;
}

// ---------------------------------------------------------------- the pet section

double petHeight(PetSize size) {
    // Small is 0.7 and large 1.6 times the normal height of 140.
    switch (size) {
    case PetSize::small: return 98;
    case PetSize::normal: return 140;
    case PetSize::large: return 224;
    }
    return 140;
}

std::vector<SizeSegment> sizeRuler(PetSize chosen) {
    std::vector<SizeSegment> out;
    // The marks grow less than the pet itself: 18 for large against 14 for normal, where the pet
    // grows by 1.6. The order small, normal, large is the one MenuPanel::setSize() reads its index
    // in.
    const std::array<std::pair<PetSize, double>, 3> sides{{{PetSize::small, 11}, {PetSize::normal, 14}, {PetSize::large, 18}}};
    for (const auto& [size, side] : sides) {
        const bool selected = size == chosen;
        // The chosen mark is drawn at full scale and the others at 0.9, so the choice shows in
        // size as well.
        out.push_back({size, Names::size(size), side, selected ? 1.0 : 0.9, selected});
    }
    return out;
}

std::vector<CharacterChip> characterChips(const std::vector<std::string>& offered, const std::string& chosen) {
    std::vector<CharacterChip> chips;
    // The chosen id is put through Growth before the comparison, as the offered ones are; compared
    // raw, the two could miss each other. If the result is not among the choices, no chip is
    // marked.
    const std::string selected = Growth::choice(chosen);
    for (const auto& id : Growth::choices(offered)) chips.push_back({id, Names::character(id), id == selected});
    return chips;
}

double steppedVolume(double value) {
    // NaN has to leave first: clamping and rounding would hand it on, and it would be stored as
    // the volume.
    if (std::isnan(value)) return Profile::defaultVolume;
    // Twenty steps of 0.05: 0.63 becomes 12.6, rounds to 13 and gives 0.65, while 0.02 rounds down
    // to silence. The inner clamp limits the input, the outer one holds the result to the same
    // range.
    return std::clamp(std::round(std::clamp(value, 0.0, 1.0) * 20) / 20, 0.0, 1.0);
}

SoundLook soundRow(bool soundOn, double volume) {
    SoundLook look;
    const double level = clampedFraction(volume);
    // The crossed speaker stands for both kinds of silence, sounds off and volume zero. Dimming
    // and the slider go by the switch alone, so at volume zero the slider can still be pulled up
    // again.
    look.symbol = soundOn && level > 0 ? "speaker.wave.3.fill" : "speaker.slash.fill";
    look.dim = !soundOn;
    look.label = soundOn ? Text::of("Mute Sounds") : Text::of("Turn Sounds On");
    look.sliderEnabled = soundOn;
    look.percent = percentText(level);
    return look;
}

Text dayTitle(std::optional<std::int64_t> dayWithPet) {
    // Without a day to count, the title does without a number instead of showing a zero.
    if (!dayWithPet) return Text::of("Your pet's day");
    return Text::count("Day %1 with you", {}, {*dayWithPet});
}

// ---------------------------------------------------------------- weather

std::string weatherSymbol(const std::optional<WeatherNow>& now, bool night) {
    // No weather at all looks the same as the kind `none`.
    if (!now) return "cloud.sun.fill";
    const auto level = now->level;
    switch (now->kind) {
    case WeatherKind::none: return "cloud.sun.fill";
    case WeatherKind::clear:
        // A clear sky below level 2 still gets a small cloud, by night and by day; from level 2 on
        // it is the bare moon or sun.
        if (night) return level >= 2 ? "moon.stars.fill" : "cloud.moon.fill";
        return level >= 2 ? "sun.max.fill" : "cloud.sun.fill";
    case WeatherKind::clouds:
        // A thick cover hides sun and moon alike, so the night matters only below level 2. Rain
        // does the same from level 3.
        if (level >= 2) return "cloud.fill";
        return night ? "cloud.moon.fill" : "cloud.sun.fill";
    case WeatherKind::rain:
        if (level >= 3) return "cloud.heavyrain.fill";
        return night ? "cloud.moon.rain.fill" : "cloud.rain.fill";
    case WeatherKind::snow: return "cloud.snow.fill";
    // A storm has a night form at any level; snow and fog have a single symbol.
    case WeatherKind::storm: return night ? "cloud.moon.bolt.fill" : "cloud.bolt.rain.fill";
    case WeatherKind::fog: return "cloud.fog.fill";
    }
    return "cloud.sun.fill";
}

// Names the two symbols with a sun in them that are drawn in more than one colour. The strings
// must match those of weatherSymbol() exactly.
bool multicolourSymbol(const std::string& symbol) {
    return symbol == "sun.max.fill" || symbol == "cloud.sun.fill";
}

// How much of the night there is at an hour, from 0 by day to 1 at night: full night until 5:00
// and from 21:00, full day from 7:00 to 18:30, and a smooth passage between.
double nightShare(double hour) {
    // An hour that is not finite counts as noon, which is plain day.
    if (!std::isfinite(hour)) hour = 12;
    double h = std::fmod(hour, 24.0);
    // fmod keeps the sign, so -1 stays -1 and becomes 23 here, while 25 has already become 1.
    if (h < 0) h += 24;
    // A curve that starts and ends level, so the light does not jump in speed where a passage
    // meets the full day or night. It gives 0 at 0, a half at 0.5 and 1 at 1.
    const auto s = [](double t) { return 3 * t * t - 2 * t * t * t; };
    if (h >= 7 && h <= 18.5) return 0;
    if (h >= 21 || h <= 5) return 1;
    // At 5:30 a quarter of the two hours has passed: the curve gives 0.15625, which leaves 0.84375
    // of the night.
    if (h < 7) return 1 - s((h - 5) / 2);
    // The evening takes two and a half hours: at 20:00 it is 0.6 of the way, and the share is
    // 0.648.
    return s((h - 18.5) / 2.5);
}

std::optional<std::int64_t> wholeDegrees(double celsius, bool fahrenheit) {
    if (!std::isfinite(celsius)) return std::nullopt;
    // Converts first and rounds afterwards. 21.5 Celsius is 70.7 and shows as 71; rounded to 22
    // first, it would come out as 72.
    const double value = fahrenheit ? celsius * 9 / 5 + 32 : celsius;
    const double rounded = std::round(value) + 0.0; // halves away from zero; no negative zero
    return static_cast<std::int64_t>(rounded);
}

// The form with plain digits, used inside spokenWeather(). The panel's shownDegrees() writes the
// locale's digits but shares the rounding and the dash for a missing number.
std::string degrees(double celsius, bool fahrenheit) {
    const auto n = wholeDegrees(celsius, fahrenheit);
    return n ? whole(*n) + "\u00B0" : "\u2013\u00B0";
}

// The parts are separate, so the caller can translate each and choose the separator. A place alone
// gives one part, a reading alone three, and neither an empty list.
std::vector<Text> spokenWeather(const WeatherNow& now, bool fahrenheit) {
    std::vector<Text> parts;
    if (now.place) parts.push_back(Text::asIs(*now.place));
    if (now.reading) {
        const auto& r = *now.reading;
        parts.push_back(Text::asIs(degrees(r.now, fahrenheit)));
        parts.push_back(Text::of("Feels like %1", {}, {degrees(r.feels, fahrenheit)}));
        parts.push_back(Text::of("High %1, low %2", {}, {degrees(r.high, fahrenheit), degrees(r.low, fahrenheit)}));
    }
    return parts;
}

Text weatherStoryLine(const std::optional<std::string>& story) {
    // A story is finished text and must not be looked up as a pattern; only the line that stands
    // in for it is translated.
    if (story) return Text::asIs(*story);
    return Text::of("Up to three times a day");
}

// The button names what a click does, not the present state.
Text effectButton(bool effectsOn) {
    return effectsOn ? Text::of("Turn Effect Off") : Text::of("Turn Effect On");
}

// ---------------------------------------------------------------- footer and titles

std::array<FooterButton, 4> footer(FooterRowChoice row) {
    // The order settings, help, feedback, quit is fixed: the panel matches its callbacks to it by
    // position. Settings and Quit keep their words in each row. Help and Feedback may lose theirs,
    // and the word then moves to the tooltip, so a bare symbol is still explained.
    return {{
        {"gearshape", Text::of("Settings\u2026"), row.keys ? "Ctrl+," : "", true, Text::asIs({})},
        {"questionmark.circle", Text::of("Help", "Settings' tab and the menu's button: how to play, short"), "",
         row.helpWord, row.helpWord ? Text::asIs({}) : Text::of("Help", "Settings' tab and the menu's button: how to play, short")},
        {"bubble.left.and.text.bubble.right", Text::of("Feedback", "The menu's button and its window: write to support"),
         "", row.feedbackWord,
         row.feedbackWord ? Text::asIs({}) : Text::of("Feedback", "The menu's button and its window: write to support")},
        {"power", Text::of("Quit"), row.keys ? "Ctrl+Q" : "", true, Text::asIs({})},
    }};
}

Text sectionTitle(std::string_view topic) {
    if (topic == "needs") return Text::of("Needs");
    if (topic == "games") return Text::of("Games");
    if (topic == "pet") return Text::of("Pet");
    if (topic == "grow") return Text::of("Grow");
    // A topic without a title of its own shows its id with capitals, untranslated.
    return Text::asIs(capitalWords(std::string(topic)));
}

namespace {
// Keeps the table below short; the note is the context a translator sees with the row.
HelpRow helpRow(const char* symbol, const char* text, const char* note) {
    return {symbol, Text::of(text, note)};
}
} // namespace

HelpCard helpCard(HelpTopic topic) {
    // The cards repeat in words what other code does, so they have to follow it: six needs, a low
    // bar in another colour, games that start only while the pet is awake, a full day of care. The
    // tones are written out here and equal those of the related needs and pages.
    switch (topic) {
    case HelpTopic::touch:
        return {Text::of("Touch", "A help topic's title: touching the pet with the pointer"), {0xB5623E, 0xE69C7C},
                "hand.tap.fill",
                {helpRow("hand.tap.fill", "Pet it: move the cursor gently over its head. No click.", "Help, Touch"),
                 helpRow("sparkles", "Wiggle on its neck to scratch, rub its belly to tickle.", "Help, Touch"),
                 helpRow("fork.knife", "Treat: hold the cursor still at its mouth.", "Help, Touch"),
                 helpRow("hand.tap.fill", "Poke: click it once.", "Help, Touch")}};
    case HelpTopic::carry:
        return {Text::of("Carry", "A help topic's title: picking the pet up and throwing it"), {0x2B827C, 0x5CC6BE},
                "pawprint.fill",
                {helpRow("pawprint.fill", "Press and drag to pick it up. Let go to put it down.", "Help, Carry"),
                 helpRow("arrow.up.forward", "Let go while moving to throw it.", "Help, Carry"),
                 helpRow("heart.fill", "A fast swipe into it is a kick or a slap. It hurts, and it sulks. Petting makes up.",
                         "Help, Carry")}};
    case HelpTopic::needs:
        return {Text::of("Needs"), {0x3276B0, 0x77B6EC}, "fork.knife",
                {helpRow("fork.knife", "Six bars: food, sleep, toilet, bath, fun and rest. They go down over time.",
                         "Help, Needs"),
                 helpRow("exclamationmark.circle.fill", "A low bar turns red, and the pet goes to fill it by itself.",
                         "Help, Needs"),
                 helpRow("hand.tap.fill", "Click a card in the menu to send it there now.", "Help, Needs")}};
    case HelpTopic::games:
        return {Text::of("Games"), {0x8D56A3, 0xC99CDD}, "tennisball.fill",
                {helpRow("tennisball.fill", "Fetch, Copycat and Hide and Seek start from the menu while it is awake.",
                         "Help, Games"),
                 helpRow("sparkles", "Wave the cursor near its head, and it chases it.", "Help, Games")}};
    case HelpTopic::sleep:
        return {Text::of("Sleep"), {0x585EB3, 0x9DA2EE}, "moon.stars.fill",
                {helpRow("moon.stars.fill", "It naps when your computer is idle, and goes to bed at bedtime.",
                         "Help, Sleep"),
                 helpRow("hand.tap.fill", "Click it to wake it up. It may grumble.", "Help, Sleep")}};
    case HelpTopic::grow:
        return {Text::of("Growing Up", "A help topic's title: how the pet grows with care"), Tones::exp, "star.fill",
                {helpRow("heart.fill", "HP is its health. EXP fills up with care.",
                         "Help, Growing Up: the menu's HP and EXP bars"),
                 helpRow("sparkles", "Petting, games and needs give care, up to a full day each day.",
                         "Help, Growing Up: the menu's Today bar"),
                 helpRow("arrow.up.forward", "The dragon grows up as its EXP fills.", "Help, Growing Up"),
                 helpRow("star.fill", "After 24 hours with the fox, the dragon is yours in the Collection.",
                         "Help, Growing Up")}};
    case HelpTopic::pet:
        return {Text::of("Pet"), {0xB5623E, 0xE69C7C}, "pawprint.fill",
                {helpRow("FoxMark", "Size: how big it stands on your desktop.", "Help, Pet: the menu's size row"),
                 helpRow("pawprint.fill", "Character: click a name, and that pet comes to your desktop.",
                         "Help, Pet: the menu's character row"),
                 helpRow("square.grid.2x2",
                         "Collection: every character, the ones you have and how to get the others. A locked name opens "
                         "it too.",
                         "Help, Pet: the menu's Collection\u2026 button and its locked characters"),
                 helpRow("tshirt", "Wardrobe: the outfits and items it can wear, chosen in Settings.",
                         "Help, Pet: the menu's Wardrobe\u2026 button"),
                 helpRow("speaker.wave.3.fill", "Sound: its voice and sounds. Click the speaker to mute them.",
                         "Help, Pet: the menu's sound row")}};
    case HelpTopic::together:
        return {Text::of("Together"), {0x5B7D38, 0x9CC273}, "person.2.fill",
                {helpRow("person.2.fill", "Pair: one of you gets a code, the other types it in.", "Help, Together"),
                 helpRow("eye", "Check that you both see the same four pictures, then pair.", "Help, Together"),
                 helpRow("pawprint.fill", "Then your pets visit, play and send gifts.", "Help, Together")}};
    }
    // Comes back at once, as the needs card has a case above.
    return helpCard(HelpTopic::needs);
}

// One label shared by all the info buttons; the panel puts it into each card it hands out.
Text infoButtonLabel() {
    return Text::of("How it works", "An info button's label: it shows how a part of the app works");
}

} // namespace pelorix
