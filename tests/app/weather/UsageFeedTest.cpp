// The usage feed on the main thread against real relays over TLS on 127.0.0.1, with a compressed
// minute: the relay program, which must end with exactly the totals the feed sent, and stand-ins
// that answer 400, 429 or 503 or never answer.
#include "../together/Fixture.h"

#include "platform/NumberText.h"
#include "together/RelayHTTP.h"
#include "weather/Usage.h"

#include <QDateTime>
#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace pelorix {
namespace {

using namespace std::chrono_literals;

// The relay program on a free port of 127.0.0.1 with the throwaway certificate and new stores.
class RelayProgram {
  public:
    QString store;
    std::optional<quint16> start() {
#ifdef PELORIX_RELAY_PROGRAM
        store = linktest::scratch() + "/usage-relay-" + QString::number(QDateTime::currentMSecsSinceEpoch()) + ".sqlite";
        return process_.start(QStringLiteral(PELORIX_RELAY_PROGRAM), store);
#else
        return std::nullopt;
#endif
    }
    void stop() { process_.stop(); }

  private:
    linktest::RelayProcess process_;
};

// What the report tool prints for the store.
QString reportTool(const QStringList& arguments) {
#ifdef PELORIX_USAGE_REPORT
    QProcess tool;
    tool.start(QStringLiteral(PELORIX_USAGE_REPORT), arguments);
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
#else
    (void)arguments;
    return {};
#endif
}

// One post of the feed and its answer.
struct Exchange {
    std::string route;
    std::string body;
    std::optional<int> status;
    bool answered = false;
};

// A feed on a compressed clock: each minute of the feed is `minute` of real time, and the test
// moves the days on by hand (the clock starts early in a day, so the test's seconds never reach
// the next one on their own).
struct Bench {
    std::filesystem::path folder;
    RelayHTTP http;
    Profile profile;
    double days = 0;
    QElapsedTimer elapsed;
    std::chrono::milliseconds minute;
    std::vector<std::shared_ptr<Exchange>> exchanges;
    std::unique_ptr<UsageFeed> feed;

    Bench(quint16 port, std::chrono::milliseconds compressed, RelayHTTP::Timeouts timeouts = {})
        : http(linktest::endpointAt(port), timeouts), minute(compressed) {
        folder = (linktest::scratch() + "/usage-" + QString::number(QDateTime::currentMSecsSinceEpoch())).toStdString();
        std::filesystem::create_directories(folder);
        elapsed.start();
        UsageFeed::Services services;
        services.minute = minute;
        services.core.now = [this] {
            return 19676.0 * 86400 + 3600 + days * 86400 + static_cast<double>(elapsed.elapsed()) * 60 / static_cast<double>(minute.count());
        };
        services.core.day = [](double moment) { return NumberText::integerText(static_cast<std::int64_t>(moment / 86400)); };
        services.core.wait = [] { return std::int64_t{120}; };
        auto post = UsageFeed::poster(http);
        services.core.post = [this, post](const std::string& route, const std::string& body, UsageFeedCore::Done done) {
            auto exchange = std::make_shared<Exchange>(Exchange{route, body, std::nullopt, false});
            exchanges.push_back(exchange);
            post(route, body, [exchange, done = std::move(done)](std::optional<int> status) {
                exchange->status = status;
                exchange->answered = true;
                done(status);
            });
        };
        feed = std::make_unique<UsageFeed>(services);
        UsageFeedCore& core = feed->core();
        core.folder = folder;
        core.profile = [this] { return profile; };
        core.context = [] { return std::optional<UsageContext>(UsageContext{"1.4", UsagePolicy::Channel::direct, 15, "en", false, 2}); };
        core.onScreen = [] { return true; };
        feed->wardrobe = {{"crown", "head"}};
    }
    std::size_t count(const std::string& route, std::optional<int> status = 200) const {
        std::size_t n = 0;
        for (const auto& e : exchanges)
            if (e->route == route && e->answered && e->status == status) ++n;
        return n;
    }
    std::size_t posted(const std::string& route) const {
        std::size_t n = 0;
        for (const auto& e : exchanges)
            if (e->route == route) ++n;
        return n;
    }
    void set(bool Profile::*field, bool value) {
        const Profile old = profile;
        profile.*field = value;
        feed->changed(old, profile);
    }
    // Simulated minutes pass.
    void pass(int minutes) { linktest::settle(static_cast<int>(minute.count()) * minutes); }
};

// The sum of a count over the reports that arrived.
std::int64_t sent(const Bench& bench, const std::string& name) {
    std::int64_t total = 0;
    for (const auto& e : bench.exchanges) {
        if (e->route == "usageForget" || e->status != 200) continue;
        const auto at = e->body.find("," + name + "=");
        if (at == std::string::npos) continue;
        const auto from = at + name.size() + 2;
        total += std::stoll(e->body.substr(from, e->body.find_first_of(",\"", from) - from));
    }
    return total;
}

TEST(UsageFeedRelay, OneReportADayWhenAllowedNoneWhenNotAndTheInstallNumberForgotten) {
#if !defined(PELORIX_RELAY_PROGRAM) || !defined(PELORIX_USAGE_REPORT)
    GTEST_SKIP() << "built without the relay program";
#endif
    RelayProgram relay;
    const auto port = relay.start();
    ASSERT_TRUE(port);
    Bench bench(*port, 20ms);
    UsageFeed& feed = *bench.feed;

    // Day 1, reports allowed: one report after the wait, then none however long the pet shows.
    feed.count("menu"); // not live yet: not counted
    feed.switched(true);
    for (int i = 0; i < 3; ++i) feed.count("g_pet");
    feed.count("menu");
    ASSERT_TRUE(linktest::waitFor([&] { return bench.count("usage") == 1; }));
    bench.pass(40);
    EXPECT_EQ(bench.posted("usage"), 1u);

    // Day 2, reports off: nothing counted, nothing sent.
    bench.days += 1;
    bench.set(&Profile::usageReports, false);
    feed.count("g_pet");
    bench.pass(40);
    EXPECT_EQ(bench.exchanges.size(), 1u);

    // Day 3, on with the install number: one report on the install route.
    bench.days += 1;
    bench.set(&Profile::usageReports, true);
    bench.set(&Profile::usageInstall, true);
    feed.count("p_fetch");
    feed.count("g_pet");
    ASSERT_TRUE(linktest::waitFor([&] { return bench.count("usageInstall") == 1; }));
    const std::string first = *feed.core().state.install;
    EXPECT_EQ(reportTool({"--installs", relay.store + ".usage"}), "1\n");

    // Turning the install number off forgets it here and at the relay.
    bench.set(&Profile::usageInstall, false);
    ASSERT_TRUE(linktest::waitFor([&] { return bench.count("usageForget") == 1; }));
    EXPECT_TRUE(feed.core().state.forgets.empty());
    EXPECT_EQ(feed.core().state.install, std::nullopt);
    EXPECT_EQ(reportTool({"--installs", relay.store + ".usage"}), "0\n");

    // Day 4, a new number; Delete Everything keeps only the number to forget, and the relay forgets it.
    bench.days += 1;
    bench.set(&Profile::usageInstall, true);
    ASSERT_TRUE(linktest::waitFor([&] { return bench.count("usageInstall") == 2; }));
    ASSERT_TRUE(feed.core().state.install);
    EXPECT_NE(*feed.core().state.install, first);
    ASSERT_TRUE(UsageFile::write(*UsageFile::forgetOnly(feed.core().state), bench.folder));
    bench.profile = Profile::afterDelete(bench.profile);
    feed.deleted();
    ASSERT_TRUE(linktest::waitFor([&] { return bench.count("usageForget") == 2; }));
    EXPECT_TRUE(feed.core().state.forgets.empty());
    EXPECT_TRUE(UsageFile::read(bench.folder).forgets.empty());
    EXPECT_EQ(reportTool({"--installs", relay.store + ".usage"}), "0\n");
    // The delete also dropped the day's record, so a report of that day may follow; whatever went,
    // the totals must match it.
    feed.switched(false);
    ASSERT_TRUE(linktest::waitFor([&] {
        return std::all_of(bench.exchanges.begin(), bench.exchanges.end(), [](const auto& e) { return e->answered; });
    }));
    relay.stop();
    const auto plain = static_cast<std::int64_t>(bench.count("usage"));
    const auto reports = plain + static_cast<std::int64_t>(bench.count("usageInstall"));
    EXPECT_GE(reports, 3);

    // The relay's totals are exactly what arrived.
    const QString printed = reportTool({relay.store + ".usage"});
    const QString day = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    const auto line = [&](const char* name, const char* value, std::int64_t carried, std::int64_t total) {
        return printed.contains(day + "," + name + "," + value + "," + QString::number(carried) + "," +
                                QString::number(total) + "\n");
    };
    EXPECT_TRUE(line("reports", "", reports, reports)) << printed.toStdString();
    EXPECT_TRUE(line("inst", "0", plain, plain));
    const auto withNumber = static_cast<std::int64_t>(bench.count("usageInstall"));
    EXPECT_TRUE(line("inst", "1", withNumber, withNumber)) << printed.toStdString();
    EXPECT_EQ(withNumber, 2);
    EXPECT_TRUE(line("g_pet", "", 2, sent(bench, "g_pet")));
    EXPECT_EQ(sent(bench, "g_pet"), 4);
    EXPECT_TRUE(line("menu", "", 1, 1));
    EXPECT_TRUE(line("p_fetch", "", 1, 1));
    EXPECT_TRUE(line("mins", "", reports, sent(bench, "mins")));
    EXPECT_FALSE(printed.contains(QString::fromStdString(first)));
}

// Stand-ins for a relay that refuses: the rules for each answer, through the real poster.
TEST(UsageFeedRelay, RefusalsAndAHangingRelay) {
    struct Case {
        int status;
        bool countsKept;
    };
    for (const Case c : {Case{400, false}, Case{429, true}, Case{503, true}}) {
        linktest::HttpStub stub;
        stub.replies.push_back({c.status, {}, "{\"error\":\"x\"}"});
        Bench bench(stub.port(), 20ms);
        bench.feed->switched(true);
        bench.feed->count("menu");
        ASSERT_TRUE(linktest::waitFor([&] { return bench.count("usage", c.status) == 1; })) << c.status;
        EXPECT_EQ(bench.feed->core().state.day->tries, 1);
        EXPECT_EQ(bench.feed->core().state.counts.values.count("menu"), c.countsKept ? 1u : 0u) << c.status;
        // The next try waits for ten more minutes on screen.
        bench.pass(5);
        EXPECT_EQ(bench.posted("usage"), 1u);
        ASSERT_TRUE(linktest::waitFor([&] { return bench.count("usage", 200) == 1; })) << c.status;
        EXPECT_TRUE(bench.feed->core().state.day->sent);
    }

    linktest::SilentServer silent;
    Bench bench(silent.port(), 20ms, RelayHTTP::Timeouts{300ms, 600ms});
    bench.feed->switched(true);
    bench.feed->count("menu");
    ASSERT_TRUE(linktest::waitFor([&] { return bench.count("usage", std::nullopt) == 1; }));
    EXPECT_FALSE(bench.feed->core().sending());
    EXPECT_EQ(bench.feed->core().state.counts.values.at("menu"), 1);
    EXPECT_EQ(bench.feed->core().state.day->tries, 1);
}

TEST(UsageFeedFacts, TheShippedOutfitsAndTheInstallationsFacts) {
    const UsageWardrobe wardrobe = UsageFeed::readWardrobe(std::filesystem::path(PELORIX_SOURCE_DIR) / "resources/stage");
    EXPECT_NE(std::find(wardrobe.begin(), wardrobe.end(), UsageOutfitItem{"crown", "head"}), wardrobe.end());
    EXPECT_TRUE(UsageFeed::readWardrobe("/nonexistent").empty());
    // The version the build reports has the form a report may carry.
    EXPECT_TRUE(UsageCatalog::isVersion(UsageFeed::appVersion())) << UsageFeed::appVersion();
    const std::string language = UsageFeed::language();
    EXPECT_TRUE(language == "en" || language == "tr" || language == "ja" || language == "de" || language == "es");
    for (int i = 0; i < 200; ++i) {
        const auto wait = UsageFeed::randomWait();
        EXPECT_GE(wait, 60);
        EXPECT_LE(wait, 3600);
    }
}

} // namespace
} // namespace pelorix
