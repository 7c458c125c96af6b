/*
 * Checks how a profile is read from JSON, written back, bounded and reset. Reading and bounding
 * are two steps: fromJson accepts an object and falls back to the default for each value it cannot
 * read, while sanitized() later enforces limits on volume, names, ids and lists. A caller that
 * skips the second step can therefore hold a volume of 7. The last tests cover the values derived
 * from several fields and the identifier rule.
 */
#include "storage/Profile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace pelorix;
using nlohmann::json;

namespace {

// The expectations record a failure without stopping the test, so a text that gives no profile
// still yields defaults and the caller's own checks run on.
Profile read(const std::string& text) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line reports together with the text.
    const auto value = json::parse(text, nullptr, false);
    EXPECT_FALSE(value.is_discarded()) << text;
    const auto profile = Profile::fromJson(value);
    EXPECT_TRUE(profile.has_value()) << text;
    return profile.value_or(Profile());
}

} // namespace

TEST(Profile, EmptyObjectReadsAsDefaults) {
    EXPECT_EQ(read("{}"), Profile());
    const Profile p;
    EXPECT_EQ(p.character, "fox");
    EXPECT_EQ(p.volume, 0.5);
    EXPECT_EQ(p.place, AppPlace::menuBar);
    // The hours are listed in ascending order, so a night that runs past midnight shows 23 last.
    EXPECT_EQ(p.bedtimeHours.hours(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 23}));
    EXPECT_EQ(p.quietHours.hours(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 22, 23}));
    EXPECT_TRUE(p.usageReports);
    EXPECT_FALSE(p.usageInstall);
}

TEST(Profile, OnlyObjectsAreProfiles) {
    for (const char* text : {"[]", "\"profile\"", "3", "null", "true"})
        EXPECT_FALSE(Profile::fromJson(json::parse(text))) << text;
}

TEST(Profile, UnreadableValuesKeepTheirDefaultsOneByOne) {
    // One wrong entry costs the whole list: the outfit with a 3 in it does not keep "hat". Names
    // of choices are case-sensitive too, so "Dock" is unreadable although "dock" is a place.
    const Profile p = read(R"({
        "volume": "loud", "size": "huge", "accent": "Coral", "outfit": ["hat", 3],
        "sound": 0, "nickname": 12, "place": "Dock", "seasons": "winter", "bedtimeHours": "night",
        "quietHours": [1.5], "walkPace": null, "petName": "Rex", "welcomed": true, "unknownKey": 1})");
    Profile expected;
    expected.petName = "Rex";
    expected.welcomed = true;
    EXPECT_EQ(p, expected);
}

TEST(Profile, ReadsEveryKeyItWrites) {
    // A field left at its default would compare equal even if its key were never written, so a new
    // field needs a value here that differs from its default.
    Profile p;
    p.nickname = "Ann";
    p.petName = "Rex";
    p.character = "dragon_2";
    p.accent = Accent::slate;
    p.outfit = {"hat"};
    p.giftsOpened = {"gift_1", "gift_2"};
    p.size = PetSize::large;
    p.sound = false;
    p.volume = 0.25;
    p.wander = false;
    p.walkPace = WalkPace::fast;
    p.sleepWhenIdle = false;
    p.overFullScreen = true;
    p.weatherEffects = false;
    p.notifications = true;
    p.launchAtLogin = true;
    p.place = AppPlace::both;
    p.welcomed = true;
    p.multiplayer = true;
    p.appearAway = true;
    p.muteEffects = true;
    p.togetherPaused = true;
    p.autoAccept = true;
    p.bedtimeOn = false;
    p.bedtimeHours = HourSet::from(21, 6);
    p.quietOn = false;
    p.quietHours = HourSet();
    p.seasons = SeasonSetting::south;
    p.usageReports = false;
    p.usageInstall = true;
    const json written = p.toJson();
    // Thirty fields are set above and thirty keys are written; a new key breaks this count until
    // the test covers it.
    EXPECT_EQ(written.size(), 30u);
    EXPECT_EQ(Profile::fromJson(written), p);
    EXPECT_EQ(Profile().toJson()["bedtimeHours"], json::parse("[0,1,2,3,4,5,6,23]"));
}

TEST(Profile, ReadingDoesNotBoundButSanitizingDoes) {
    EXPECT_EQ(read(R"({"volume": 7})").volume, 7);
    EXPECT_EQ(read(R"({"volume": 7})").sanitized().volume, 1);
    EXPECT_EQ(read(R"({"volume": -0.2})").sanitized().volume, 0);
    EXPECT_EQ(read(R"({"volume": 0.3})").sanitized().volume, 0.3);
    Profile p;
    // JSON has no spelling for these values, so they are set directly. Infinity is not cut to 1 as
    // 7 is; it returns to the default like NaN.
    for (double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        p.volume = bad;
        EXPECT_EQ(p.sanitized().volume, 0.5);
    }
}

TEST(Profile, HourSetsDropHoursOutsideTheDay) {
    // Whole numbers outside 0 to 23 are dropped one at a time, unlike the 1.5 above, which makes
    // the list unreadable.
    EXPECT_EQ(read(R"({"bedtimeHours": [25, 3, -1]})").bedtimeHours.hours(), std::vector<int>{3});
}

TEST(Profile, OutfitAndGiftListsAreCheckedDeduplicatedAndCut) {
    Profile p;
    p.outfit = {"hat", "hat", "Bad", "scarf", "a", "b", "c", "d"};
    // Filtering comes before the cut to five. Cutting first would keep hat, hat, Bad, scarf, a and
    // end with only three items.
    EXPECT_EQ(p.sanitized().outfit, (std::vector<std::string>{"hat", "scarf", "a", "b", "c"}));
    // The remainder gives g0 to g65 and then g0 to g3 again: 66 distinct names, of which the first
    // 64 stay.
    for (int i = 0; i < 70; ++i)
        p.giftsOpened.push_back(std::string("g").append(std::to_string(i % 66)));
    const auto gifts = p.sanitized().giftsOpened;
    ASSERT_EQ(gifts.size(), 64u);
    EXPECT_EQ(gifts.back(), "g63");
}

TEST(Profile, CharacterMustBeAValidId) {
    for (const std::string& bad :
         std::vector<std::string>{"Fox", "red-fox", "", std::string(33, 'a'), "1fox", "f\xC3\xA9"}) {
        Profile p;
        p.character = bad;
        EXPECT_EQ(p.sanitized().character, "fox") << bad;
    }
    for (const std::string& good : std::vector<std::string>{"a", "dragon_2", std::string(32, 'z')}) {
        Profile p;
        p.character = good;
        EXPECT_EQ(p.sanitized().character, good);
    }
}

TEST(Profile, NamesAreCleanedCutThenTrimmed) {
    Profile p;
    // The literal is split because a hex escape takes every hex digit that follows, and the A of
    // "Ann" is one.
    p.nickname = "  \x07"
                 "Ann\t";
    EXPECT_EQ(p.sanitized().nickname, "Ann");
    p.nickname = std::string(40, 'n');
    EXPECT_EQ(p.sanitized().nickname, std::string(32, 'n'));
    // The cut at 32 leaves a space at the end, so trimming has to come after it.
    p.nickname = std::string(31, 'n') + " tail";
    EXPECT_EQ(p.sanitized().nickname, std::string(31, 'n'));
    p.petName = std::string(30, 'p');
    EXPECT_EQ(p.sanitized().petName, std::string(24, 'p'));
    // A line break is removed as a control character, a combining accent stays with its letter.
    p.petName = "Re\nx e\xCC\x81";
    EXPECT_EQ(p.sanitized().petName, "Rex e\xCC\x81");
}

TEST(Profile, AfterDeleteKeepsOnlyAUsageReportChoiceThatWasOff) {
    Profile old;
    old.nickname = "Ann";
    old.usageReports = false;
    old.usageInstall = true;
    Profile expected;
    expected.usageReports = false;
    EXPECT_EQ(Profile::afterDelete(old), expected);
    // Reports are on by default, so this choice needs no carrying over and the result is a plain
    // new profile.
    old.usageReports = true;
    EXPECT_EQ(Profile::afterDelete(old), Profile());
}

TEST(Profile, DerivedValuesAndSizes) {
    Profile p;
    EXPECT_EQ(p.bedtime(), HourSet::bedtime());
    p.quietOn = false;
    EXPECT_EQ(p.quiet(), std::nullopt);
    p.usageInstall = true;
    EXPECT_TRUE(p.usageInstallOn());
    // The install choice is still true here, but it counts only while reports are on.
    p.usageReports = false;
    EXPECT_FALSE(p.usageInstallOn());
    EXPECT_EQ(height(PetSize::small), 98);
    EXPECT_EQ(height(PetSize::normal), 140);
    EXPECT_EQ(height(PetSize::large), 224);
    EXPECT_EQ(allCases<Accent>().size(), 7u);
}

TEST(Identifier, Checks) {
    EXPECT_TRUE(Identifier::isValid("fox"));
    EXPECT_TRUE(Identifier::isValid("a_1"));
    EXPECT_FALSE(Identifier::isValid("_a"));
    EXPECT_FALSE(Identifier::isValid("a b"));
    EXPECT_FALSE(Identifier::isValid(std::string(33, 'a')));
}
