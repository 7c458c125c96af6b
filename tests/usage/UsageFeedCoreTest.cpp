// The usage feed's decisions, driven minute by minute with a hand-held clock and a poster whose
// answers the test gives: what is counted, when a report goes and on which route, how answers of
// each status and of an older round are taken, and how install numbers are forgotten.
#include "platform/JSONText.h"
#include "storage/Log.h"
#include "usage/UsageFeedCore.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace pelorix {
namespace {

namespace fs = std::filesystem;

// A request the feed has made and the test has not answered yet. Calling done plays the relay's
// answer; until then the feed regards the exchange as in flight.
struct Post {
    std::string route;
    std::string body;
    UsageFeedCore::Done done;
};

// Keeps the log as finished text, so logged compares whole lines and a changed wording fails the
// tests.
struct Lines : Log::Sink {
    std::vector<std::string> lines;
    void write(const Log::Line& line) override { lines.push_back(Log::text(line)); }
};

class UsageFeedTest : public ::testing::Test {
  protected:
    // The process id and the test's name give each test its own folder, so test processes running
    // side by side do not share files. It is cleared first in case an earlier run left one of the
    // same name.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("usage-feed-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The sink is set on Log itself, not on the feed, so TearDown has to take it off again
        // before the next test.
        Log::setSink(log);
        feed = std::make_unique<UsageFeedCore>(UsageFeedCore::Services{
            [this] { return now; },
            [](double moment) { return "day-" + std::to_string(static_cast<long long>(moment / 86400)); },
            [this] { return wait; },
            [this](const std::string& route, const std::string& body, UsageFeedCore::Done done) {
                // Posting only queues the request and never answers from inside the call, which
                // lets a test pass time or switch settings while a report is in flight.
                posts.push_back({route, body, std::move(done)});
            }});
        // These callbacks read the fixture's fields at the moment of the call. A test can
        // therefore change profile, shown or facts directly, and the feed sees it the next time it
        // asks.
        feed->profile = [this] { return profile; };
        feed->wardrobe = [] { return UsageWardrobe{{"crown", "head"}}; };
        feed->context = [this] { return facts; };
        feed->onScreen = [this] { return shown; };
        feed->folder = dir;
    }
    void TearDown() override {
        Log::setSink(nullptr);
        fs::remove_all(dir);
    }

    // One minute passes and the feed looks.
    void minute(int count = 1) {
        // Each step moves the clock before the look, and on-screen time builds up from look to
        // look. One long jump is not the same as many minutes.
        for (int i = 0; i < count; ++i) {
            now += 60;
            feed->look();
        }
    }
    void answer(std::optional<int> status) {
        ASSERT_FALSE(posts.empty());
        // Taken off the queue before done runs, because the answer can make the feed post again at
        // once, as it does with a waiting forget. Afterwards posts[0] is the new request.
        Post post = std::move(posts.front());
        posts.pop_front();
        post.done(status);
    }
    std::string field(const Post& post, const std::string& name) {
        const auto object = JSONText::object(post.body);
        // A body that cannot be parsed and a missing name both give an empty string, so comparing
        // with "" shows that a key was not sent. A value that is not text gives "?".
        if (!object || !object->contains(name)) return "";
        const auto& value = object->at(name);
        if (const auto* text = std::get_if<std::string>(&value)) return *text;
        return "?";
    }
    bool logged(const std::string& line) {
        return std::find(log->lines.begin(), log->lines.end(), line) != log->lines.end();
    }

    fs::path dir;
    // One hour into "day-20000", so the minutes a test lets pass do not cross into another day by
    // themselves; tests that want one add or take off 86400.
    double now = 86400.0 * 20000 + 3600;
    // Seconds on screen before the first report of a day, so the second minute reaches it.
    std::int64_t wait = 120;
    bool shown = true;
    Profile profile;
    std::optional<UsageContext> facts = UsageContext{"1.4", UsagePolicy::Channel::direct, 15, "en", false, 3};
    std::deque<Post> posts;
    std::shared_ptr<Lines> log = std::make_shared<Lines>();
    // Declared last and so destroyed first, while the fields its callbacks refer to still exist.
    std::unique_ptr<UsageFeedCore> feed;
};

TEST_F(UsageFeedTest, WithReportsOffNothingIsCountedOrSent) {
    // Switching the feed on is not enough; the profile must allow reports too. Two hours of looks
    // do not even open a day record.
    profile.usageReports = false;
    feed->switched(true);
    feed->count("menu");
    Profile louder = profile;
    louder.volume = 1;
    feed->changed(profile, louder);
    minute(120);
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(feed->state.counts.isEmpty());
    EXPECT_TRUE(feed->state.counts.values.empty());
    EXPECT_EQ(feed->state.day, std::nullopt);
}

TEST_F(UsageFeedTest, NotLiveCountsNothingAndLooksDoNothing) {
    // The feed starts out not live, and a count made then is dropped, not held back until it is
    // switched on.
    feed->count("menu");
    feed->look();
    EXPECT_TRUE(feed->state.counts.values.empty());
    EXPECT_EQ(feed->state.day, std::nullopt);
}

TEST_F(UsageFeedTest, OneReportADayAfterTheWaitOnScreen) {
    feed->switched(true);
    feed->count("menu");
    feed->count("g_pet");
    feed->count("g_wave"); // not in the catalogue: dropped
    shown = false;
    minute(10); // off screen: the wait does not run
    EXPECT_TRUE(posts.empty());
    ASSERT_TRUE(feed->state.day);
    // The day record is opened although nothing is on screen. It takes its wait at that point, and
    // shown stays at 0 until the screen time starts.
    EXPECT_EQ(feed->state.day->wait, 120);
    EXPECT_EQ(feed->state.day->shown, 0);
    shown = true;
    minute();
    EXPECT_TRUE(posts.empty());
    minute();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].route, "usage");
    const std::string report = field(posts[0], "report");
    // The counts follow the catalogue's order, not the order of counting: menu came first and is
    // written last.
    EXPECT_NE(report.find(",mins=2,g_pet=1,menu=1"), std::string::npos) << report;
    EXPECT_NE(report.find("inst=0"), std::string::npos);
    EXPECT_EQ(field(posts[0], "install"), "");
    feed->count("menu"); // counted while the report is in flight: stays
    // This minute adds 60 seconds to the 120 already reported. The 200 then takes off what was
    // sent and nothing more: 180 - 120 leaves 60 seconds, and 2 - 1 leaves one menu.
    minute();
    EXPECT_EQ(posts.size(), 1u); // one in flight at a time
    answer(200);
    EXPECT_TRUE(logged("the usage report arrived"));
    EXPECT_EQ(feed->state.counts.values, (std::map<std::string, std::int64_t>{{"menu", 1}}));
    EXPECT_EQ(feed->state.counts.seconds, 60);
    EXPECT_TRUE(feed->state.day->sent);
    minute(30);
    EXPECT_TRUE(posts.empty()); // no second report that day
    // The test has not called flush, so the feed itself must have saved its state during the
    // looks.
    EXPECT_EQ(UsageFile::read(dir), feed->state);

    now += 86400; // the next day: a new wait, then one report
    minute(2);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_FALSE(feed->state.day->sent);
}

TEST_F(UsageFeedTest, FailedReportsRetryAfterTenMoreMinutesAtMostThreeTimes) {
    feed->switched(true);
    feed->count("menu");
    minute(2);
    ASSERT_EQ(posts.size(), 1u);
    answer(503);
    EXPECT_TRUE(logged("the usage report did not arrive: status 503"));
    EXPECT_EQ(feed->state.day->tries, 1);
    // The first wait of 120 seconds plus ten minutes. Shown stands at 120, so nine more minutes
    // reach 660 and the tenth reaches 720.
    EXPECT_EQ(feed->state.day->wait, 720);
    minute(9);
    EXPECT_TRUE(posts.empty());
    minute();
    ASSERT_EQ(posts.size(), 1u);
    answer(std::nullopt); // no answer at all (a hang that timed out)
    EXPECT_TRUE(logged("the usage report did not arrive: status 0"));
    minute(10);
    ASSERT_EQ(posts.size(), 1u);
    answer(429);
    minute(40);
    EXPECT_TRUE(posts.empty()); // the fourth try of a day is never made
    EXPECT_EQ(feed->state.counts.values.at("menu"), 1); // kept for the next day
}

TEST_F(UsageFeedTest, AnAnswerOf400EmptiesTheCounts) {
    feed->switched(true);
    feed->count("menu");
    minute(2);
    // Unlike a 503, a 400 throws the counts away, so the same contents are not sent again. It
    // still uses up one of the day's tries.
    answer(400);
    EXPECT_TRUE(feed->state.counts.isEmpty());
    EXPECT_TRUE(feed->state.counts.values.empty());
    EXPECT_EQ(feed->state.day->tries, 1);
}

TEST_F(UsageFeedTest, AnAnswerAfterTheDayChangedSubtractsButMarksNoDay) {
    feed->switched(true);
    feed->count("menu");
    minute(2);
    ASSERT_EQ(posts.size(), 1u);
    now += 86400;
    // This look opens the new day's record while yesterday's report is still out. The 200 may take
    // off the counts, since they did arrive, but sent and tries now belong to a day that has had
    // no report.
    feed->look();
    answer(200);
    EXPECT_TRUE(feed->state.counts.values.empty());
    EXPECT_FALSE(feed->state.day->sent);
    EXPECT_EQ(feed->state.day->tries, 0);
}

TEST_F(UsageFeedTest, ADayRecordOfAnotherDayGivesWayToToday) {
    // A record from a clock that ran ahead (a file "from the future"), already sent and tried out.
    UsageDay future("day-99999", 60);
    // Either of these would stop a report if the record were kept. It is replaced because its day
    // differs from today's, not because it is older, so a record from the future cannot block the
    // feed.
    future.tries = 3;
    future.sent = true;
    feed->state.day = future;
    feed->switched(true);
    minute();
    ASSERT_TRUE(feed->state.day);
    EXPECT_NE(feed->state.day->day, "day-99999");
    EXPECT_FALSE(feed->state.day->sent);
    minute();
    EXPECT_EQ(posts.size(), 1u);
    answer(200);

    // The clock set back a day: that day is another day with its own record and report.
    now -= 86400;
    minute(2);
    EXPECT_EQ(posts.size(), 1u);
}

TEST_F(UsageFeedTest, BothSwitchesOnMakeAnInstallNumberSavedAtOnce) {
    profile.usageInstall = true;
    feed->switched(true);
    minute(2);
    ASSERT_EQ(posts.size(), 1u);
    // A report that carries an install number goes by its own route, and the number in the body
    // must be the one kept in the state.
    EXPECT_EQ(posts[0].route, "usageInstall");
    ASSERT_TRUE(UsageState::isInstall(feed->state.install));
    EXPECT_NE(posts[0].body.find("\"install\":\"" + *feed->state.install + "\""), std::string::npos);
    EXPECT_NE(field(posts[0], "report").find("inst=1"), std::string::npos);
    EXPECT_EQ(UsageFile::read(dir).install, feed->state.install); // saved before the answer
}

TEST_F(UsageFeedTest, TurningTheInstallNumberOffForgetsItUntilTheRelayConfirms) {
    profile.usageInstall = true;
    feed->switched(true);
    minute(2);
    answer(200);
    const std::string number = *feed->state.install;
    Profile off = profile;
    off.usageInstall = false;
    // The feed is told before the fixture's profile changes, so it has to act on the two profiles
    // it is given. The forget goes out inside this call, without waiting for a look.
    feed->changed(profile, off);
    profile = off;
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].route, "usageForget");
    EXPECT_NE(posts[0].body.find(number), std::string::npos);
    // The number stays on disk until a 200 or 400 comes back, so it can still be asked for after a
    // restart.
    EXPECT_EQ(UsageFile::read(dir).forgets, std::vector<std::string>{number});
    answer(503);
    EXPECT_TRUE(logged("the install number's forget did not arrive: status 503"));
    minute(9);
    EXPECT_TRUE(posts.empty());
    minute();
    ASSERT_EQ(posts.size(), 1u);
    answer(400); // taken as forgotten, like 200
    EXPECT_TRUE(feed->state.forgets.empty());
    EXPECT_TRUE(logged("the install number was forgotten"));
    EXPECT_TRUE(UsageFile::read(dir).forgets.empty());
}

TEST_F(UsageFeedTest, AClockSetBackDoesNotHoldForgetsUp) {
    feed->state.addForget(std::string(32, 'a'));
    feed->switched(true);
    answer(503);
    // The last try now lies three days ahead of the clock. Waiting for ten minutes to pass since
    // then would hold the forget up for three days, so a clock that reads earlier than the last
    // try has to let it go at once.
    now -= 86400 * 3;
    feed->look();
    EXPECT_EQ(posts.size(), 1u);
}

TEST_F(UsageFeedTest, TurningReportsOffDropsEverythingAndMakesTheAnswerInFlightHarmless) {
    profile.usageInstall = true;
    feed->switched(true);
    feed->count("menu");
    minute(2);
    ASSERT_EQ(posts.size(), 1u);
    const std::string number = *feed->state.install;
    Profile off = profile;
    off.usageReports = false;
    feed->changed(profile, off);
    profile = off;
    EXPECT_TRUE(feed->state.counts.values.empty());
    EXPECT_EQ(feed->state.day, std::nullopt);
    EXPECT_EQ(feed->state.install, std::nullopt);
    // The number moves to the list to forget even though the report's answer is still open, as the
    // relay may already have received it. The forget waits its turn because the feed keeps one
    // exchange going at a time.
    EXPECT_EQ(feed->state.forgets, std::vector<std::string>{number});
    EXPECT_EQ(posts.size(), 1u); // no forget while the report is in flight
    feed->count("menu");
    answer(400);
    EXPECT_EQ(feed->state.day, std::nullopt); // the old round's answer changes nothing
    ASSERT_EQ(posts.size(), 1u); // but it ends by asking to forget
    EXPECT_EQ(posts[0].route, "usageForget");
    answer(200);
    EXPECT_TRUE(feed->state.forgets.empty());
    minute(100);
    EXPECT_TRUE(posts.empty());
}

TEST_F(UsageFeedTest, AnAnswerOfARoundBeforeReportsWentOffAndOnAgainChangesNothing) {
    feed->switched(true);
    feed->count("menu");
    minute(2);
    ASSERT_EQ(posts.size(), 1u);
    Profile off = profile;
    off.usageReports = false;
    feed->changed(profile, off);
    // Off and on again starts a new round while the first report is still out. Without the check
    // on the round, its 200 would take off the menu counted next and mark today as sent, and the
    // new round's report would not go.
    feed->changed(off, profile);
    feed->count("menu");
    minute();
    ASSERT_TRUE(feed->state.day);
    answer(200); // the report sent before reports went off
    EXPECT_EQ(feed->state.counts.values, (std::map<std::string, std::int64_t>{{"menu", 1}}));
    EXPECT_FALSE(feed->state.day->sent);
    EXPECT_EQ(feed->state.day->tries, 0);
    minute(2);
    ASSERT_EQ(posts.size(), 1u) << "today's report of the new round still goes";
    EXPECT_NE(field(posts[0], "report").find(",menu=1"), std::string::npos) << field(posts[0], "report");
}

TEST_F(UsageFeedTest, DeleteKeepsOnlyTheNumbersToForget) {
    profile.usageInstall = true;
    feed->switched(true);
    minute(2);
    const std::string number = *feed->state.install;
    // What Delete Everything leaves in the folder.
    ASSERT_TRUE(UsageFile::write(*UsageFile::forgetOnly(feed->state), dir));
    // Comes after the file has been written, as the state must now match what the folder holds.
    // The feed stays live, and the report in flight belongs to the old round, so its answer only
    // clears the way for the forget.
    feed->deleted();
    EXPECT_TRUE(feed->live());
    EXPECT_EQ(feed->state.install, std::nullopt);
    EXPECT_EQ(feed->state.forgets, std::vector<std::string>{number});
    answer(200); // the old report's answer: the new state stays as it is
    EXPECT_EQ(feed->state.day, std::nullopt);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].route, "usageForget");
    answer(200);
    EXPECT_TRUE(feed->state.forgets.empty());
}

TEST_F(UsageFeedTest, SwitchingOnForgetsAtOnceAndNotWhileOff) {
    feed->state.addForget(std::string(32, 'a'));
    feed->look();
    EXPECT_TRUE(posts.empty());
    feed->switched(true);
    ASSERT_EQ(posts.size(), 1u);
    // Switching off stops new requests but does not cancel the one that is out; its answer still
    // takes the number off the list.
    feed->switched(false);
    answer(200); // an exchange in flight finishes as usual
    EXPECT_TRUE(feed->state.forgets.empty());
}

TEST_F(UsageFeedTest, ChangesAreCountedAndWrittenWhileReportsAreOn) {
    feed->switched(true);
    Profile loud = profile;
    loud.volume = 1;
    feed->changed(profile, loud);
    EXPECT_EQ(feed->state.counts.values.at("c_vol"), 1);
    EXPECT_EQ(UsageFile::read(dir).counts.values.at("c_vol"), 1);
    // A changed setting is written at once, whereas a plain count only marks the state as dirty
    // until flush or a later save.
    feed->count("menu");
    EXPECT_TRUE(feed->dirty());
    feed->flush();
    EXPECT_FALSE(feed->dirty());
    EXPECT_EQ(UsageFile::read(dir).counts.values.at("menu"), 1);
}

TEST_F(UsageFeedTest, AFailedWriteIsLogged) {
    // The folder does not exist and writing does not create it, so the save fails. The feed logs
    // that and carries on.
    feed->folder = dir / "missing";
    feed->switched(true);
    feed->count("menu");
    feed->flush();
    EXPECT_TRUE(logged("the usage counts were not saved"));
}

TEST_F(UsageFeedTest, NoContextOrABadVersionSendsNothing) {
    feed->switched(true);
    facts.reset();
    minute(5);
    EXPECT_TRUE(posts.empty());
    facts = UsageContext{"dev", UsagePolicy::Channel::direct, 15, "en", false, 3};
    minute(5);
    EXPECT_TRUE(posts.empty());
    // Without facts or with a version the report refuses, no try is used up, so the day's report
    // can still go once both are in order.
    EXPECT_EQ(feed->state.day->tries, 0);
}

} // namespace
} // namespace pelorix
