/*
 * Pins the rules by which care points accumulate and turn into growth stages. Credits enter
 * through add, note and discover, are limited by source, by day and by total, and are stored per
 * line key, so the stages of one character share a single entry. Crossing a threshold makes add
 * return the new stage and leaves a pending show until showed clears it. The remaining tests cover
 * the lookup tables and the read-only questions asked of that state.
 */
#include "petlife/Growth.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace pelorix;

namespace {
constexpr std::string_view day1 = "2026-01-05";
constexpr std::string_view day2 = "2026-01-06";

// Starts the dragon at a chosen care with nothing earned today. The default day lies before day1,
// so a credit on day1 opens a new day with its full allowance.
Growth withCare(std::int64_t care, std::string day = "2026-01-01") {
    Growth growth;
    growth.progress["dragon"] = Growth::Progress{care, std::move(day), 0, {}};
    return growth;
}
} // namespace

TEST(Growth, CareTables) {
    EXPECT_EQ(Care::cap(CareSource::affection), 5);
    EXPECT_EQ(Care::cap(CareSource::play), 3);
    EXPECT_EQ(Care::cap(CareSource::together), 2);
    EXPECT_EQ(Care::points(CareSource::needs), 1);
    EXPECT_EQ(Care::discoveries.size(), 14u);
    EXPECT_TRUE(Care::isDiscovery("scene.picnic"));
    // Ids are matched whole: "scene.tag" is a discovery, but the same word behind "game." is not.
    EXPECT_FALSE(Care::isDiscovery("game.tag"));
    EXPECT_EQ(fromRaw<CareSource>("discovery"), CareSource::discovery);
    EXPECT_EQ(fromRaw<SoloGame>("bug"), SoloGame::bug);
    EXPECT_EQ(fromRaw<SoloGame>("chess"), std::nullopt);
}

TEST(Growth, GamesAndFlight) {
    EXPECT_EQ(soloGames("dragon_hatchling"),
              (std::vector<SoloGame>{SoloGame::fetch, SoloGame::copycat, SoloGame::hide}));
    EXPECT_EQ(soloGames("dragon_young"),
              (std::vector<SoloGame>{SoloGame::fetch, SoloGame::copycat, SoloGame::hide, SoloGame::bug}));
    EXPECT_FALSE(Flight::flies("dragon_hatchling"));
    EXPECT_TRUE(Flight::flies("dragon_elder"));
    EXPECT_FALSE(Flight::flies("fox"));
}

// Stage names and the line key lead to the same GrowthLine object, compared by address, so lines()
// has to hand out the same storage on each call. A character on no line gives null from line() but
// its own name from choice().
TEST(Growth, LinesAndChoices) {
    ASSERT_EQ(Growth::lines().size(), 1u);
    EXPECT_EQ(Growth::line("dragon_adult"), &Growth::lines()[0]);
    EXPECT_EQ(Growth::line("dragon"), &Growth::lines()[0]);
    EXPECT_EQ(Growth::line("fox"), nullptr);
    EXPECT_EQ(Growth::choice("dragon_young"), "dragon");
    EXPECT_EQ(Growth::choice("dragon"), "dragon");
    EXPECT_EQ(Growth::choice("fox"), "fox");
    // Both dragon stages fold into "dragon", and repeats are removed while the order of first
    // appearance stays.
    EXPECT_EQ(Growth::choices({"fox", "dragon_hatchling", "dragon_young", "fox"}),
              (std::vector<std::string>{"fox", "dragon"}));
}

// Pets and treats are added and hugs are not: 12.7 loses its fraction, so 12 + 3 = 15. Negative
// and NaN counts weigh nothing.
TEST(Growth, KindTouches) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Growth::kindTouches({{"count.pets", 12.7}, {"count.treats", 3}, {"count.hugs", 9}}), 15);
    EXPECT_EQ(Growth::kindTouches({{"count.pets", -4}, {"count.treats", 3}}), 3);
    EXPECT_EQ(Growth::kindTouches({{"count.pets", nan}, {"count.treats", 3}}), 3);
    // Each count is cut to 1000000000 before adding, so two huge ones give 2000000000, which still
    // fits a signed 32-bit integer.
    EXPECT_EQ(Growth::kindTouches({{"count.pets", 5e12}}), 1000000000);
    EXPECT_EQ(Growth::kindTouches({{"count.pets", 5e12}, {"count.treats", 1e300}}), 2000000000);
    EXPECT_EQ(Growth::kindTouches({}), 0);
}

TEST(Growth, FirstCredit) {
    Growth growth;
    // An empty result does not mean that the credit was refused. It means no new stage was
    // reached; the point itself is stored, as the next lines show.
    EXPECT_EQ(growth.add(CareSource::play, 1, "dragon_hatchling", day1), std::nullopt);
    ASSERT_EQ(growth.progress.count("dragon"), 1u);
    EXPECT_EQ(growth.progress["dragon"], (Growth::Progress{1, "2026-01-05", 1, {{CareSource::play, 1}}}));
    // The question may name another stage than the one credited, as both resolve to "dragon".
    // Asked for a different day, the stored counts don't apply and the answer is empty.
    EXPECT_EQ(growth.today("dragon_young", day1), (Growth::Today{{{CareSource::play, 1}}, 1}));
    EXPECT_EQ(growth.today("dragon_young", day2), Growth::Today{});
    // One point out of the ten a day can hold makes 0.1 days of care.
    EXPECT_DOUBLE_EQ(growth.caredDays("dragon_elder"), 0.1);
    EXPECT_EQ(growth.caredDays("fox"), 0);
}

// From 44 one point reaches the threshold of 45. The shown map then holds 0, the stage last seen
// by the user, and not the new stage 1. Only the stage now reached owes the show, and showing it
// removes the entry.
TEST(Growth, ReachingAStageOwesOneShow) {
    Growth growth = withCare(44);
    EXPECT_EQ(growth.add(CareSource::affection, 1, "dragon_hatchling", day1), "dragon_young");
    EXPECT_EQ(growth.shown, (std::map<std::string, int>{{"dragon", 0}}));
    EXPECT_TRUE(growth.owesShow("dragon_young"));
    EXPECT_FALSE(growth.owesShow("dragon_hatchling"));
    growth.showed("dragon_young");
    EXPECT_FALSE(growth.owesShow("dragon_young"));
    EXPECT_TRUE(growth.shown.empty());
}

// With a show still pending from stage 0, reaching 255 must not overwrite the 0 with 1, or the
// growth since the hatchling would be forgotten. The show now belongs to the adult stage, and the
// young one no longer owes any.
TEST(Growth, APendingShowRemembersTheOldestStage) {
    Growth growth = withCare(254);
    growth.shown["dragon"] = 0;
    EXPECT_EQ(growth.add(CareSource::needs, 1, "dragon_young", day1), "dragon_adult");
    EXPECT_EQ(growth.shown.at("dragon"), 0);
    EXPECT_TRUE(growth.owesShow("dragon_adult"));
    EXPECT_FALSE(growth.owesShow("dragon_young"));
    EXPECT_FALSE(growth.owesShow("fox"));
}

TEST(Growth, DailyCaps) {
    Growth growth;
    for (int i = 0; i < 3; ++i)
        growth.add(CareSource::play, 1, "fox", day1);
    // The copy lets the refused fourth play point be checked against the complete state, so a
    // stray change to any compared field would show up too.
    const Growth full = growth;
    EXPECT_EQ(growth.add(CareSource::play, 1, "fox", day1), std::nullopt);
    EXPECT_EQ(growth, full);

    Growth many;
    // A single large credit is cut to the cap of 5, not refused as a whole.
    many.add(CareSource::affection, 25, "fox", day1);
    EXPECT_EQ(many.progress["fox"].care, 5);
    // The limit across all sources is 10 a day. Play has 3 points free under its own cap, but with
    // 8 already earned only 2 fit, taking care from 100 to 102.
    Growth nearlyFull;
    nearlyFull.progress["fox"] = {
        100, std::string(day1), 8, {{CareSource::affection, 5}, {CareSource::needs, 3}}};
    nearlyFull.add(CareSource::play, 3, "fox", day1);
    EXPECT_EQ(nearlyFull.progress["fox"].care, 102);
    EXPECT_EQ(nearlyFull.progress["fox"].today, 10);
    // A new day starts from nothing.
    nearlyFull.add(CareSource::affection, 1, "fox", day2);
    EXPECT_EQ(nearlyFull.progress["fox"],
              (Growth::Progress{103, "2026-01-06", 1, {{CareSource::affection, 1}}}));
}

// Days must have the exact form with two-digit month and day, keys are limited to lower case and
// 40 characters, and amounts must be positive. A refused credit leaves no entry behind.
TEST(Growth, RefusedCredits) {
    Growth growth;
    for (const std::string_view day : {"2026-1-05", "2026/01/05", "", "2026-01-05 "})
        EXPECT_EQ(growth.add(CareSource::play, 1, "fox", day), std::nullopt) << day;
    EXPECT_EQ(growth.add(CareSource::play, 1, "Fox", day1), std::nullopt);
    EXPECT_EQ(growth.add(CareSource::play, 1, std::string(41, 'a'), day1), std::nullopt);
    EXPECT_EQ(growth.add(CareSource::play, 0, "fox", day1), std::nullopt);
    EXPECT_EQ(growth.add(CareSource::play, -2, "fox", day1), std::nullopt);
    EXPECT_TRUE(growth.progress.empty());
    // The longest accepted key returns the same empty optional as the refusals above, so the size
    // of progress is what proves the credit.
    EXPECT_EQ(growth.add(CareSource::play, 1, std::string(40, 'a'), day1), std::nullopt);
    EXPECT_EQ(growth.progress.size(), 1u);
}

// A seventeenth key is turned away, while keys already present go on earning: pet_3 rises from 1
// to 2 with the map full.
TEST(Growth, SixteenKeysAtMost) {
    Growth growth;
    for (int i = 0; i < 16; ++i)
        growth.add(CareSource::play, 1, "pet_" + std::to_string(i), day1);
    growth.add(CareSource::play, 1, "stranger", day1);
    EXPECT_EQ(growth.progress.size(), 16u);
    EXPECT_EQ(growth.progress.count("stranger"), 0u);
    growth.add(CareSource::play, 1, "pet_3", day1);
    EXPECT_EQ(growth.progress["pet_3"].care, 2);
}

// At 100000 the total stays put, but the day's own counters still advance to 2, so daily caps keep
// working at the ceiling.
TEST(Growth, CareStopsAtItsCeiling) {
    Growth growth;
    growth.progress["fox"] = {100000, "2026-01-04", 0, {}};
    growth.add(CareSource::play, 2, "fox", day1);
    EXPECT_EQ(growth.progress["fox"], (Growth::Progress{100000, "2026-01-05", 2, {{CareSource::play, 2}}}));
    EXPECT_EQ(growth.add(CareSource::play, 1, "fox", day1),
              std::nullopt); // a character on no line never grows
}

TEST(Growth, KindTouchesCreditAffection) {
    Growth growth;
    // With a baseline of 10, a count of 14 credits the difference of 4 as affection, and 14
    // becomes the next baseline.
    growth.seen = 10;
    growth.note(14, "fox", day1);
    EXPECT_EQ(growth.progress["fox"].by[CareSource::affection], 4);
    EXPECT_EQ(growth.seen, 14);

    // The first count ever noted only sets the baseline; crediting it would pay for touches made
    // before growth was tracked. A count that falls, 14 to 12, credits nothing and lowers the
    // baseline, and a negative one is stored as 0.
    Growth fresh;
    fresh.note(14, "fox", day1);
    EXPECT_TRUE(fresh.progress.empty());
    EXPECT_EQ(fresh.seen, 14);
    fresh.note(12, "fox", day1);
    EXPECT_TRUE(fresh.progress.empty());
    EXPECT_EQ(fresh.seen, 12);
    fresh.note(-5, "fox", day1);
    EXPECT_EQ(fresh.seen, 0);

    // The baseline is set once: start turns -3 into 0, and the later 50 is ignored because a value
    // is already there.
    Growth started;
    started.start(-3);
    EXPECT_EQ(started.seen, 0);
    started.start(50);
    EXPECT_EQ(started.seen, 0);
}

// Repeating an id earns nothing, and an unknown id is neither credited nor stored.
TEST(Growth, Discoveries) {
    Growth growth;
    growth.discover("game.fetch", "fox", day1);
    growth.discover("game.fetch", "fox", day1);
    EXPECT_EQ(growth.progress["fox"].care, 1);
    EXPECT_EQ(growth.found, (std::set<std::string>{"game.fetch"}));
    growth.discover("game.tennis", "fox", day1);
    EXPECT_EQ(growth.found.size(), 1u);
    // The cap of the day leaves no point, but the discovery is kept.
    growth.discover("activity.tv", "fox", day1);
    growth.discover("activity.bed", "fox", day1);
    EXPECT_EQ(growth.progress["fox"].care, 2);
    EXPECT_EQ(growth.found.size(), 3u);
}

// Care 300 lies between 255 and 555, so stages 0 to 2 are open. The line key resolves to the
// highest open stage and a locked stage falls back to it, while an open earlier stage stays as
// chosen.
TEST(Growth, StagesUnlockedAndResolved) {
    const Growth growth = withCare(300);
    const GrowthLine& dragon = Growth::lines()[0];
    EXPECT_EQ(growth.reached(dragon), 2);
    EXPECT_EQ(growth.unlocked(dragon),
              (std::vector<std::string>{"dragon_hatchling", "dragon_young", "dragon_adult"}));
    EXPECT_EQ(growth.resolve("dragon"), "dragon_adult");
    EXPECT_EQ(growth.resolve("dragon_elder"), "dragon_adult");
    EXPECT_EQ(growth.resolve("dragon_young"), "dragon_young");
    EXPECT_EQ(growth.resolve("fox"), "fox");
    // Stage 0 needs no care, so a growth without any progress still resolves to a usable
    // character.
    EXPECT_EQ(Growth{}.unlocked(dragon), (std::vector<std::string>{"dragon_hatchling"}));
    EXPECT_EQ(Growth{}.resolve("dragon"), "dragon_hatchling");
}

// Thresholds are inclusive, so each is tried one point below and exactly on it: 44 is still stage
// 0 and 45 is stage 1, likewise for 255 and 555.
TEST(Growth, GrowthLevelsAtTheThresholds) {
    const GrowthLine& dragon = Growth::lines()[0];
    const struct {
        std::int64_t care;
        int stage;
    } cases[] = {{0, 0}, {44, 0}, {45, 1}, {254, 1}, {255, 2}, {554, 2}, {555, 3}, {100000, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(withCare(c.care).reached(dragon), c.stage) << c.care;
}
