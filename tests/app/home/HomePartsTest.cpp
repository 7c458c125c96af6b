/*
 * Checks how plain state becomes what the home page shows, from the masthead down to the update
 * button. The tests hand values straight to functions such as hero, atmosphere and behaviourRows
 * and compare the looks that come back, so no window is built. The way back, from a pressed row to
 * a stored setting, runs through setBehaviour, which writes to a Recorder here. No state passes
 * between tests; those with a Profile start from a default one, so some expectations rest on its
 * defaults.
 */
#include "home/HomeParts.h"

#include <gtest/gtest.h>

#include <limits>

namespace pelorix {
namespace {

// Stands in for the app model: keeps the profile and counts the writes that reach it.
struct Recorder {
    Profile profile;
    // Rises on a repeated value too, so an unchanged count means that set was not called at all.
    int writes = 0;
    template <class T>
    void set(T Profile::*field, T value) {
        // T is deduced from both arguments, so one template serves the switches and the enums, and
        // a value must have exactly its field's type.
        profile.*field = value;
        ++writes;
    }
};

TEST(HomeMasthead, VersionCapsuleAndLinks) {
    const MastheadLook look = masthead("1.4", "212", false, 0);
    EXPECT_EQ(look.version, "v1.4");
    EXPECT_EQ(look.spoken.english(), "Version 1.4 (212)");
    EXPECT_FALSE(look.wardrobeLink);
    EXPECT_FALSE(look.collectionLink);
    // An empty version keeps its prefix, so the capsule reads "v" alone.
    EXPECT_EQ(masthead("", "", false, 0).version, "v");
    EXPECT_TRUE(masthead("1", "1", true, 3).wardrobeLink);
    EXPECT_TRUE(masthead("1", "1", true, 3).collectionLink);
}

TEST(HomeMasthead, BannerBlockOnlyWhenSomethingIsToTell) {
    // A live checker with no version and a program in its right place has nothing to say. It is
    // reused below, so that only the other two arguments can raise a banner.
    const UpdateBannerLook none = updateBanner(true, std::nullopt, Placement::installed, true);
    EXPECT_FALSE(homeBanners(Mood::awake, false, none).any());
    const HomeBanners both = homeBanners(Mood::stopped, true, none);
    EXPECT_TRUE(both.scene && both.fellBack && !both.update);
    // A known version while the checker is not live tells nothing.
    EXPECT_FALSE(homeBanners(Mood::awake, false, updateBanner(false, std::string("2.0"), Placement::installed, true)).any());
    EXPECT_TRUE(homeBanners(Mood::awake, false, updateBanner(true, std::string("2.0"), Placement::installed, true)).update);
}

TEST(HomeHero, NameDayAndDiary) {
    // Inputs first, then the three texts expected. A name of spaces counts as empty and gives way
    // to the character's name. Day 0 is shown, while -3 gives no line, like a missing day. An
    // empty diary is treated as no diary, so the placeholder appears, and its words depend on the
    // mood: "On your desktop" for the awake pet, "Your pet's day" in the other moods listed.
    const struct {
        std::string name;
        std::string character;
        std::optional<std::int64_t> day;
        std::optional<std::string> diary;
        Mood mood;
        std::string shownName, shownDay, shownDiary;
    } cases[] = {
        {"Juniper", "fox", 12, std::string("Chased a moth."), Mood::awake, "Juniper", "Day 12 with you", "Chased a moth."},
        {"", "fox", std::nullopt, std::nullopt, Mood::awake, "Fox", "", "On your desktop"},
        {"   ", "dragon_young", 0, std::string(""), Mood::asleep, "Young dragon", "Day 0 with you", "Your pet's day"},
        {"", "whale", -3, std::nullopt, Mood::held, "Whale", "", "Your pet's day"},
        {"\u05E9\u05DC\u05D5\u05DD", "fox", std::numeric_limits<std::int64_t>::max(), std::nullopt, Mood::hidden,
         "\u05E9\u05DC\u05D5\u05DD", "Day 9223372036854775807 with you", "Your pet's day"},
        {"<b>Bold</b>", "", 1, std::nullopt, Mood::stopped, "<b>Bold</b>", "Day 1 with you", "Your pet's day"},
    };
    for (const auto& c : cases) {
        const HeroLook look = hero(c.name, c.character, c.day, c.diary, SceneState::running, c.mood, false, Accent::amber);
        EXPECT_EQ(look.name.english(), c.shownName) << c.name;
        EXPECT_EQ(look.day ? look.day->english() : "", c.shownDay) << c.name;
        EXPECT_EQ(look.diary ? *look.diary : look.placeholder.english(), c.shownDiary) << c.name;
    }
    // A name the user typed is shown as typed, never read as a pattern or markup.
    EXPECT_TRUE(hero("%1", "fox", {}, {}, SceneState::running, Mood::awake, false, Accent::amber).name.plain);
}

TEST(HomeHero, PictureByMoodAndMotion) {
    // Reduced motion stops breathing and snoozing but leaves colour and badge alone. Away keeps
    // full colour and only gains a badge; held, hidden, starting and stopped fade to 0.2 and 0.65.
    // The menu's portrait of a held pet has 0.15 and 0.7 instead, so the two cannot share these
    // numbers.
    const struct {
        Mood mood;
        bool reduce;
        double saturation, opacity;
        std::string badge;
        bool breathes, snoozes, orange;
    } cases[] = {
        {Mood::awake, false, 1, 1, "", true, false, false},
        {Mood::awake, true, 1, 1, "", false, false, false},
        {Mood::asleep, false, 1, 1, "", false, true, false},
        {Mood::asleep, true, 1, 1, "", false, false, false},
        {Mood::away, false, 1, 1, "moon.circle.fill", false, false, false},
        {Mood::held, false, 0.2, 0.65, "pause.circle.fill", false, false, false},
        {Mood::hidden, false, 0.2, 0.65, "eye.slash.circle.fill", false, false, false},
        {Mood::starting, false, 0.2, 0.65, "", false, false, false},
        {Mood::stopped, false, 0.2, 0.65, "exclamationmark.circle.fill", false, false, true},
    };
    for (const auto& c : cases) {
        const HeroLook look = hero("", "fox", {}, {}, SceneState::running, c.mood, c.reduce, Accent::amber);
        // The mood's number tells which row failed; awake and asleep each have two rows, which
        // differ in reduce.
        EXPECT_DOUBLE_EQ(look.picture.saturation, c.saturation) << int(c.mood);
        EXPECT_DOUBLE_EQ(look.picture.opacity, c.opacity) << int(c.mood);
        EXPECT_EQ(look.picture.badge, c.badge) << int(c.mood);
        EXPECT_EQ(look.picture.breathes, c.breathes) << int(c.mood);
        EXPECT_EQ(look.picture.snoozes, c.snoozes) << int(c.mood);
        EXPECT_EQ(look.orangeBadge, c.orange) << int(c.mood);
    }
    const HeroLook slate = hero("", "fox", {}, {}, SceneState::running, Mood::awake, false, Accent::slate);
    EXPECT_EQ(slate.tone.light, 0x4F5B69u);
    EXPECT_EQ(slate.tone.dark, 0x6B7887u);
    // The mood alone cannot choose this sentence: a scene paused at launch is Mood::stopped as
    // well, so the status also reads the scene state.
    EXPECT_EQ(hero("", "fox", {}, {}, SceneState::failed, Mood::stopped, false, Accent::amber).status.english(),
              "The scene could not start");
}

TEST(HomeAtmosphere, NoWeatherYetAndTheNightTurn) {
    Profile profile;
    const AtmosphereLook empty = atmosphere(std::nullopt, std::nullopt, profile, 12);
    EXPECT_TRUE(empty.readout.empty());
    EXPECT_EQ(empty.symbol, weatherSymbol(std::nullopt, false));
    // No story gives the standing line, whereas an empty story, two lines down, is passed on as an
    // empty line.
    EXPECT_EQ(empty.story.english(), "Up to three times a day");
    // The button names what a press will do, so effects that are on, as in a default profile, read
    // "Turn Effect Off".
    EXPECT_EQ(empty.effect.english(), "Turn Effect Off");
    EXPECT_EQ(atmosphere(std::nullopt, std::string(), profile, 12).story.english(), "");

    WeatherNow clear{WeatherKind::clear, 3, Reading{21.4, 20, 24, 12}, std::string("Izmir")};
    // Night falls between 19 and 20 o'clock. An hour that is not a number, tried below, counts as
    // day.
    EXPECT_FALSE(atmosphere(clear, std::nullopt, profile, 19).night);
    EXPECT_TRUE(atmosphere(clear, std::nullopt, profile, 20).night);
    EXPECT_EQ(atmosphere(clear, std::nullopt, profile, 20).symbol, "moon.stars.fill");
    EXPECT_TRUE(atmosphere(clear, std::nullopt, profile, 12).multicolour);
    EXPECT_FALSE(atmosphere(clear, std::nullopt, profile, std::numeric_limits<double>::quiet_NaN()).night);
    const auto readout = atmosphere(clear, std::nullopt, profile, 12).readout;
    // Place and reading together make four lines. The temperature is the second, with 21.4 rounded
    // to 21; the assertion keeps that index within the list.
    ASSERT_EQ(readout.size(), 4u);
    EXPECT_EQ(readout[1].english(), "21\u00B0");
    // A kind without a reading has nothing to lay over the sky.
    EXPECT_TRUE(atmosphere(WeatherNow{WeatherKind::rain, 1, std::nullopt, std::nullopt}, std::nullopt, profile, 12)
                    .readout.empty());

    profile.weatherEffects = false;
    // With both schedules off the line becomes a single sentence instead of two halves that each
    // say "off".
    profile.bedtimeOn = false;
    profile.quietOn = false;
    const AtmosphereLook off = atmosphere(std::nullopt, std::nullopt, profile, 12);
    EXPECT_EQ(off.effect.english(), "Turn Effect On");
    EXPECT_EQ(off.hours.english(), "Bedtime and quiet hours are off");
}

TEST(HomeGames, WakeToPlayWhileNotAwake) {
    // Lists by hand the moods other than awake; a new mood has to be added here to be covered.
    for (const Mood mood : {Mood::asleep, Mood::held, Mood::hidden, Mood::away, Mood::starting, Mood::stopped}) {
        const GamesLook look = homeGames("fox", mood);
        EXPECT_FALSE(look.enabled);
        EXPECT_TRUE(look.wakePill);
        EXPECT_DOUBLE_EQ(look.opacity, 0.48);
    }
    const GamesLook awake = homeGames("fox", Mood::awake);
    EXPECT_TRUE(awake.enabled && !awake.wakePill);
    EXPECT_EQ(awake.tiles.size(), 3u);
    const GamesLook flyer = homeGames("dragon_adult", Mood::awake);
    // A flyer's extra game comes last. This must stop the test on a wrong count, since back() on
    // an empty list is undefined.
    ASSERT_EQ(flyer.tiles.size(), 4u);
    EXPECT_EQ(flyer.tiles.back().game, SoloGame::bug);
}

TEST(HomeBehaviour, RowsFollowTheProfile) {
    Profile p;
    p.quietOn = false;
    p.seasons = SeasonSetting::south;
    p.place = AppPlace::dock;
    const auto rows = behaviourRows(p);
    ASSERT_EQ(rows.size(), 8u);
    // Pins the order of the rows, which the indexes below depend on: 0 is bedtime, 1 quiet hours,
    // 2 the seasons and 7 the place.
    const std::vector<std::string> symbols{"bed.double.fill", "speaker.wave.1.fill", "leaf.fill", "figure.walk",
                                           "moon.zzz.fill", "rectangle.inset.filled", "bell.badge.fill",
                                           "dock.rectangle"};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].symbol, symbols[i]);
    EXPECT_TRUE(rows[0].on);
    EXPECT_FALSE(rows[1].on);
    EXPECT_EQ(rows[2].control, RowControl::picker);
    EXPECT_EQ(rows[2].chosen, 2);
    // Looks the label up through the chosen index, so reordering the options without the enum's
    // mapping, or the reverse, fails here.
    EXPECT_EQ(rows[2].options[rows[2].chosen].english(), "Southern Hemisphere");
    EXPECT_EQ(rows[7].control, RowControl::segments);
    EXPECT_EQ(rows[7].chosen, 1);
    // The full-width hairline parts the schedule from the behaviour.
    EXPECT_EQ(rows[3].hairline, 0);
    EXPECT_EQ(rows[4].hairline, 32);

    // A stored value outside the choices selects none and breaks nothing.
    p.place = static_cast<AppPlace>(9);
    p.seasons = static_cast<SeasonSetting>(-1);
    // No choice matches, so chosen is -1. Whoever indexes options with it, as above, has to rule
    // that out first.
    EXPECT_EQ(behaviourRows(p)[7].chosen, -1);
    EXPECT_EQ(behaviourRows(p)[2].chosen, -1);
}

TEST(HomeBehaviour, EachRowWritesItsOwnFieldThroughSet) {
    const struct {
        BehaviourRow row;
        int value;
        bool Profile::*field;
    } toggles[] = {{BehaviourRow::bedtime, 0, &Profile::bedtimeOn},
                   {BehaviourRow::quiet, 0, &Profile::quietOn},
                   {BehaviourRow::wander, 0, &Profile::wander},
                   {BehaviourRow::sleepWhenIdle, 0, &Profile::sleepWhenIdle},
                   {BehaviourRow::overFullScreen, 1, &Profile::overFullScreen},
                   {BehaviourRow::notifications, 1, &Profile::notifications}};
    for (const auto& t : toggles) {
        Recorder model;
        Profile expected = model.profile;
        expected.*t.field = t.value != 0;
        setBehaviour(model, t.row, t.value);
        // Compares the whole profile, so a row that wrote a neighbouring field, or a second one,
        // would fail too.
        EXPECT_EQ(model.profile, expected) << int(t.row);
        EXPECT_EQ(model.writes, 1);
    }
    Recorder model;
    setBehaviour(model, BehaviourRow::seasons, 3);
    EXPECT_EQ(model.profile.seasons, SeasonSetting::off);
    setBehaviour(model, BehaviourRow::place, 2);
    EXPECT_EQ(model.profile.place, AppPlace::both);
    // Places run from 0 to 2 but seasons from 0 to 3, where 3 means off. So 3 is out of range for
    // the first and a proper choice for the second, hence the exception.
    for (const int bad : {-1, 3, 4, 1000}) {
        setBehaviour(model, BehaviourRow::place, bad);
        if (bad != 3) setBehaviour(model, BehaviourRow::seasons, bad);
    }
    // Only the two good writes count: a value out of range is dropped, not clamped. The place
    // below could not show this by itself, since 1000 clamped to the last choice would also end as
    // both.
    EXPECT_EQ(model.writes, 2);
    EXPECT_EQ(model.profile.place, AppPlace::both);
}

TEST(HomePetCard, SwatchesStagesAndPace) {
    Profile p;
    p.accent = Accent::ocean;
    Growth growth;
    PetCardLook look = homePetCard(p, growth, {});
    ASSERT_EQ(look.swatches.size(), 7u);
    EXPECT_EQ(std::count_if(look.swatches.begin(), look.swatches.end(), [](const Swatch& s) { return s.selected; }), 1);
    // Ocean is the fifth swatch; the count above makes sure that no other is selected with it.
    EXPECT_TRUE(look.swatches[4].selected);
    EXPECT_FALSE(look.characterRow);
    EXPECT_TRUE(look.stages.empty());
    EXPECT_EQ(look.nameOwner, "fox");
    EXPECT_EQ(look.pace, 0);

    // One stage of the line unlocked: no stage row; every stage: one choice each, the shown one chosen.
    p.character = "dragon_hatchling";
    EXPECT_TRUE(homePetCard(p, growth, {"fox", "dragon"}).stages.empty());
    // Progress is kept under the line's id, not the stage's. Full care unlocks the whole line, so
    // the four stages appear, and dragon_young is the second of them.
    growth.progress["dragon"].care = Growth::maxCare;
    p.character = "dragon_young";
    look = homePetCard(p, growth, {"fox", "dragon"});
    EXPECT_TRUE(look.characterRow);
    ASSERT_EQ(look.stages.size(), 4u);
    EXPECT_TRUE(look.stages[1].selected);
    EXPECT_EQ(look.stages[0].name.english(), "Dragon hatchling");
    // The name belongs to the line, so moving between its stages keeps a draft.
    EXPECT_EQ(look.nameOwner, "dragon");

    p.walkPace = WalkPace::fast;
    EXPECT_EQ(homePetCard(p, growth, {}).pace, 1);
    p.walkPace = static_cast<WalkPace>(7);
    // An unknown pace selects nothing, just as an unknown place or season does.
    EXPECT_EQ(homePetCard(p, growth, {}).pace, -1);
}

TEST(HomeFooter, UpdateButtonNamesTheNextStep) {
    const UpdateButtonLook idle = updateButton(true, true, std::nullopt);
    EXPECT_EQ(idle.text.english(), "Check for Updates\u2026");
    EXPECT_EQ(idle.symbol, "arrow.triangle.2.circlepath");
    EXPECT_TRUE(idle.enabled);
    const UpdateButtonLook found = updateButton(true, true, std::string("3.1"));
    EXPECT_EQ(found.text.english(), "Update to 3.1\u2026");
    EXPECT_EQ(found.symbol, "arrow.down.circle.fill");
    // Both flags must hold for the button to work. A version already found does not make up for
    // the second one, as the next line shows.
    EXPECT_FALSE(updateButton(false, true, std::nullopt).enabled);
    EXPECT_FALSE(updateButton(true, false, std::string("3.1")).enabled);
    // Greyed for want of an update feed, it says why; greyed while a check runs, it needs no reason.
    const UpdateButtonLook noFeed = updateButton(false, false, std::nullopt);
    // Must stop the test when there is no reason, because the next line dereferences it.
    ASSERT_TRUE(noFeed.reason);
    EXPECT_EQ(noFeed.reason->english(), "This build has no update feed, so it cannot check for updates.");
    EXPECT_FALSE(updateButton(true, false, std::nullopt).reason);
}

} // namespace
} // namespace pelorix
