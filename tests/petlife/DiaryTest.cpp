/*
 * Checks how a day's counts become diary sentences, and how an absence becomes a short story about
 * it. Counts are turned into ordered facts, and facts into text, so most tests compare the facts
 * and a few go on to the wording. Choosing the page to show goes through the stored days and takes
 * a calendar, because the same instant can fall on different days. The away story compares two
 * moments and the needs at each of them: the times decide how long it was, the needs decide what
 * was felt.
 */
#include "petlife/Diary.h"

#include "Moments.h"
#include "petlife/DiaryLines.h"

#include <gtest/gtest.h>

using namespace pelorix;
using pelorix::testing::at;
using pelorix::testing::utc;

namespace {
// The first day together, from which milestones and birthdays are counted: 2026-01-08 is seven
// days later and so day 7.
constexpr std::string_view since = "2026-01-01";
} // namespace

// Four counts give three facts: the celebration, then affection, then the activity with the
// highest count. The single bath loses its place to the two visits to the fridge.
TEST(Diary, ACelebrationAndKindTouchesComeFirst) {
    const PetTime::Counts counts{{"celebrated", 1}, {"affection", 3}, {"fridge", 2}, {"bath", 1}};
    const auto facts = Diary::facts(counts, "2026-01-08", since, utc);
    EXPECT_EQ(facts, (std::vector<DiaryFact>{DiaryFact::celebrated(Occasion{Occasion::Milestone{7}}),
                                             DiaryFact::love(3), DiaryFact::did(NeedActivity::fridge, 2)}));
    EXPECT_EQ(DiaryWords::line(facts),
              "We celebrated day 7 together. You were sweet to me 3 times. I raided the fridge 2 times.");
}

// The all-in-one count is told only when no single activity is known, since the two would tell of
// the same care twice. Being woken is no such activity, so it stands beside the older count.
TEST(Diary, SingleActivitiesHideTheOlderAllInOneCount) {
    EXPECT_EQ(Diary::facts({{"needs", 4}, {"tv", 1}}, "2026-01-03", since, utc),
              (std::vector<DiaryFact>{DiaryFact::did(NeedActivity::tv, 1)}));
    EXPECT_EQ(Diary::facts({{"needs", 4}, {"woken", 2}}, "2026-01-03", since, utc),
              (std::vector<DiaryFact>{DiaryFact::needs(4), DiaryFact::woken(2)}));
    // Activities go by falling count, whatever the order in which they are given.
    EXPECT_EQ(
        Diary::facts({{"toilet", 1}, {"bed", 2}, {"bath", 3}}, "2026-01-03", since, utc),
        (std::vector<DiaryFact>{DiaryFact::did(NeedActivity::bath, 3), DiaryFact::did(NeedActivity::bed, 2),
                                DiaryFact::did(NeedActivity::toilet, 1)}));
}

TEST(Diary, CelebrationsNeedAnOccasion) {
    // No first day, a day that is no occasion, or a key that is no date: only the celebration is left out.
    EXPECT_EQ(Diary::facts({{"celebrated", 1}, {"affection", 1}}, "2026-01-08", std::nullopt, utc),
              (std::vector<DiaryFact>{DiaryFact::love(1)}));
    // Eight days after the first day is neither a milestone nor a birthday, so nothing is left to
    // tell.
    EXPECT_TRUE(Diary::facts({{"celebrated", 1}}, "2026-01-09", since, utc).empty());
    EXPECT_TRUE(Diary::facts({{"celebrated", 1}}, "2026-13-45", since, utc).empty());
    // One year to the day after the first day.
    const auto birthday = Diary::facts({{"celebrated", 1}}, "2027-01-01", since, utc);
    ASSERT_EQ(birthday.size(), 1u);
    EXPECT_EQ(DiaryWords::sentence(birthday[0]), "We celebrated my birthday.");
}

TEST(Diary, NothingToTell) {
    // A key the diary has no sentence for gives no fact, however large its count, and neither does
    // a count of zero.
    EXPECT_TRUE(Diary::facts({{"withFox", 3000}, {"affection", 0}}, "2026-01-03", since, utc).empty());
    EXPECT_TRUE(Diary::facts({}, "2026-01-03", since, utc).empty());
}

TEST(Diary, TheLatestEarlierDayWithFacts) {
    PetTime time;
    time.since = "2026-01-01";
    time.days["2026-01-02"] = {{"woken", 1}};
    time.days["2026-01-03"] = {{"tv", 2}};
    time.days["2026-01-04"] = {{"withFox", 600}};
    time.days["2026-01-05"] = {{"affection", 9}, {"fridge", 1}}; // today
    time.days["2026-01-09"] = {{"affection", 1}};                // a clock that moved back
    // From the 5th the search goes back past the 4th, whose only count gives no fact, and stops at
    // the 3rd. Today is left out because it is not over, and the 9th because it lies ahead.
    const auto page = Diary::latest(time, at(2026, 1, 5, 18), utc);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->day, "2026-01-03");
    EXPECT_EQ(DiaryWords::line(page->facts), "I watched TV 2 times.");
    // Seen from the 2nd, that day is today and no earlier one is stored.
    EXPECT_EQ(Diary::latest(time, at(2026, 1, 2, 18), utc), std::nullopt);
    // Late on the 5th in UTC is the 6th in Tokyo: the 5th is then the latest earlier day.
    const auto tokyo = Diary::latest(time, at(2026, 1, 5, 18), OffsetCalendar(9 * 3600));
    ASSERT_TRUE(tokyo);
    EXPECT_EQ(tokyo->day, "2026-01-05");
}

TEST(Diary, SentencesTellOneOrMany) {
    const struct {
        DiaryFact fact;
        const char* text;
    } cases[] = {
        {DiaryFact::love(1), "You were sweet to me once."},
        {DiaryFact::love(2), "You were sweet to me 2 times."},
        {DiaryFact::needs(1), "You looked after one of my needs."},
        {DiaryFact::needs(12), "You looked after my needs 12 times."},
        {DiaryFact::woken(1), "You woke me at bedtime."},
        {DiaryFact::woken(3), "You woke me 3 times at bedtime."},
        {DiaryFact::did(NeedActivity::fridge, 1), "I had a snack from the fridge."},
        {DiaryFact::did(NeedActivity::bed, 2), "I napped in my bed 2 times."},
        {DiaryFact::did(NeedActivity::bench, 1), "I rested on the bench."},
        {DiaryFact::did(NeedActivity::tv, 1), "I watched some TV."},
        {DiaryFact::did(NeedActivity::bath, 1), "I had a bath."},
        {DiaryFact::did(NeedActivity::bath, 4), "I had 4 baths."},
        {DiaryFact::did(NeedActivity::toilet, 1000000), "I went to the toilet 1000000 times."},
        {DiaryFact::celebrated(Occasion{Occasion::Milestone{100}}), "We celebrated day 100 together."},
        {DiaryFact::celebrated(Occasion{Occasion::Birthday{3}}), "We celebrated my birthday."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiaryWords::sentence(c.fact), c.text);
    EXPECT_EQ(DiaryWords::did(NeedActivity::bench, 5), "I rested on the bench 5 times.");
    // The phrase holds the key of a text and the number to put in it, apart from the finished
    // English sentence.
    EXPECT_EQ(Diary::phrase(DiaryFact::love(1)), (DiaryPhrase{DiaryLine::loveOne, 1}));
    for (const auto& text : diaryLineTexts)
        EXPECT_FALSE(text.note.empty());
    // Holds as long as the milestone stays the last key; one added after it must move this check
    // along.
    EXPECT_EQ(diaryLineTexts.size(), static_cast<std::size_t>(DiaryLine::milestone) + 1);
    for (std::size_t i = 0; i < diaryLineTexts.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(diaryLineTexts[i].line), i); // one text per key, in key order
}

TEST(AwayStory, HowLongTheUserWasGone) {
    using Kind = AwayStory::Gone::Kind;
    // The same needs before and after, so no need is felt and only the length of the absence
    // varies.
    const Needs same;
    // The number is filled in for days and weeks alone and stays 0 for the other kinds. Weeks are
    // cut to whole ones: 20 days are 2 weeks and 6 days, so 2. The 40 minutes of the first row are
    // too short for a story, and the 40 days of the last are past counting in weeks.
    const struct {
        double from, to;
        std::optional<AwayStory::Gone> gone;
    } cases[] = {
        {at(2026, 1, 5, 8), at(2026, 1, 5, 8, 40), std::nullopt},
        {at(2026, 1, 5, 8), at(2026, 1, 5, 13), AwayStory::Gone{Kind::hours, 0}},
        {at(2026, 1, 5, 22), at(2026, 1, 6, 6), AwayStory::Gone{Kind::overnight, 0}},
        {at(2026, 1, 5, 8), at(2026, 1, 6, 14), AwayStory::Gone{Kind::oneDay, 0}},
        {at(2026, 1, 5, 8), at(2026, 1, 8, 8), AwayStory::Gone{Kind::days, 3}},
        {at(2026, 1, 5, 8), at(2026, 1, 15, 8), AwayStory::Gone{Kind::oneWeek, 0}},
        {at(2026, 1, 5, 8), at(2026, 1, 25, 8), AwayStory::Gone{Kind::weeks, 2}},
        {at(2026, 1, 5, 8), at(2026, 2, 14, 8), AwayStory::Gone{Kind::longer, 0}},
    };
    for (const auto& c : cases) {
        const auto story = AwayStory::make(c.from, c.to, same, same, utc);
        // Must stop the test on a mismatch, because the expected value is read below whenever
        // there is a story.
        ASSERT_EQ(story.has_value(), c.gone.has_value()) << c.to - c.from;
        if (story) {
            EXPECT_EQ(story->gone, *c.gone) << c.to - c.from;
            EXPECT_EQ(story->feel, std::nullopt);
        }
    }
}

TEST(AwayStory, TheNeedThatSufferedMost) {
    const double from = at(2026, 1, 5, 8), to = at(2026, 1, 5, 13);
    // Reads the story without checking for one, which holds because the five hours between these
    // times always give one, as the table above shows.
    auto feel = [&](const Needs& before, const Needs& after) {
        return AwayStory::make(from, to, before, after, utc)->feel;
    };
    // Both needs fell equally far, and the tie goes to fun. One line down hunger has fallen
    // further, and the larger drop wins over that order.
    EXPECT_EQ(feel(Needs(), Needs({{Need::hunger, 0.5}, {Need::fun, 0.5}})), Need::fun);
    EXPECT_EQ(feel(Needs(), Needs({{Need::hunger, 0.3}, {Need::fun, 0.5}})), Need::hunger);
    // A drop of 0.19 is too small to be felt, while 0.25 is enough.
    EXPECT_EQ(feel(Needs(), Needs({{Need::rest, 0.81}})), std::nullopt);
    EXPECT_EQ(feel(Needs(), Needs({{Need::rest, 0.75}})), Need::rest);
    // After a day away every need has dropped to the floor alike: the one that empties fastest is felt.
    Needs after;
    // One day in seconds, enough to bring every need to its lowest level.
    after.drift(86400);
    EXPECT_EQ(AwayStory::make(at(2026, 1, 5, 8), at(2026, 1, 6, 8), Needs(), after, utc)->feel, Need::fun);
    EXPECT_EQ(feel(Needs(), Needs({{Need::rest, 0.5}, {Need::hygiene, 0.5}})), Need::rest);
    // A need missing from a map counts as full.
    Needs missing;
    missing.levels.clear();
    // Energy went from a full level to 0.1, so it is felt although the earlier map has no entry
    // for it.
    EXPECT_EQ(feel(missing, Needs({{Need::energy, 0.1}})), Need::energy);
    // The other way round energy has risen from 0.1 to full, and a need that improved is not felt.
    EXPECT_EQ(feel(Needs({{Need::energy, 0.1}}), missing), std::nullopt);
}
