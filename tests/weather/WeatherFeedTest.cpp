/*
 * Drives a WeatherFeed through whole episodes and checks what it tells the stage, the windows, the
 * story callback and the log. The fixture moves the clock by hand, calls woke, answered or one of
 * the switches, and then reads the recorded calls. An ask leaves through post with a round number,
 * and its answer returns through answered with the same number. An accepted answer becomes the
 * day, is saved to the folder if possible and decides what is shown and when to wake next. The
 * last tests check the wording of stories without a feed.
 */
#include "weather/WeatherFeed.h"

#include "storage/Log.h"
#include "weather/WeatherFile.h"

#include "../storage/TempFolder.h"
#include "Answers.h"

#include <gtest/gtest.h>

using namespace pelorix;
using namespace pelorix::weatherFixture;
using pelorix::fixture::TempFolder;
using Spell = WeatherDay::Spell;

namespace {

struct Lines : Log::Sink {
    std::vector<std::string> written;
    void write(const Log::Line& line) override { written.push_back(Log::text(line)); }
};

// A feed with a hand-set clock, whose timer, requests, stage messages, stories and readouts are
// recorded instead of carried out.
struct Feed : ::testing::Test {
    double now = asked;
    std::vector<std::pair<double, double>> armed; // interval, tolerance
    // Round numbers of the asks, oldest first, so back() is the one that reply answers. None of
    // these lists is cleared by make, so a test that builds a second feed finds the calls of both
    // in them.
    std::vector<std::int64_t> posts;
    std::vector<std::string> stage;
    std::vector<std::optional<std::string>> stories;
    std::vector<std::optional<WeatherNow>> readouts;
    std::shared_ptr<Lines> log = std::make_shared<Lines>();
    TempFolder folder;
    std::unique_ptr<WeatherFeed> feed;

    void SetUp() override {
        Log::setSink(log);
        make(true, false);
    }
    // The sink is global. Left in place, it would go on collecting lines from later tests that
    // have nothing to do with this fixture.
    void TearDown() override { Log::setSink(nullptr); }

    void make(bool relay, bool lowPower) {
        WeatherFeed::Shell shell;
        shell.now = [this] { return now; };
        shell.arm = [this](double interval, double tolerance) { armed.emplace_back(interval, tolerance); };
        shell.disarm = [] {};
        shell.post = [this](std::int64_t round, const std::string& body) {
            EXPECT_EQ(body, R"({"v":1})");
            posts.push_back(round);
        };
        // Whole hours since asked, with the rest dropped: 18000 seconds gives 5h and 3599 gives
        // 0h.
        shell.timeOfDay = [](double at) { return std::to_string(static_cast<long long>(at - asked) / 3600) + "h"; };
        feed = std::make_unique<WeatherFeed>(shell, relay, lowPower);
        feed->send = [this](const std::string& text) { stage.push_back(text); };
        feed->onStory = [this](const std::optional<std::string>& text) { stories.push_back(text); };
        feed->onNow = [this](const std::optional<WeatherNow>& readout) { readouts.push_back(readout); };
    }

    // The pet's start: attached, ready, switched on.
    void start() {
        feed->attach(folder.path());
        feed->stageReady();
        feed->switched(true);
    }

    void reply(const std::string& body, int status = 200) {
        // A fatal assertion returns from this method alone, not from the calling test. It still
        // keeps back() from running on an empty list, which would be undefined.
        ASSERT_FALSE(posts.empty());
        feed->answered(posts.back(), {status, body, std::nullopt});
    }

    std::vector<std::string> weatherSent() const {
        std::vector<std::string> out;
        for (const auto& text : stage)
            if (text.find(R"("t":"weather")") != std::string::npos) out.push_back(text);
        return out;
    }
    std::vector<std::string> said() const {
        std::vector<std::string> out;
        for (const auto& text : stage)
            if (text.find(R"("t":"say")") != std::string::npos) out.push_back(text);
        return out;
    }
};

// The two hourly temperatures start ten minutes before asked and so run out at asked + 6600.
// Clouds begin at asked + 18000, when no reading is left.
const std::string rainThenClouds = answer({{"kind", R"("rain")"}, {"level", "1"}, {"nextKind", R"("clouds")"},
                                           {"nextLevel", "2"}, {"nextAt", secondsText(asked + 5 * hour)},
                                           {"tempsAt", secondsText(asked - 600)}, {"temps", R"("120,80")"},
                                           {"feels", R"("100,60")"}, {"place", R"("Bergen")"}});


TEST_F(Feed, AnAnswerReachesTheStageTheWindowsAndThePetOnce) {
    start();
    ASSERT_EQ(posts, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(weatherSent(), (std::vector<std::string>{R"({"t":"weather","kind":"none","level":0})"}));
    reply(rainThenClouds);

    EXPECT_EQ(weatherSent().back(), R"({"t":"weather","kind":"rain","level":1})");
    ASSERT_FALSE(readouts.empty());
    EXPECT_EQ(readouts.back(), (WeatherNow{WeatherKind::rain, 1, Temperatures::Reading{12, 10, 12, 8}, "Bergen"}));
    const std::string story = "Light rain right now. Expect overcast skies around 5h.";
    EXPECT_EQ(stories.back(), story);
    EXPECT_EQ(said(), (std::vector<std::string>{R"({"t":"say","text":")" + story + R"(","tone":"plain"})"}));
    EXPECT_EQ(WeatherFile::read(folder.path()), feed->day());
    EXPECT_EQ(log->written, (std::vector<std::string>{"the weather arrived"}));

    // Refreshing again changes nothing that was told; the next look is when the hour's temperature turns.
    const auto sentBefore = stage.size();
    const auto nowsBefore = readouts.size();
    feed->woke();
    EXPECT_EQ(stage.size(), sentBefore);
    EXPECT_EQ(readouts.size(), nowsBefore);
    // The second hour of the series begins at asked - 600 + 3600, which is 3000 seconds away. A
    // tenth of that would be 300, but the tolerance is capped at 60.
    EXPECT_EQ(armed.back().first, hour - 600);
    EXPECT_EQ(armed.back().second, 60);

    now = asked + 5 * hour;
    feed->woke();
    EXPECT_EQ(weatherSent().back(), R"({"t":"weather","kind":"clouds","level":2})");
    EXPECT_EQ(readouts.back()->reading, std::nullopt); // the series ran out
}

TEST_F(Feed, ASavedDayCountsForADayFromItsAsk) {
    ASSERT_TRUE(WeatherFile::write(*dayOf(rainThenClouds), folder.path()));
    // One second short of a day, the saved day still counts, and the clouds that began after five
    // hours are in force. It is also more than eight hours old, so an ask goes out alongside it.
    now = asked + 86399;
    start();
    ASSERT_FALSE(readouts.empty());
    EXPECT_EQ(readouts.back()->kind, WeatherKind::clouds);
    EXPECT_EQ(posts.size(), 1u); // shown, though no longer fresh

    now = asked + 86400;
    feed->woke();
    EXPECT_EQ(readouts.back(), std::nullopt);
    EXPECT_EQ(weatherSent().back(), R"({"t":"weather","kind":"none","level":0})");
    EXPECT_EQ(stories.back(), std::nullopt);
    EXPECT_EQ(posts.size(), 1u); // the ask in flight is waited for
}

TEST_F(Feed, ADayFromLaterThanTheClockIsNotShown) {
    ASSERT_TRUE(WeatherFile::write(*dayOf(rainThenClouds), folder.path()));
    // A day counts from 60 seconds before its ask, so 61 is the first whole second that falls
    // outside.
    now = asked - 61;
    start();
    EXPECT_TRUE(readouts.empty() || readouts.back() == std::nullopt);
    EXPECT_EQ(weatherSent(), (std::vector<std::string>{R"({"t":"weather","kind":"none","level":0})"}));
    EXPECT_EQ(posts.size(), 1u);
}

TEST_F(Feed, ADamagedFileGivesNoDayAndIsLeftAlone) {
    fixture::writeText(folder / "weather.json", R"({"schema":2,"asked":17)");
    start();
    EXPECT_EQ(feed->day(), std::nullopt);
    EXPECT_EQ(posts.size(), 1u);
    EXPECT_EQ(fixture::readText(folder / "weather.json"), R"({"schema":2,"asked":17)");
}

TEST_F(Feed, WithoutEffectsTheStageShowsNoWeatherButTheStoryIsStillTold) {
    feed->setEffects(false);
    start();
    reply(rainThenClouds);
    // The answer adds no message: with effects off the weather to show is still none, and what the
    // stage already has is not sent again.
    EXPECT_EQ(weatherSent(), (std::vector<std::string>{R"({"t":"weather","kind":"none","level":0})"}));
    EXPECT_EQ(readouts.back()->kind, WeatherKind::rain);
    EXPECT_EQ(said().size(), 1u);
    feed->setEffects(true);
    EXPECT_EQ(weatherSent().back(), R"({"t":"weather","kind":"rain","level":1})");
}

TEST_F(Feed, SwitchingOffWithdrawsEverythingAndDropsALateAnswer) {
    start();
    const std::int64_t round = posts.back();
    reply(rainThenClouds);
    now += 9 * hour; // the day is stale: a new ask goes out
    feed->woke();
    ASSERT_EQ(posts.size(), 2u);
    log->written.clear();

    feed->switched(false);
    EXPECT_EQ(weatherSent().back(), R"({"t":"weather","kind":"none","level":0})");
    EXPECT_EQ(readouts.back(), std::nullopt);
    EXPECT_EQ(stories.back(), std::nullopt);
    const auto sent = stage.size();
    // The first answer belongs to the ask that was in flight at the switch, the second to a round
    // already answered. Neither is current, so the good body is not used and the 500 does not
    // count as a failure.
    feed->answered(posts.back(), {200, rainThenClouds, std::nullopt});
    feed->answered(round, {500, "", std::nullopt});
    EXPECT_EQ(stage.size(), sent);
    EXPECT_TRUE(log->written.empty());
    EXPECT_TRUE(feed->schedule().failures.empty());
    EXPECT_EQ(feed->asking(), std::nullopt);

    // On again: the same day's story is told again.
    now = asked + 60;
    feed->switched(true);
    EXPECT_EQ(said().size(), 2u);
    EXPECT_EQ(said().front(), said().back());
}

TEST_F(Feed, NothingReachesTheStageBeforeItIsReady) {
    feed->attach(folder.path());
    feed->switched(true);
    reply(rainThenClouds);
    // Asking and taking the answer do not wait for the stage. Once it is ready, the first message
    // it gets is already the rain, with no message of kind none before it.
    EXPECT_TRUE(stage.empty());
    EXPECT_TRUE(stories.empty() || stories.back() == std::nullopt);
    EXPECT_EQ(readouts.back()->kind, WeatherKind::rain); // the windows need no stage
    feed->stageReady();
    EXPECT_EQ(weatherSent(), (std::vector<std::string>{R"({"t":"weather","kind":"rain","level":1})"}));
    EXPECT_EQ(said().size(), 1u);
    feed->stageReady(); // a new stage hears the weather again, but not the story
    EXPECT_EQ(weatherSent().size(), 2u);
    EXPECT_EQ(said().size(), 1u);
}

TEST_F(Feed, AStoryIsNotRepeatedByTheNextDay) {
    start();
    reply(answer({{"kind", R"("clear")"}, {"level", "3"}}));
    now += 8 * hour;
    feed->woke();
    reply(answer({{"kind", R"("clear")"}, {"level", "3"}, {"place", R"("Oslo")"}}));
    // The second day gives the same sentence, so it is neither spoken nor handed to onStory again.
    // The new place proves that the day itself was replaced.
    EXPECT_EQ(said().size(), 1u);
    EXPECT_EQ(stories.size(), 1u);
    EXPECT_EQ(readouts.back()->place, "Oslo");
}

// A refused answer of any kind is one failure: the schedule backs off, the count names the status,
// and the day in hand stays.
TEST_F(Feed, RefusedAnswersBackOffAndKeepTheDay) {
    start();
    reply(rainThenClouds);
    const auto kept = feed->day();
    struct Case {
        const char* name;
        std::optional<int> status;
        std::string body;
        std::string logged;
    };
    // A missing status is logged as 0. The 503 comes with a valid body, so the status alone
    // refuses it. The last body is the valid answer padded with spaces, which leaves its size as
    // the one reason to refuse it.
    const std::vector<Case> cases = {
        {"no answer", std::nullopt, "", "the weather did not arrive: status 0"},
        {"a server error", 503, rainThenClouds, "the weather did not arrive: status 503"},
        {"a member missing", 200, answer({{"place", ""}}), "the weather did not arrive: status 200"},
        {"a bad level", 200, answer({{"level", "5"}}), "the weather did not arrive: status 200"},
        {"spells out of order", 200,
         answer({{"nextKind", R"("snow")"}, {"nextLevel", "1"}, {"nextAt", secondsText(asked + 2 * hour)},
                 {"laterKind", R"("fog")"}, {"laterLevel", "1"}, {"laterAt", secondsText(asked + hour)}}),
         "the weather did not arrive: status 200"},
        {"1,025 bytes", 200, rainThenClouds + std::string(1025 - rainThenClouds.size(), ' '),
         "the weather did not arrive: status 200"},
    };
    double at = asked + 8 * hour;
    for (const auto& c : cases) {
        now = at;
        log->written.clear();
        feed->woke();
        ASSERT_TRUE(feed->asking()) << c.name;
        feed->answered(posts.back(), {c.status, c.body, 7200});
        EXPECT_EQ(log->written, (std::vector<std::string>{c.logged})) << c.name;
        // From the second case on the day is more than 24 hours old and no longer counts for
        // showing, yet a failure does not discard it.
        EXPECT_EQ(feed->day(), kept) << c.name;
        EXPECT_EQ(feed->schedule().notBefore, at + 7200) << c.name;
        at += 25 * hour; // past the back-off of three failures in a day
    }
}

TEST_F(Feed, ADayThatCannotBeSavedIsStillUsed) {
    // This folder does not exist, so saving fails. The order of the two log lines shows that the
    // save is tried before the arrival is reported.
    feed->attach(folder / "gone");
    feed->stageReady();
    feed->switched(true);
    reply(rainThenClouds);
    EXPECT_EQ(log->written, (std::vector<std::string>{"the weather was not saved", "the weather arrived"}));
    EXPECT_EQ(readouts.back()->kind, WeatherKind::rain);
}

TEST_F(Feed, WakeUpsAreAtLeastASecondWithATenthAsTolerance) {
    start();
    reply(answer());
    // With no change and no temperatures ahead, the next event is the end of freshness after eight
    // hours. A tenth of 28800 seconds would be 2880, so the cap of 60 applies.
    EXPECT_EQ(armed.back(), (std::pair<double, double>{8 * hour, 60}));
    now = asked + 8 * hour - 300;
    feed->woke();
    EXPECT_EQ(armed.back(), (std::pair<double, double>{300, 30}));
    // An ask due in half a second is woken for after a second.
    now = asked + 8 * hour - 0.5;
    feed->woke();
    // The floor comes before the tolerance: 0.5 is raised to 1, and the tenth is taken from that
    // 1.
    EXPECT_EQ(armed.back(), (std::pair<double, double>{1, 0.1}));
    EXPECT_EQ(posts.size(), 1u);
}

TEST_F(Feed, WithoutARelayOrInLowPowerTheFeedStaysQuiet) {
    make(false, false);
    start();
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(armed.empty());
    EXPECT_EQ(weatherSent(), (std::vector<std::string>{R"({"t":"weather","kind":"none","level":0})"}));

    make(true, false);
    start();
    reply(rainThenClouds);
    const auto told = stories.size();
    feed->setLowPower(true);
    EXPECT_EQ(weatherSent().back(), R"({"t":"weather","kind":"none","level":0})");
    EXPECT_EQ(readouts.back(), std::nullopt);
    // Unlike switching off, low power clears the stage and the windows without sending an empty
    // story.
    EXPECT_EQ(stories.size(), told); // the last story stays
    now += 9 * hour;
    const auto asks = posts.size();
    feed->woke();
    EXPECT_EQ(posts.size(), asks);
    feed->setLowPower(false);
    EXPECT_EQ(posts.size(), asks + 1);
}

TEST_F(Feed, DeletingForgetsTheDayAndTheSchedule) {
    start();
    feed->answered(posts.back(), {500, "", std::nullopt});
    // Two hours is past the wait that one failure causes, so this wake-up asks again. The success
    // that follows does not erase the failure, which leaves the schedule with something for
    // deleted to forget.
    now += 2 * hour;
    feed->woke();
    reply(rainThenClouds);
    ASSERT_FALSE(feed->schedule().failures.empty());
    const auto round = feed->round();
    feed->deleted();
    EXPECT_EQ(feed->day(), std::nullopt);
    EXPECT_EQ(feed->schedule(), WeatherSchedule{});
    EXPECT_EQ(feed->round(), round + 1);
    EXPECT_EQ(stories.back(), std::nullopt);
    EXPECT_EQ(readouts.back(), std::nullopt);
    const auto asks = posts.size();
    feed->switched(true);
    EXPECT_EQ(posts.size(), asks + 1);
}

TEST(WeatherFeedStory, PhrasesTheLinesOfADay) {
    const auto clock = [](double at) { return std::to_string(static_cast<long long>(at - asked) / 3600) + ":00"; };
    // make accepts two spells of one kind in a row, which an answer may not contain. Their levels
    // 0 and 3 are phrased differently, so the story can name both.
    const WeatherDay day = WeatherDay::make({Spell(WeatherKind::rain, 0, asked), Spell(WeatherKind::rain, 3, asked + hour),
                                             Spell(WeatherKind::clear, 3, asked + 2 * hour)},
                                            asked, std::nullopt, std::nullopt);
    EXPECT_EQ(WeatherFeed::story(day, asked, clock),
              "Light rain right now. Expect heavy rain around 1:00, then clear skies around 2:00.");
    EXPECT_EQ(WeatherFeed::story(day, asked + 2 * hour, clock), "Clear skies all day.");
    // Told before the first spell began, three spells lie ahead: only two are named.
    EXPECT_EQ(WeatherFeed::story(day, asked - 30, clock),
              "Light rain right now. Expect light rain around 0:00, then heavy rain around 1:00.");
    const WeatherDay quiet = WeatherDay::make({Spell(WeatherKind::none, 0, asked)}, asked, std::nullopt, std::nullopt);
    EXPECT_EQ(WeatherFeed::story(quiet, asked, clock), std::nullopt);
}

TEST(WeatherFeedStory, PhrasesEveryKindAndLevel) {
    EXPECT_EQ(WeatherFeed::phrase(WeatherKind::none, 3), "");
    EXPECT_EQ(WeatherFeed::phrase(WeatherKind::clear, 0), "sun and some clouds");
    EXPECT_EQ(WeatherFeed::phrase(WeatherKind::clouds, 3), "overcast skies");
    EXPECT_EQ(WeatherFeed::phrase(WeatherKind::storm, 1), "a chance of thunderstorms");
    EXPECT_EQ(WeatherFeed::phrase(WeatherKind::snow, 2), "snow");
    EXPECT_EQ(WeatherFeed::phrase(WeatherKind::fog, 9), "thick fog");
}

} // namespace
