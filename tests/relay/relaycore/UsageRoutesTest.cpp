// The relay's usage routes: a report that fits the usage catalogue whole is added to the day's
// totals and nothing else is kept of it; one that breaks the pattern is refused and leaves no
// trace; install numbers are kept apart, for at most 90 days, and forgotten on request.
#include "../Network.h"
#include "relaycore/UsageRoutes.h"
#include "relaycore/UsageSqlite.h"

#include "platform/NumberText.h"
#include "storage/Profile.h"
#include "usage/UsageReport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <unistd.h>

namespace pelorix::relay {
namespace {

constexpr std::int64_t day = 86400000;
constexpr std::int64_t today = 20000 * day + 5 * 3600000; // 2024-10-04, 05:00 UTC
const std::string number(32, 'a');

std::string report(bool install = false, const std::string& version = "1.4") {
    UsageCounts counts;
    counts.add("g_pet", 14);
    counts.add("menu", 5);
    counts.onScreen(95 * 60);
    return *UsageReport::text(Profile{}, {}, UsageContext{version, UsagePolicy::Channel::direct, 15, "en", false, 7},
                              install, counts);
}

std::string body(const std::string& text, bool install = false) {
    std::string out = R"({"v":1,"report":")" + text + "\"";
    if (install) out += R"(,"install":")" + number + "\"";
    return out + "}";
}

struct UsageRoutesTest : ::testing::Test {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("usage-store-" + NumberText::integerText(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
    std::unique_ptr<UsageSqlite> store;
    void SetUp() override {
        TearDown();
        std::string error;
        store = UsageSqlite::open(path.string(), error);
        ASSERT_TRUE(store) << error;
    }
    void TearDown() override {
        store.reset();
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + end);
    }
    // The day's totals as "name=value:reports:total" lines.
    std::vector<std::string> totals(std::int64_t at = today) {
        std::vector<std::string> out;
        const auto all = store->totals();
        for (const auto& t : all.value_or(std::vector<UsageTotal>{}))
            if (t.day == at / day)
                out.push_back(t.name + "=" + t.value + ":" + NumberText::integerText(t.reports) + ":" +
                              NumberText::integerText(t.total));
        return out;
    }
    bool has(const std::string& line, std::int64_t at = today) {
        const auto all = totals(at);
        return std::find(all.begin(), all.end(), line) != all.end();
    }
};

TEST_F(UsageRoutesTest, AReportIsAddedToTheDaysTotals) {
    UsageRoutes routes(*store);
    EXPECT_EQ(routes.http("/v1/usage", body(report()), "192.0.2.1", today).status, 200);
    EXPECT_EQ(routes.http("/v1/usage", body(report()), "192.0.2.2", today + 3600000).status, 200);
    EXPECT_TRUE(has("reports=:2:2"));
    EXPECT_TRUE(has("ver=1.4:2:2"));
    EXPECT_TRUE(has("char=fox:2:2"));
    EXPECT_TRUE(has("inst=0:2:2"));
    EXPECT_TRUE(has("g_pet=:2:28"));
    EXPECT_TRUE(has("mins=:2:190"));
    EXPECT_TRUE(has("menu=:2:10"));
    // Nothing about the sender: no address, no time of day, no report kept whole.
    for (const auto& line : totals()) {
        EXPECT_EQ(line.find("192.0.2"), std::string::npos);
        EXPECT_EQ(line.find("ver=1.4,"), std::string::npos);
    }
    EXPECT_EQ(*store->installs(), 0);
}

TEST_F(UsageRoutesTest, ReportsThatBreakThePatternAreRefusedWhole) {
    UsageRoutes routes(*store);
    const std::string good = report();
    const auto without = [&](const std::string& name) {
        std::string text = "," + good;
        const auto at = text.find("," + name + "=");
        const auto end = text.find(',', at + 1);
        text.erase(at, end == std::string::npos ? std::string::npos : end - at);
        return text.substr(1);
    };
    const auto swapped = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string cases[] = {
        without("chan"),                           // a context field missing
        without("quieth"),                         // a setting missing
        swapped("char=fox", "char=wolf"),          // a value outside its list
        swapped("g_pet=14", "g_pat=14"),           // a name outside the catalogue
        swapped("g_pet=14", "g_pet=014"),          // a leading zero
        swapped("g_pet=14", "g_pet=0"),            // a count of 0
        swapped("g_pet=14", "g_pet=100000"),       // past its cap
        swapped("menu=5", "menu=5,menu=5"),        // a name twice
        swapped("g_pet=14", "menu=1,g_pet=14"),    // out of catalogue order
        swapped("inst=0", "inst=1"),               // says an install number goes with it, and none does
        swapped("ver=1.4", "ver=1.4.5.6"),         // a version of another form
        good + ",",                                // an empty pair
        good + ",reports=1",                       // the relay's own names are not the sender's
    };
    for (const auto& text : cases) {
        const auto answer = routes.http("/v1/usage", body(text), "192.0.2.1", today);
        EXPECT_EQ(answer.status, 400) << text;
        EXPECT_EQ(answer.body, R"({"error":"bad_request"})");
    }
    EXPECT_EQ(routes.http("/v1/usage", R"({"v":1})", "a", today).status, 400);
    EXPECT_EQ(routes.http("/v1/usage", R"({"v":1,"report":"ver=1.4","x":1})", "a", today).status, 400);
    EXPECT_EQ(routes.http("/v1/usage", "[]", "a", today).status, 400);
    EXPECT_EQ(routes.http("/v1/usage/install", body(report(false), true), "a", today).status, 400);
    EXPECT_EQ(routes.http("/v1/usage/install", body(report(true)), "a", today).status, 400); // no number
    EXPECT_EQ(routes.http("/v1/usage", std::string(3000, ' '), "a", today).status, 400);
    EXPECT_EQ(routes.http("/v1/usage", R"({"v":2,"report":"a=b"})", "a", today).status, 426);
    EXPECT_TRUE(store->totals()->empty());
    EXPECT_EQ(*store->installs(), 0);
}

TEST_F(UsageRoutesTest, InstallNumbersAreKeptApartAndForgotten) {
    UsageRoutes routes(*store);
    EXPECT_EQ(routes.http("/v1/usage/install", body(report(true), true), "a", today).status, 200);
    EXPECT_EQ(*store->installs(), 1);
    EXPECT_TRUE(has("inst_age=0:1:1"));
    EXPECT_EQ(routes.http("/v1/usage/install", body(report(true), true), "a", today + 8 * day).status, 200);
    EXPECT_TRUE(has("inst_age=7_29:1:1", today + 8 * day));
    const auto all = store->totals();
    ASSERT_TRUE(all);
    for (const auto& t : *all) EXPECT_EQ(t.value.find(number), std::string::npos);

    const std::string forget = R"({"v":1,"install":")" + number + "\"}";
    EXPECT_EQ(routes.http("/v1/usage/forget", forget, "a", today + 9 * day).status, 200);
    EXPECT_EQ(*store->installs(), 0);
    // Also for a number it never kept.
    EXPECT_EQ(routes.http("/v1/usage/forget", forget, "a", today + 9 * day).status, 200);
    EXPECT_EQ(routes.http("/v1/usage/forget", R"({"v":1,"install":")" + std::string(32, 'A') + "\"}", "a", today).status,
              400);
}

TEST_F(UsageRoutesTest, InstallNumbersAtMost90DaysTotals180) {
    UsageRoutes routes(*store);
    ASSERT_EQ(routes.http("/v1/usage/install", body(report(true), true), "a", today).status, 200);
    ASSERT_EQ(routes.http("/v1/usage", body(report()), "a", today + 89 * day).status, 200);
    EXPECT_EQ(*store->installs(), 1);
    ASSERT_EQ(routes.http("/v1/usage", body(report()), "a", today + 90 * day).status, 200);
    EXPECT_EQ(*store->installs(), 0);
    EXPECT_FALSE(totals(today).empty());
    ASSERT_EQ(routes.http("/v1/usage", body(report()), "a", today + 180 * day).status, 200);
    EXPECT_TRUE(totals(today).empty());
    EXPECT_FALSE(totals(today + 89 * day).empty());
}

TEST_F(UsageRoutesTest, VersionsADayAreBounded) {
    UsageRoutes routes(*store);
    for (int v = 0; v < 26; ++v)
        ASSERT_EQ(routes.http("/v1/usage", body(report(false, "1." + NumberText::integerText(v))), "a", today).status, 200);
    EXPECT_TRUE(has("ver=1.23:1:1"));
    EXPECT_FALSE(has("ver=1.24:1:1"));
    EXPECT_TRUE(has("ver=other:2:2"));
}

TEST_F(UsageRoutesTest, LimitsAnswer429AndAFailedStore503) {
    UsageRoutes routes(*store, UsageLimits{3, 5});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(routes.http("/v1/usage", body(report()), "a", today).status, 200);
    const auto limited = routes.http("/v1/usage", body(report()), "a", today);
    EXPECT_EQ(limited.status, 429);
    EXPECT_NE(limited.body.find("\"limit\":\"address_usage\""), std::string::npos);
    ASSERT_TRUE(limited.retrySeconds);
    EXPECT_GT(*limited.retrySeconds, 0);
    EXPECT_EQ(routes.http("/v1/usage", body(report()), "b", today).status, 200);
    EXPECT_EQ(routes.http("/v1/usage", body(report()), "b", today).status, 200);
    EXPECT_NE(routes.http("/v1/usage", body(report()), "c", today).body.find("global_usage"), std::string::npos);


    // A store that cannot write: the relay says it is unavailable for now, and the sender tries later.
    struct Broken : UsageStore {
        bool addReport(std::int64_t, const std::vector<UsageEntry>&, const std::optional<std::string>&) override {
            return false;
        }
        bool firstDay(const std::string&, std::optional<std::int64_t>& first) override {
            first.reset();
            return true;
        }
        std::optional<std::vector<std::string>> versions(std::int64_t) override { return std::vector<std::string>{}; }
        bool forget(const std::string&) override { return false; }
        bool prune(std::int64_t, std::int64_t) override { return true; }
        std::optional<std::vector<UsageTotal>> totals() override { return std::nullopt; }
        std::optional<std::int64_t> installs() override { return std::nullopt; }
    } broken;
    UsageRoutes failing(broken);
    const auto unavailable = failing.http("/v1/usage", body(report()), "a", today);
    EXPECT_EQ(unavailable.status, 503);
    EXPECT_EQ(unavailable.retrySeconds, 60);
    EXPECT_EQ(failing.http("/v1/usage/forget", R"({"v":1,"install":")" + number + "\"}", "a", today).status, 503);
}

#ifdef PELORIX_RELAY_PROGRAM
// The relay program answers the routes over TLS and the report tool prints its totals.
TEST(UsageRelayProgram, AnswersTheRoutesAndTheToolPrintsTheTotals) {
    QTemporaryDir dir;
    test::RelayProcess relay;
    ASSERT_TRUE(relay.start(dir.filePath("relay.sqlite")));
    const auto full = [] {
        UsageCounts counts;
        for (const auto& f : UsageCatalog::fields())
            if (const auto* cap = std::get_if<UsageCatalog::Count>(&f.kind)) {
                if (f.name == "mins") {
                    counts.onScreen(cap->max * 60);
                } else {
                    counts.add(f.name, cap->max);
                }
            }
        return *UsageReport::text(Profile{}, {}, UsageContext{"123.123.123", UsagePolicy::Channel::direct, 28, "en", true, 90},
                                  true, counts);
    }();
    EXPECT_EQ(relay.post("/v1/usage", body(report())).status, 200);
    // The longest report with its install number is more than other routes' bodies may be.
    ASSERT_GT(body(full, true).size(), 1024u);
    EXPECT_EQ(relay.post("/v1/usage/install", body(full, true)).status, 200);
    EXPECT_EQ(relay.post("/v1/usage", body(report() + ",x=1")).status, 400);
    EXPECT_EQ(relay.post("/v1/usage/forget", R"({"v":1,"install":")" + std::string(32, 'b') + "\"}").status, 200);
    relay.kill();

#ifdef PELORIX_USAGE_REPORT
    QProcess tool;
    tool.start(PELORIX_USAGE_REPORT, {dir.filePath("relay.sqlite.usage")});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 0);
    const QString printed = QString::fromUtf8(tool.readAllStandardOutput());
    const QString utcDay = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    EXPECT_TRUE(printed.startsWith("day,name,value,reports,total\n"));
    EXPECT_TRUE(printed.contains(utcDay + ",reports,,2,2\n")) << printed.toStdString();
    EXPECT_TRUE(printed.contains(utcDay + ",g_pet,,2,100013\n")) << printed.toStdString();
    EXPECT_TRUE(printed.contains(utcDay + ",inst_age,0,1,1\n"));
    EXPECT_FALSE(printed.contains("bbbb"));
    EXPECT_FALSE(printed.contains("aaaa"));

    QProcess missing;
    missing.start(PELORIX_USAGE_REPORT, {dir.filePath("none.sqlite")});
    ASSERT_TRUE(missing.waitForFinished(10000));
    EXPECT_NE(missing.exitCode(), 0);
#endif
}
#endif

} // namespace
} // namespace pelorix::relay
