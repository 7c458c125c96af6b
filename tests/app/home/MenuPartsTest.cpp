/*
 * Checks the parts of the tray menu as plain values: names and hour lines, glass, mood, vitals,
 * needs, games, tiles, banners, the pet section, weather and footer. Most tests walk a table of
 * inputs with the look or text expected. Mood is worked out first, by moodOf, and then feeds the
 * status line, the portrait, the dot and the ripples. Care and experience are read from a Growth,
 * whose progress is filled in by hand under a character's or a line's id. Broken numbers are
 * passed in on purpose, since each function has its own answer to them.
 */
#include "home/MenuParts.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <limits>

namespace pelorix {
namespace {

std::string english(const Text& text) {
    return text.english();
}

TEST(MenuNames, CharactersItemsAndTheirFallbacks) {
    EXPECT_EQ(Names::character("fox"), Text::of("Fox"));
    EXPECT_EQ(Names::character("dragon_young"), Text::of("Young dragon"));
    // A known character gives a Text::of, an unknown one its own id through Text::asIs. Only the
    // case of the letters changes, so the underscore stays, whereas an unknown item such as
    // top_hat has it turned into a space.
    EXPECT_EQ(Names::character("my_pet"), Text::asIs("My_pet"));
    EXPECT_EQ(Names::character("big TINY cat"), Text::asIs("Big Tiny Cat"));
    EXPECT_EQ(Names::item("top_hat"), Text::asIs("Top Hat"));
    EXPECT_FALSE(Names::itemIcon("top_hat"));
    EXPECT_EQ(Names::itemIcon("santa_hat"), "WearSantaHat");
    EXPECT_EQ(Names::item("red_nose").note, "A wardrobe item: a round, glowing red nose");
    EXPECT_EQ(Names::color(Accent::ocean, true), 0x3380D1u);
    EXPECT_EQ(Names::color(Accent::ocean, false), 0x1D5FA3u);
}

// The "Shows in" row names this desktop's places: the tray and the task bar.
TEST(MenuNames, PlacesAreTheTrayAndTheTaskBar) {
    EXPECT_EQ(english(Names::place(AppPlace::menuBar)), "Tray");
    EXPECT_EQ(english(Names::place(AppPlace::dock)), "Task Bar");
    EXPECT_EQ(english(Names::place(AppPlace::both)), "Both");
}

TEST(MenuNames, HoursLine) {
    struct Case {
        bool bedOn;
        std::vector<int> bed;
        bool quietOn;
        std::vector<int> quiet;
        std::string line;
    };
    // A run ends at the hour after its last one, so 23 and 0 to 6 read 23:00 to 07:00 across
    // midnight. Hours 1, 2 and 13 make two runs, and the full day reads 00:00 to 00:00. A schedule
    // switched on without hours reads "off", like one switched off. The U+2060 characters are word
    // joiners, which forbid a line break beside the dash.
    const std::vector<Case> cases = {
        {true, {23, 0, 1, 2, 3, 4, 5, 6}, false, {}, "Bedtime \u206023:00\u2060\u2013\u206007:00 \u00B7 Quiet hours off"},
        {true, {}, true, {22, 23, 0, 1, 2, 3, 4, 5, 6, 7}, "Bedtime off \u00B7 Quiet \u206022:00\u2060\u2013\u206008:00"},
        {true, {1, 2, 13}, false, {}, "Bedtime \u206001:00\u2060\u2013\u206003:00, 13:00\u2060\u2013\u206014:00 \u00B7 Quiet hours off"},
        {true, HourSet::all().hours(), true, {9}, "Bedtime \u206000:00\u2060\u2013\u206000:00 \u00B7 Quiet \u206009:00\u2060\u2013\u206010:00"},
        {false, {1}, false, {2}, "Bedtime and quiet hours are off"},
    };
    for (const auto& c : cases) {
        Profile p;
        p.bedtimeOn = c.bedOn;
        p.bedtimeHours = HourSet::ofHours(c.bed);
        p.quietOn = c.quietOn;
        p.quietHours = HourSet::ofHours(c.quiet);
        EXPECT_EQ(english(Names::hoursLine(p)), c.line);
    }
}

TEST(MenuNames, NoLineBreaksInsideAnHourRun) {
    const QString runs = QString::fromStdString(Names::hourRuns(HourSet::ofHours({22, 23, 0, 1, 2, 3, 4, 5, 6, 7, 13})));
    // Each run spans from its first digit to its last: no line may break in between.
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    // Every dash marks one run. In a run such as 22:00 to 08:00 the nearest ":00" before the dash,
    // less two, is the first digit, and the next ":00" after it, plus three, is the place behind
    // the last digit.
    for (qsizetype dash = runs.indexOf(QChar(0x2013)); dash >= 0; dash = runs.indexOf(QChar(0x2013), dash + 1))
        spans.push_back({runs.lastIndexOf(QStringLiteral(":00"), dash) - 2, runs.indexOf(QStringLiteral(":00"), dash) + 3});
    // Guards the check below, which would pass without testing anything if no run were found.
    ASSERT_EQ(spans.size(), 2u) << runs.toStdString();
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, runs);
    // A boundary at the very start or end of a run is allowed; only one strictly inside it fails.
    // The finder returns -1 when there are no more.
    for (qsizetype at = lines.toNextBoundary(); at >= 0; at = lines.toNextBoundary())
        for (const auto& [from, to] : spans) EXPECT_FALSE(at > from && at < to) << "a break at " << at;
}

// The time page's hours line breaks, where it must, only between its two halves: never between a
// name and its hours.
TEST(MenuNames, TheHoursLineBreaksOnlyBetweenItsHalves) {
    Profile p;
    p.bedtimeOn = true;
    p.bedtimeHours = HourSet::ofHours({23, 0, 1, 2, 3, 4, 5, 6});
    p.quietOn = true;
    p.quietHours = HourSet::ofHours({22, 23, 0, 1, 2, 3, 4, 5, 6, 7});
    const QString line = QString::fromStdString(english(Names::hoursLine(p)));
    // The separator " · " is where the halves meet: a break on either side of the dot.
    const qsizetype dot = line.indexOf(QStringLiteral(" \u00B7 "));
    // A separator that is not found gives -1 and must end the test, because the allowed positions
    // are counted from it.
    ASSERT_GT(dot, 2);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, line);
    // The end of the text is a boundary too but not a break, so the loop stops before it. Of the
    // separator's three characters, dot + 1 lies after the first space and dot + 3 after the
    // second.
    for (qsizetype at = lines.toNextBoundary(); at >= 0 && at < line.size(); at = lines.toNextBoundary())
        EXPECT_TRUE(at == dot + 1 || at == dot + 3) << "a break at " << at << " in " << line.toStdString();
}

TEST(MenuGlass, GlowFollowsTheLift) {
    // The first argument chooses the dark glass, the second is the lift from 0 at rest to 1 fully
    // raised. Glow, blur and offset all grow with it.
    const GlassLayers rest = glass(true, 0);
    EXPECT_DOUBLE_EQ(rest.glow, 0.25);
    EXPECT_DOUBLE_EQ(rest.glowBlur, 4);
    EXPECT_DOUBLE_EQ(rest.glowOffset, 2);
    const GlassLayers raised = glass(true, 1);
    EXPECT_DOUBLE_EQ(raised.glow, 0.39);
    EXPECT_DOUBLE_EQ(raised.glowBlur, 10);
    EXPECT_DOUBLE_EQ(raised.glowOffset, 5);
    const GlassLayers light = glass(false, 1);
    EXPECT_DOUBLE_EQ(light.white, 0.84);
    EXPECT_DOUBLE_EQ(light.washFrom, 0.15);
    EXPECT_DOUBLE_EQ(light.shadeOffset, 3);
    // A lift that is not a number counts as rest. Comparing the whole struct also shows that it
    // reached no layer, since NaN never equals itself.
    EXPECT_EQ(glass(false, std::numeric_limits<double>::quiet_NaN()), glass(false, 0));
}

TEST(MenuMood, MoodAndStatusLine) {
    struct Case {
        SceneState scene;
        bool shown, held;
        PetState state;
        Mood mood;
        std::string status;
    };
    // The rows show what outranks what. A scene that is not running decides first; then hidden
    // wins over held, as in the second row, and held wins over the pet's own state, as in the
    // third. PetState::hidden is a different thing from a pet the user hid: it gives Mood::away.
    // Three scene states share Mood::stopped and differ only in the status line.
    const std::vector<Case> cases = {
        {SceneState::starting, true, false, PetState::active, Mood::starting, "Starting\u2026"},
        {SceneState::running, false, true, PetState::active, Mood::hidden, "Hidden"},
        {SceneState::running, true, true, PetState::idle, Mood::held, "Paused"},
        {SceneState::running, true, false, PetState::hidden, Mood::away, "Out of sight"},
        {SceneState::running, true, false, PetState::asleepPresent, Mood::asleep, "Asleep"},
        {SceneState::running, true, false, PetState::asleepIdle, Mood::asleep, "Asleep"},
        {SceneState::running, true, false, PetState::idle, Mood::awake, "Awake"},
        {SceneState::pausedAtLaunch, true, false, PetState::active, Mood::stopped,
         "Paused: the last two launches did not finish"},
        {SceneState::pausedByStage, true, false, PetState::idle, Mood::stopped,
         "Paused: the scene stopped three times in a minute"},
        {SceneState::failed, true, false, PetState::idle, Mood::stopped, "The scene could not start"},
    };
    for (const auto& c : cases) {
        const Mood mood = moodOf(c.scene, c.shown, c.held, c.state);
        EXPECT_EQ(mood, c.mood) << c.status;
        EXPECT_EQ(english(statusText(c.scene, mood)), c.status);
    }
    // No row above pairs a running scene with this mood; the text then follows the scene and reads
    // "Awake".
    EXPECT_EQ(english(statusText(SceneState::running, Mood::starting)), "Awake");
}

TEST(MenuMood, PortraitAndDot) {
    EXPECT_EQ(portrait(Mood::held, false), (PortraitLook{0.15, 0.7, "pause.circle.fill", false, false}));
    EXPECT_EQ(portrait(Mood::away, false), (PortraitLook{1, 1, "moon.circle.fill", false, false}));
    EXPECT_EQ(portrait(Mood::stopped, false).badge, "exclamationmark.circle.fill");
    EXPECT_TRUE(portrait(Mood::awake, false).breathes);
    // The second argument is reduced motion, which stops breathing and snoozing.
    EXPECT_FALSE(portrait(Mood::awake, true).breathes);
    EXPECT_FALSE(portrait(Mood::asleep, true).snoozes);
    EXPECT_EQ(statusDot(Mood::away), DotColour::accent);
    EXPECT_EQ(statusDot(Mood::stopped), DotColour::orange);
    EXPECT_EQ(statusDot(Mood::held), DotColour::secondary);
    EXPECT_TRUE(ripples(Mood::awake, false));
    EXPECT_FALSE(ripples(Mood::asleep, false));
}

TEST(MenuMood, EveryMoodHasItsDotColour) {
    const std::vector<std::pair<Mood, DotColour>> cases = {
        {Mood::awake, DotColour::green},      {Mood::asleep, DotColour::accent},    {Mood::away, DotColour::accent},
        {Mood::stopped, DotColour::orange},   {Mood::held, DotColour::secondary},   {Mood::hidden, DotColour::secondary},
        {Mood::starting, DotColour::secondary},
    };
    for (const auto& [mood, colour] : cases) EXPECT_EQ(statusDot(mood), colour) << static_cast<int>(mood);
}

TEST(MenuVitals, HealthIsLowBelowAQuarter) {
    const struct {
        int damage;
        bool low;
        std::string value;
    } cases[] = {{0, false, "100/100"}, {75, false, "25/100"}, {76, true, "24/100"}, {100, true, "0/100"}};
    // Low is strict here too: damage of 75 leaves 25 and is not low, 76 leaves 24 and is.
    for (const auto& c : cases) {
        const VitalsLook look = vitals("fox", Growth{}, "2026-12-16", c.damage);
        EXPECT_EQ(look.hp.low, c.low) << c.damage;
        EXPECT_EQ(english(look.hp.value), c.value);
    }
}

TEST(MenuVitals, TheSealComesWithTheTenthCarePoint) {
    const struct {
        int today;
        std::string symbol;
        std::string value;
    } cases[] = {{9, "sparkles", "9/10"}, {10, "checkmark.seal.fill", "10/10"}, {11, "checkmark.seal.fill", "10/10"}};
    for (const auto& c : cases) {
        Growth growth;
        auto& p = growth.progress["fox"];
        p.day = "2026-12-16";
        // Play takes as many points as its cap allows and needs takes the rest, so the sources add
        // up to today's total and play is never over its cap.
        p.by = {{CareSource::play, std::min(c.today, Care::cap(CareSource::play))},
                {CareSource::needs, c.today - std::min(c.today, Care::cap(CareSource::play))}};
        p.today = c.today;
        const CareLook care = vitals("fox", growth, "2026-12-16").care;
        EXPECT_EQ(care.symbol, c.symbol) << c.today;
        // The eleventh point is not shown: 11 still reads 10/10.
        EXPECT_EQ(care.value, c.value) << c.today;
    }
}

TEST(MenuTones, EachNeedAndCareSourceHasItsTone) {
    const std::vector<std::pair<Need, Tone>> needs = {
        {Need::hunger, {0xB5623E, 0xE69C7C}}, {Need::energy, {0x585EB3, 0x9DA2EE}},
        {Need::bladder, {0x2B827C, 0x5CC6BE}}, {Need::hygiene, {0x3276B0, 0x77B6EC}},
        {Need::fun, {0x8D56A3, 0xC99CDD}},     {Need::rest, {0x5B7D38, 0x9CC273}},
    };
    for (const auto& [need, tone] : needs) {
        EXPECT_EQ(needTone(need).light, tone.light) << rawValue(need);
        EXPECT_EQ(needTone(need).dark, tone.dark) << rawValue(need);
        // A card takes its need's tone until the need runs low.
        const NeedLook card = needCard(need, Needs({{need, 0.5}}));
        EXPECT_EQ(card.tone.light, tone.light) << rawValue(need);
        // At 0.1 the shared warning tone replaces the need's own, so being low matters more than
        // which need it is.
        EXPECT_EQ(needCard(need, Needs({{need, 0.1}})).tone.dark, Tones::low.dark) << rawValue(need);
    }
    const std::vector<std::pair<CareSource, Tone>> sources = {
        {CareSource::affection, Tones::hp}, {CareSource::play, Tones::play}, {CareSource::needs, Tones::needs},
        {CareSource::discovery, Tones::exp}, {CareSource::together, Tones::together},
    };
    for (const auto& [source, tone] : sources) {
        EXPECT_EQ(careTone(source).light, tone.light) << rawValue(source);
        EXPECT_EQ(careTone(source).dark, tone.dark) << rawValue(source);
    }
}

TEST(MenuNeeds, PercentagesRoundHalvesUpAndStayWithinTheBar) {
    // The fractions 0.125 and 0.375 are exact in binary, so they are true halves: 12.5 becomes 13,
    // where rounding to even would give 12. Values outside 0 to 1 are held to the ends, and NaN
    // reads 0%.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.125, "13%"}, {0.124, "12%"}, {0.375, "38%"}, {0.004, "0%"}, {0.996, "100%"},
        {-0.2, "0%"},   {1.5, "100%"},  {std::numeric_limits<double>::quiet_NaN(), "0%"},
    };
    for (const auto& [fraction, text] : cases) EXPECT_EQ(percentText(fraction), text) << fraction;
}

TEST(MenuVitals, HealthAndNoExperienceOutsideAGrowthLine) {
    const VitalsLook look = vitals("fox", Growth{}, "2026-12-16");
    EXPECT_EQ(english(look.hp.value), "100/100");
    EXPECT_DOUBLE_EQ(look.hp.fraction, 1);
    EXPECT_FALSE(look.hp.low);
    // The fox belongs to no growth line, so the look has no experience at all, not an empty bar.
    EXPECT_FALSE(look.exp);
    EXPECT_EQ(look.care.value, "0/10");
    EXPECT_TRUE(look.care.cells.empty());
    EXPECT_EQ(look.care.symbol, "sparkles");
    // One tooltip line for each care source, present even with no care given.
    ASSERT_EQ(look.care.tooltip.size(), 5u);
    EXPECT_EQ(english(look.care.tooltip[0]), "Petting 0/" + std::to_string(Care::cap(CareSource::affection)));
}

TEST(MenuVitals, ExperienceOfAGrowingCharacter) {
    Growth growth;
    const VitalsLook first = vitals("dragon_hatchling", growth, "2026-12-16");
    ASSERT_TRUE(first.exp);
    EXPECT_EQ(first.exp->level, 1);
    // Unlike health, experience at zero is not flagged as low.
    EXPECT_FALSE(first.exp->low);
    const auto exp = Vitals::exp("dragon_hatchling", growth);
    // The amount needed is optional, so both parts are checked before it is read below.
    ASSERT_TRUE(exp && exp->needed);
    EXPECT_EQ(english(first.exp->value), "0/" + std::to_string(*exp->needed));

    growth.progress["dragon"].care = Growth::maxCare;
    // Care is stored for the dragon line, so this expects the first growth line to be the
    // dragon's. At its last stage with full care there is no next level, and the value becomes
    // "Max" over a full bar.
    const VitalsLook last = vitals(Growth::lines().front().stages.back(), growth, "2026-12-16");
    ASSERT_TRUE(last.exp);
    EXPECT_EQ(english(last.exp->value), "Max");
    EXPECT_DOUBLE_EQ(last.exp->fraction, 1);
}

TEST(MenuVitals, CareCellsFollowTheSourcesAndStopAtTen) {
    Growth growth;
    auto& p = growth.progress["fox"];
    p.day = "2026-12-16";
    // Twelve points for ten cells. Affection fills 3 and play 4, which leaves 3 cells for the 5
    // points of needs, so the cut falls on the last source.
    p.by = {{CareSource::affection, 3}, {CareSource::play, 4}, {CareSource::needs, 5}};
    p.today = 12;
    const CareLook care = vitals("fox", growth, "2026-12-16").care;
    ASSERT_EQ(care.cells.size(), 10u);
    EXPECT_EQ(std::count(care.cells.begin(), care.cells.end(), CareSource::affection), 3);
    EXPECT_EQ(std::count(care.cells.begin(), care.cells.end(), CareSource::play), 4);
    EXPECT_EQ(care.cells.back(), CareSource::needs);
    EXPECT_EQ(care.value, "10/10");
    EXPECT_EQ(care.symbol, "checkmark.seal.fill");
    // The tooltip gives the source's own count against its own cap, not its number of cells.
    EXPECT_EQ(english(care.tooltip[1]), "Games 4/" + std::to_string(Care::cap(CareSource::play)));

    // Another day's care counts for nothing today.
    const CareLook other = vitals("fox", growth, "2026-12-17").care;
    EXPECT_TRUE(other.cells.empty());
    EXPECT_EQ(other.value, "0/10");
}

TEST(MenuNeeds, LevelsPercentagesAndLowTone) {
    Needs needs({{Need::hunger, 0.2}, {Need::energy, 0.25}, {Need::fun, 0.424}});
    // These two are written into the map after construction. A level that is not a number is shown
    // as full and not low, although percentText alone would say 0%; the level 7 is held to 100%.
    needs.levels[Need::rest] = std::numeric_limits<double>::quiet_NaN();
    needs.levels[Need::hygiene] = 7;
    const NeedLook food = needCard(Need::hunger, needs);
    EXPECT_TRUE(food.low);
    EXPECT_EQ(food.tone.light, Tones::low.light);
    EXPECT_EQ(food.percent, "20%");
    EXPECT_EQ(english(food.name), "Food");
    const NeedLook sleep = needCard(Need::energy, needs);
    EXPECT_FALSE(sleep.low);
    EXPECT_EQ(sleep.tone.dark, 0x9DA2EEu);
    EXPECT_EQ(needCard(Need::fun, needs).percent, "42%");
    // A need without a stored level counts as full.
    EXPECT_EQ(needCard(Need::bladder, needs).percent, "100%");
    const NeedLook rest = needCard(Need::rest, needs);
    EXPECT_EQ(rest.percent, "100%");
    EXPECT_FALSE(rest.low);
    EXPECT_EQ(needCard(Need::hygiene, needs).percent, "100%");
}

TEST(MenuGames, FlyChaseOnlyForFlyers) {
    const auto fox = gameCards("fox");
    ASSERT_EQ(fox.size(), 3u);
    EXPECT_EQ(english(fox[2].name), "Hide and Seek");
    EXPECT_EQ(english(fox[0].hint), "Pick up the ball and throw it");
    const auto dragon = gameCards("dragon_adult");
    ASSERT_EQ(dragon.size(), 4u);
    EXPECT_EQ(dragon[3].symbol, "ladybug.fill");
}

TEST(MenuPages, ShownPageAndRowChoice) {
    // The pet page is never shown as such: weather takes its place, while the other pages tried
    // here stand for themselves.
    EXPECT_EQ(shownPage(MenuPage::pet), MenuPage::weather);
    EXPECT_EQ(shownPage(MenuPage::time), MenuPage::time);
    EXPECT_EQ(shownPage(MenuPage::together), MenuPage::together);
    EXPECT_EQ(english(pageLook(MenuPage::together).title), "Together");
    // Widths go from widest to narrowest and the first that fits wins: 380 is too little for 400,
    // so the 350 row is taken. When nothing fits, as with 10, the last is used, so the result is a
    // usable index.
    const std::vector<double> widths{400, 350, 200};
    const auto width = [&](std::size_t i) { return widths[i]; };
    EXPECT_EQ(firstFitting(3, 410, width), 0u);
    EXPECT_EQ(firstFitting(3, 380, width), 1u);
    EXPECT_EQ(firstFitting(3, 300, width), 2u);
    EXPECT_EQ(firstFitting(3, 10, width), 2u);
}

TEST(MenuTiles, ShowHideAndPause) {
    const TileLook hidden = showTile(false);
    EXPECT_EQ(hidden.symbol, "eye");
    EXPECT_EQ(english(hidden.label), "Show");
    // The tile is lit while the pet is hidden, and its label names what a press does.
    EXPECT_TRUE(hidden.on);
    // A hidden pet cannot be paused, so the tile is disabled.
    EXPECT_FALSE(holdTile(false, false).enabled);
    const TileLook held = holdTile(true, true);
    EXPECT_EQ(held.symbol, "play.fill");
    EXPECT_EQ(english(held.label), "Resume");
    EXPECT_TRUE(held.on && held.enabled);
}

TEST(MenuBanners, UpdateBanner) {
    const auto installed = updateBanner(true, std::string("1.4"), Placement::installed, true);
    EXPECT_TRUE(installed.shown);
    EXPECT_EQ(installed.symbol, "arrow.down.circle.fill");
    EXPECT_EQ(english(*installed.version), "Version 1.4 is ready.");
    EXPECT_FALSE(installed.move);
    EXPECT_TRUE(installed.buttonEnabled);
    const auto elsewhere = updateBanner(true, std::nullopt, Placement::diskImage, true);
    EXPECT_EQ(elsewhere.symbol, "folder.badge.questionmark");
    // Without an update the advice to move is the main action. Once a version is known too, as
    // below, the update button joins it and moving becomes secondary.
    EXPECT_TRUE(elsewhere.move && !elsewhere.moveSecondary && !elsewhere.button);
    const auto both = updateBanner(true, std::string("2.0"), Placement::elsewhere, false);
    EXPECT_TRUE(both.moveSecondary && both.button && !both.buttonEnabled);
    // A checker that is not live hides the whole banner, even with a version known and the program
    // in the wrong place.
    EXPECT_FALSE(updateBanner(false, std::string("2.0"), Placement::elsewhere, true).shown);
    EXPECT_FALSE(updateBanner(true, std::nullopt, Placement::installed, true).shown);
}

TEST(MenuPetSection, SizeRulerCharacterChipsAndSound) {
    const auto ruler = sizeRuler(PetSize::normal);
    ASSERT_EQ(ruler.size(), 3u);
    EXPECT_TRUE(ruler[1].selected);
    // The chosen mark is drawn at full scale and its smaller neighbour at 0.9; the sides of 11, 14
    // and 18 do not depend on the choice.
    EXPECT_DOUBLE_EQ(ruler[1].markScale, 1);
    EXPECT_DOUBLE_EQ(ruler[0].markScale, 0.9);
    EXPECT_DOUBLE_EQ(ruler[2].markSide, 18);
    EXPECT_DOUBLE_EQ(ruler[1].markSide, 14);
    EXPECT_DOUBLE_EQ(ruler[0].markSide, 11);
    EXPECT_EQ(petHeight(PetSize::large), 224);

    const auto chips = characterChips({"fox", "dragon_hatchling", "dragon_young", "fat_cat"}, "dragon_young");
    // Four ids make three chips: the two dragon stages share one, which carries the line's id and
    // is selected when either stage is the current character.
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[1].id, "dragon");
    EXPECT_TRUE(chips[1].selected);
    EXPECT_FALSE(chips[0].selected);
    EXPECT_TRUE(characterChips({}, "fox").empty());

    const SoundLook silentOn = soundRow(true, 0);
    EXPECT_EQ(silentOn.symbol, "speaker.slash.fill");
    // Symbol and label answer different questions. At volume 0 nothing is heard, so the speaker is
    // crossed out, yet the switch is still on and the label offers to mute.
    EXPECT_EQ(english(silentOn.label), "Mute Sounds");
    const SoundLook off = soundRow(false, 0.5);
    EXPECT_EQ(off.symbol, "speaker.slash.fill");
    EXPECT_TRUE(off.dim);
    EXPECT_FALSE(off.sliderEnabled);
    EXPECT_EQ(english(off.label), "Turn Sounds On");
    EXPECT_EQ(soundRow(true, 0.45).percent, "45%");
    // The volume moves to a step, from 0.43 to 0.45, and stops at 1; a value that is not a number
    // becomes the default.
    EXPECT_DOUBLE_EQ(steppedVolume(0.43), 0.45);
    EXPECT_DOUBLE_EQ(steppedVolume(1.7), 1);
    EXPECT_DOUBLE_EQ(steppedVolume(std::numeric_limits<double>::quiet_NaN()), Profile::defaultVolume);
    EXPECT_EQ(english(dayTitle(std::nullopt)), "Your pet's day");
    EXPECT_EQ(english(dayTitle(12)), "Day 12 with you");
}

TEST(MenuWeather, SymbolsByKindLevelAndNight) {
    struct Case {
        WeatherKind kind;
        int level;
        double hour;
        std::string symbol;
    };
    // Night swaps in a moon symbol, but heavy rain at level 3 and fog have none to swap in. At
    // 19.5 it is still day, at 20 night, and at 5.5 night has not ended.
    const std::vector<Case> cases = {
        {WeatherKind::clear, 1, 19.5, "cloud.sun.fill"},
        {WeatherKind::clear, 1, 20.0, "cloud.moon.fill"},
        {WeatherKind::clear, 2, 12, "sun.max.fill"},
        {WeatherKind::clear, 2, 23, "moon.stars.fill"},
        {WeatherKind::rain, 3, 23, "cloud.heavyrain.fill"},
        {WeatherKind::rain, 1, 23, "cloud.moon.rain.fill"},
        {WeatherKind::storm, 2, 2, "cloud.moon.bolt.fill"},
        {WeatherKind::storm, 2, 12, "cloud.bolt.rain.fill"},
        {WeatherKind::clouds, 1, 5.5, "cloud.moon.fill"},
        {WeatherKind::fog, 0, 3, "cloud.fog.fill"},
    };
    for (const auto& c : cases) {
        const WeatherNow now{c.kind, c.level, std::nullopt, std::nullopt};
        EXPECT_EQ(weatherSymbol(now, nightShare(c.hour) > 0.5), c.symbol) << c.hour;
    }
    // With no weather known the symbol is the same by day and by night.
    EXPECT_EQ(weatherSymbol(std::nullopt, true), "cloud.sun.fill");
    EXPECT_EQ(english(weatherStoryLine(std::nullopt)), "Up to three times a day");
    EXPECT_EQ(english(effectButton(false)), "Turn Effect On");
}

TEST(MenuWeather, DegreesAndSpokenText) {
    EXPECT_EQ(degrees(20.5, false), "21\u00B0");
    // Rounding comes after the conversion: 20.5 gives 68.9 and so 69, while rounding to 21 first
    // would give 69.8 and so 70.
    EXPECT_EQ(degrees(20.5, true), "69\u00B0");
    // A small negative value must not read as "-0".
    EXPECT_EQ(degrees(-0.4, false), "0\u00B0");
    EXPECT_EQ(degrees(-0.6, false), "-1\u00B0");
    EXPECT_EQ(degrees(std::numeric_limits<double>::quiet_NaN(), false), "\u2013\u00B0");
    const WeatherNow placeOnly{WeatherKind::clear, 1, std::nullopt, std::string("Bremen")};
    const auto spokenPlace = spokenWeather(placeOnly, false);
    // Without a reading only the place is spoken. A reading without a place gives three phrases
    // further down: temperature, feel, and high with low.
    ASSERT_EQ(spokenPlace.size(), 1u);
    EXPECT_EQ(english(spokenPlace[0]), "Bremen");
    const WeatherNow full{WeatherKind::rain, 1, Reading{12, 10, 14, 6}, std::nullopt};
    const auto spoken = spokenWeather(full, false);
    ASSERT_EQ(spoken.size(), 3u);
    EXPECT_EQ(english(spoken[1]), "Feels like 10\u00B0");
    EXPECT_EQ(english(spoken[2]), "High 14\u00B0, low 6\u00B0");
}

TEST(MenuFooter, WordsAndHintsDropInOrder) {
    const auto wide = footer(footerRows[0]);
    EXPECT_EQ(wide[0].keys, "Ctrl+,");
    EXPECT_EQ(wide[3].keys, "Ctrl+Q");
    // A button that shows its word needs no tooltip; once the word is dropped, the tooltip takes
    // it over.
    EXPECT_TRUE(wide[1].tooltip.key.empty());
    // Higher rows are for less room. The key hints are gone by this row and Feedback has lost its
    // word; Help loses its own in the next. The first and last buttons keep theirs even there.
    const auto third = footer(footerRows[2]);
    EXPECT_TRUE(third[0].keys.empty());
    EXPECT_TRUE(third[1].word);
    EXPECT_FALSE(third[2].word);
    EXPECT_EQ(english(third[2].tooltip), "Feedback");
    const auto narrow = footer(footerRows[3]);
    EXPECT_FALSE(narrow[1].word);
    EXPECT_EQ(english(narrow[1].tooltip), "Help");
    EXPECT_TRUE(narrow[0].word && narrow[3].word);
}

} // namespace
} // namespace pelorix
