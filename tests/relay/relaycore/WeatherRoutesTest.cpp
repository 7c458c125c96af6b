// The relay's weather: forecast documents read or refused, the route's answer worked out for the
// hour (and read back by the application's own reader), its limits and refusals, a forecast file
// the operator replaces, and a forecast service fetched through a stand-in on 127.0.0.1.
#include "ForecastFetch.h"
#include "../Network.h"
#include "relaycore/ForecastFile.h"
#include "relaycore/WeatherRoutes.h"

#include "pairing/RelayMessage.h"
#include "platform/NumberText.h"
#include "weather/WeatherDay.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace pelorix::relay {
namespace {

// A whole hour as well as noon, so it is also a multiple of 60 and 3600. The tests rely on that:
// hour starts, minute limits and hour limits all begin exactly here, and expected waits come out
// as round numbers.
constexpr std::int64_t forecastNoon = 1766059200; // 2025-12-18 12:00 UTC

// An hourly document from `start` of the given codes; temperatures 10.0, 10.5, 11.0, ...
std::string forecastText(std::int64_t start, const std::vector<int>& codes) {
    std::string times, weather, air, felt;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string comma = i ? "," : "";
        times += comma + NumberText::integerText(start + static_cast<std::int64_t>(i) * 3600);
        weather += comma + NumberText::integerText(codes[i]);
        // Tenths of a degree are kept as an integer and split by division and remainder, so the
        // text has exact decimals. For i = 3, tenths is 15, which gives 11.5 for the air and 9.5
        // for the felt temperature, always two degrees apart.
        const auto tenths = static_cast<std::int64_t>(i) * 5;
        air += comma + NumberText::integerText(10 + tenths / 10) + "." + NumberText::integerText(tenths % 10);
        felt += comma + NumberText::integerText(8 + tenths / 10) + "." + NumberText::integerText(tenths % 10);
    }
    return R"({"hourly":{"time":[)" + times + R"(],"weather_code":[)" + weather + R"(],"temperature_2m":[)" + air +
           R"(],"apparent_temperature":[)" + felt + "]}}";
}

// Drops the reason for a refusal; the callers need to know just whether the text read.
std::optional<Forecast> readForecast(const std::string& text) {
    std::string why;
    return ForecastText::read(text, why);
}

TEST(ForecastText, ReadsHourlyFormsAndRefusesWhatCouldMislead) {
    const auto good = readForecast(forecastText(forecastNoon, {61, 63, 0}));
    ASSERT_TRUE(good);
    ASSERT_EQ(good->hours.size(), 3u);
    // The second hour: code 63 is rain of level 2, and 10.5 and 8.5 degrees are held as 105 and 85
    // tenths.
    EXPECT_EQ(good->hours[1], (ForecastHour{forecastNoon + 3600, WeatherKind::rain, 2, 105, 85}));

    // Local times at the service's offset, and the forecast's end at its first empty hour.
    const auto local = readForecast(R"({"utc_offset_seconds":3600,"hourly":{"time":["2025-12-18T13:00","2025-12-18T14:00",)"
                            R"("2025-12-18T15:00"],"weathercode":[45,3,null],"temperature_2m":[-0.04,-12.35,1]}})");
    // 13:00 at an offset of 3600 seconds is 12:00 UTC, hence forecastNoon. The third hour has a
    // temperature but a null code, and that alone ends the forecast, leaving two hours. The code
    // list goes by its other spelling, "weathercode", here.
    ASSERT_TRUE(local);
    ASSERT_EQ(local->hours.size(), 2u);
    EXPECT_EQ(local->hours[0], (ForecastHour{forecastNoon, WeatherKind::fog, 2, 0, 0}));
    // -12.35 degrees is -123.5 tenths and rounds to -124; cutting the fraction off would give
    // -123. In the hour before, -0.04 rounds to 0.
    EXPECT_EQ(local->hours[1].tenths, -124);

    struct Refused {
        const char* why;
        std::string text;
    };
    // One bad value refuses the whole document instead of dropping its hour: code 4 follows a good
    // 61 and still nothing is read. A temperature of 100 would be 1000 tenths, one more than three
    // digits hold.
    const std::vector<Refused> refused{
        {"not JSON", "{\"hourly\":"},
        {"no hourly", R"({"daily":{}})"},
        {"lists of other lengths", R"({"hourly":{"time":[1,2],"weather_code":[0],"temperature_2m":[1,2]}})"},
        {"an unknown code", forecastText(forecastNoon, {61, 4})},
        {"a fractional code", R"({"hourly":{"time":[1],"weather_code":[2.5],"temperature_2m":[1]}})"},
        {"time going back", R"({"hourly":{"time":[7200,3600],"weather_code":[0,0],"temperature_2m":[1,2]}})"},
        {"a time that does not read", R"({"hourly":{"time":["2025-02-30T10:00"],"weather_code":[0],"temperature_2m":[1]}})"},
        {"a temperature beyond three digits", R"({"hourly":{"time":[1],"weather_code":[0],"temperature_2m":[100]}})"},
        {"a temperature of another type", R"({"hourly":{"time":[1],"weather_code":[0],"temperature_2m":["1"]}})"},
        {"no hours", R"({"hourly":{"time":[],"weather_code":[],"temperature_2m":[]}})"},
        {"a fractional offset", R"({"utc_offset_seconds":0.5,"hourly":{"time":[1],"weather_code":[0],"temperature_2m":[1]}})"},
        {"too long", std::string(ForecastText::maxBytes + 1, ' ')},
    };
    for (const auto& c : refused) EXPECT_FALSE(readForecast(c.text)) << c.why;
}

// The answer as the application reads it.
std::optional<WeatherDay> answeredDay(const Forecast& forecast, std::int64_t now, const std::string& place = "Lisbon") {
    // Goes the whole way from forecast to JSON to the application's reader. An empty result means
    // either that there was no answer for the moment or that the reader refused it; the second
    // also fails the test, through EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    const auto pairs = weatherAnswer(forecast, place, now);
    if (!pairs) return std::nullopt;
    const auto fields = RelayMessage::response("weather", JSONText::write(*pairs));
    EXPECT_TRUE(fields) << JSONText::write(*pairs);
    if (!fields) return std::nullopt;
    return WeatherDay::fromAnswer(*fields, static_cast<double>(now));
}

TEST(WeatherAnswer, TheHourNowTheNextTwoChangesOfKindAndTheHoursTemperatures) {
    // Rain now; a stronger rain hour, then clouds from 15:00 and a storm at 18:00, snow after.
    const auto forecast = *readForecast(forecastText(forecastNoon - 3600, {0, 61, 65, 63, 3, 3, 3, 95, 71}));
    // The forecast starts at 11:00, so 12:30 falls in its second hour, the one with code 61.
    const auto got = answeredDay(forecast, forecastNoon + 1800);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->spells.size(), 3u);
    // The spell under way starts at the moment asked about, not at the hour, and has the level of
    // the current hour: 1, although 65 follows within the same rain.
    EXPECT_EQ(got->spells[0], (WeatherDay::Spell{WeatherKind::rain, 1, static_cast<double>(forecastNoon + 1800)}));
    EXPECT_EQ(got->spells[1], (WeatherDay::Spell{WeatherKind::clouds, 2, static_cast<double>(forecastNoon + 3 * 3600)}));
    // The snow at 19:00 would be a fourth spell and is left out, since an answer holds the present
    // kind and two changes.
    EXPECT_EQ(got->spells[2], (WeatherDay::Spell{WeatherKind::storm, 2, static_cast<double>(forecastNoon + 6 * 3600)}));
    ASSERT_TRUE(got->temperatures);
    EXPECT_EQ(got->temperatures->start, static_cast<double>(forecastNoon));
    // The list starts with the current hour, not the forecast's first: index 1 gives 10.5 degrees,
    // and index 8 ends the list at 14.0.
    EXPECT_EQ(got->temperatures->tenths, (std::vector<std::int64_t>{105, 110, 115, 120, 125, 130, 135, 140}));
    EXPECT_EQ(got->place, "Lisbon");

    // The strongest level of a coming stretch; a day of one kind has no changes.
    const auto stretch = answeredDay(*readForecast(forecastText(forecastNoon, {0, 61, 65, 61})), forecastNoon);
    ASSERT_TRUE(stretch);
    // Rain runs from 13:00 to the end with codes 61, 65 and 61. The spell starts with the first of
    // them but takes level 3 from the middle one, unlike a spell already under way.
    EXPECT_EQ(stretch->spells[1], (WeatherDay::Spell{WeatherKind::rain, 3, static_cast<double>(forecastNoon + 3600)}));
    const auto still = answeredDay(*readForecast(forecastText(forecastNoon, std::vector<int>(40, 3))), forecastNoon + 59);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->spells.size(), 1u);
    // Forty hours are on hand, yet the answer stops at 25 temperatures.
    EXPECT_EQ(still->temperatures->tenths.size(), 25u);
    EXPECT_EQ(answeredDay(*readForecast(forecastText(forecastNoon, {3})), forecastNoon, "")->place, std::nullopt);

    // No hour holds the moment: no answer rather than an old one.
    EXPECT_FALSE(weatherAnswer(forecast, "", forecastNoon - 3601));
    EXPECT_FALSE(weatherAnswer(forecast, "", forecastNoon + 8 * 3600));
}

// A source that holds what the test gives it.
struct HeldForecast : WeatherSource {
    // Null until a test sets it, which stands for a source that has no forecast yet. It can be
    // changed after the routes are built, because they ask the source again for a post.
    std::shared_ptr<const Forecast> held;
    std::shared_ptr<const Forecast> forecast(std::int64_t) override { return held; }
};

TEST(WeatherRoutes, AnswersTheHourAndRefusesAsTheOtherRoutesDo) {
    HeldForecast source;
    WeatherLimits limits;
    // Small limits let a few posts reach them. The address limit is per hour and the global one
    // per minute, so the two can be hit separately.
    limits.addressPostsPerHour = 3;
    limits.globalPostsPerMinute = 5;
    WeatherRoutes routes(source, "Lisbon", limits);
    // The routes take milliseconds, while forecasts and the times in an answer are in seconds.
    const std::int64_t at = forecastNoon * 1000;

    // No forecast yet: unavailable, with a wait.
    HttpAnswer answer = routes.http("/v1/weather", R"({"v":1})", "192.0.2.1", at);
    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.retrySeconds, limits.unavailableRetrySeconds);

    source.held = std::make_shared<const Forecast>(*readForecast(forecastText(forecastNoon, {61, 3})));
    answer = routes.http("/v1/weather", R"({"v":1})", "192.0.2.1", at);
    ASSERT_EQ(answer.status, 200);
    // The whole body is compared, so the key order counts too. The change to clouds comes at
    // 1766059200 + 3600 = 1766062800. With no second change the later fields are still sent, as
    // "none" and zeros, and the temperatures travel as comma-separated tenths inside one string.
    EXPECT_EQ(answer.body, R"({"kind":"rain","level":1,"nextKind":"clouds","nextLevel":2,"nextAt":1766062800,)"
                           R"("laterKind":"none","laterLevel":0,"laterAt":0,"tempsAt":1766059200,"temps":"100,105",)"
                           R"("feels":"80,85","place":"Lisbon"})");

    struct Bad {
        std::string body;
        int status;
        std::string error;
    };
    // A version of the wrong type is a bad request, while a well-formed but different number gets
    // 426, so a client can tell a malformed ask from one in another version.
    const std::vector<Bad> bad{{"{}", 400, "bad_request"},
                               {R"({"v":"1"})", 400, "bad_request"},
                               {R"({"v":2})", 426, "version_unsupported"},
                               {std::string(1025, ' '), 400, "bad_request"}};
    for (std::size_t i = 0; i < bad.size(); ++i) {
        // Each from its own address, so the address limit stays out of it.
        answer = routes.http("/v1/weather", bad[i].body, "198.51.100." + std::to_string(i), at);
        EXPECT_EQ(answer.status, bad[i].status) << bad[i].body;
        EXPECT_NE(answer.body.find("\"" + bad[i].error + "\""), std::string::npos) << answer.body;
    }
    // The global count (5 a minute) is used up: 2 good + 4 bad above.
    answer = routes.http("/v1/weather", R"({"v":1})", "203.0.113.9", at);
    EXPECT_EQ(answer.status, 429);
    // The moment is the very start of a minute, so the full 60 seconds remain. Just two of the
    // earlier posts were well formed, which shows that refused ones use up the global count as
    // well.
    EXPECT_EQ(answer.body, R"({"error":"rate_limited","limit":"global_weather","retry":60})");

    // The next minute: one address asks a fourth time within the hour; its /64 counts as one.
    WeatherRoutes fresh(source, "", limits);
    // Three different addresses within 2001:db8::/64 together use up the limit of three.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fresh.http("/v1/weather", R"({"v":1})", "2001:db8::" + std::to_string(i + 1), at).status, 200);
    answer = fresh.http("/v1/weather", R"({"v":1})", "2001:db8::ff", at + 60000);
    EXPECT_EQ(answer.status, 429);
    EXPECT_NE(answer.body.find("address_weather"), std::string::npos);
    // The hour began at `at` and one minute of it has passed, so 3540 seconds are left.
    EXPECT_EQ(answer.retrySeconds, 3600 - 60);
    // This address lies in another /64 and is answered at the same moment, so the refusal above
    // came from the address limit and not the global one.
    EXPECT_EQ(fresh.http("/v1/weather", R"({"v":1})", "2001:db8:1::1", at + 60000).status, 200);

    // A place the answer's form refuses is sent empty.
    EXPECT_FALSE(WeatherRoutes::placeName("Line\nbreak"));
    EXPECT_FALSE(WeatherRoutes::placeName(std::string(49, 'a')));
    WeatherRoutes odd(source, "<b>", limits);
    // A refused name does not stop the route: the forecast is still sent, with the place left
    // blank.
    EXPECT_NE(odd.http("/v1/weather", R"({"v":1})", "192.0.2.7", at).body.find(R"("place":"")"), std::string::npos);
}

TEST(ForecastFile, TheLastFileOfAFolderCountsAndABadOneLeavesTheLastGood) {
    // The process id keeps test runs that overlap out of each other's folder; clearing it first
    // removes what an interrupted run with the same id may have left.
    const auto folder = std::filesystem::temp_directory_path() / ("forecast-" + NumberText::integerText(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is closed and its text written out by the end of the
        // statement, before the source can look at the folder.
        std::ofstream(folder / name, std::ios::binary) << text;
    };
    std::vector<std::string> said;
    ForecastFile source(folder, [&](const std::string& line) { said.push_back(line); });
    // This look at the empty folder also starts the wait between looks: five seconds later the new
    // file is still unseen, ten seconds later it is found.
    EXPECT_EQ(source.forecast(forecastNoon), nullptr);

    write("2025-12-18.json", forecastText(forecastNoon, {0}));
    // Sorts after the forecast's name, yet is passed over, because it is not a .json file.
    write("notes.txt", "not a forecast");
    EXPECT_EQ(source.forecast(forecastNoon + 5), nullptr) << "looked again too soon";
    ASSERT_NE(source.forecast(forecastNoon + 10), nullptr);
    EXPECT_EQ(source.forecast(forecastNoon + 10)->hours[0].kind, WeatherKind::clear);

    write("2025-12-19.json", forecastText(forecastNoon, {71}));
    // The clock moves ten seconds with each new file. With a smaller step the source would not
    // look again and would go on giving the forecast it holds.
    ASSERT_NE(source.forecast(forecastNoon + 20), nullptr);
    EXPECT_EQ(source.forecast(forecastNoon + 20)->hours[0].kind, WeatherKind::snow);

    // Cut off in the middle, like a file still being written. The snow forecast must stay in use.
    write("2025-12-20.json", "{\"hourly\":{\"time\":[");
    ASSERT_NE(source.forecast(forecastNoon + 30), nullptr);
    EXPECT_EQ(source.forecast(forecastNoon + 30)->hours[0].kind, WeatherKind::snow);
    EXPECT_NE(said.back().find("refused"), std::string::npos);
    // Counted after the refusal was told, so another look at the same bad file must add no line.
    const std::size_t lines = said.size();
    source.forecast(forecastNoon + 40);
    EXPECT_EQ(said.size(), lines) << "a refused file is told once";
    std::filesystem::remove_all(folder);
}

// A forecast service on 127.0.0.1 over plain HTTP that answers each fetch with the next queued
// reply; one with status 0 is never answered.
class ForecastStandIn : public QObject {
  public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray retryAfter;
    };
    // Taken from the front, one for each request. An empty queue behaves like status 0: the
    // connection stays open without an answer, and the fetcher has to time out by itself.
    std::deque<Reply> replies;
    // Counts requests that get no answer too.
    int asked = 0;

    ForecastStandIn() {
        test::coreApp();
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so all of them are taken until
            // none is left.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // The blank line ends the headers of a GET, which has no body; data without it
                    // is not counted as a request.
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    ++asked;
                    const Reply reply = replies.empty() ? Reply{0, {}, {}} : replies.front();
                    if (!replies.empty()) replies.pop_front();
                    if (reply.status == 0) return;
                    QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
                    if (!reply.retryAfter.isEmpty()) text += "Retry-After: " + reply.retryAfter + "\r\n";
                    text += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                            "\r\nConnection: close\r\n\r\n" + reply.body;
                    socket->write(text);
                    // Closes once the bytes still queued have been written, so the reply is not
                    // cut short.
                    socket->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system pick a free one; address() must therefore be called after this.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    }
    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/forecast?place=here").arg(server_.serverPort())); }

  private:
    QTcpServer server_;
};

TEST(ForecastFetch, KeepsTheLastGoodForecastAndWaitsAsTheServiceAsks) {
    using namespace std::chrono_literals;
    ForecastStandIn service;
    const QByteArray recorded = QByteArray::fromStdString(forecastText(forecastNoon, {2, 2, 80, 81, 3}));
    // One good reply, then five failures in the order of the waits expected below: a document
    // without hours, 429 with and without a wait, 503 with a wait, and silence.
    service.replies = {{200, recorded, {}},
                       {200, "{\"hourly\":{}}", {}},
                       {429, "{}", "7200"},
                       {429, "{}", {}},
                       {503, "", "120"},
                       {0, {}, {}}};
    // The normal wait is 600 s, the first wait after a failure 60 s, and a fetch is given up after
    // 300 ms, which keeps the unanswered one short.
    ForecastFetch fetch(service.address(), ForecastFetchTiming{600s, 60s, 300ms});
    EXPECT_EQ(fetch.forecast(forecastNoon), nullptr);
    fetch.start();
    ASSERT_TRUE(test::waitFor([&] { return fetch.forecast(forecastNoon) != nullptr; }));
    EXPECT_EQ(fetch.forecast(forecastNoon)->hours.size(), 5u);
    EXPECT_EQ(fetch.nextWait(), 600s);

    // Each failure in turn: the forecast stays, and the wait is the service's or the doubling one.
    for (const auto expected : {60s, 7200s, 240s, 480s, 600s}) {
        const int before = fetch.fetches();
        // Fetches at once instead of sitting out the wait, and runs in the thread the fetcher
        // belongs to.
        QMetaObject::invokeMethod(&fetch, [&] { fetch.start(); });
        // Both conditions are needed: the count shows that a new fetch was made, the wait that its
        // outcome has been taken in.
        ASSERT_TRUE(test::waitFor([&] { return fetch.fetches() > before && fetch.nextWait() == expected; }, 5000))
            << expected.count() << " got " << fetch.nextWait().count();
        EXPECT_EQ(fetch.forecast(forecastNoon)->hours[2].kind, WeatherKind::rain);
    }
}


// The relay program fetches the forecast service its settings name and answers from it; settings
// that cannot work are refused at start.
TEST(WeatherProgram, AnswersFromTheServiceItFetchesAndRefusesUnsoundSettings) {
    ForecastStandIn service;
    // The program uses the real clock, so the forecast must start at the current hour; dividing
    // and multiplying by 3600 rounds down to it. Two storm hours in a row keep the answer the same
    // if the hour turns during the test.
    const std::int64_t hour = QDateTime::currentSecsSinceEpoch() / 3600 * 3600;
    service.replies = {{200, QByteArray::fromStdString(forecastText(hour, {95, 95, 0})), {}}};
    QTemporaryDir dir;
    test::RelayProcess relay;
    ASSERT_TRUE(relay.start(dir.filePath("relay.sqlite"),
                            {"--weather-url", service.address().toString(), "--weather-place", "Here"}));
    test::RelayProcess::Answer answer;
    // Until the first fetch is done the route has nothing to answer from, so the post is repeated
    // up to 50 times.
    for (int i = 0; i < 50 && answer.status != 200; ++i) {
        answer = relay.post("/v1/weather", R"({"v":1})");
        if (answer.status != 200) test::waitFor([] { return false; }, 50);
    }
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_NE(answer.body.find(R"("kind":"storm","level":2,"nextKind":"clear","nextLevel":3)"), std::string::npos)
        << answer.body;
    EXPECT_NE(answer.body.find(R"("place":"Here")"), std::string::npos);
    // However many posts it took, the service was asked once: answers come from the forecast held,
    // not from a fetch per post.
    EXPECT_EQ(service.asked, 1);

    const QString file = dir.filePath("forecast.json");
    // In turn: two sources at once, a scheme other than HTTP, a place the answer cannot carry, a
    // place without a source, and too short a refresh. The route would blank a bad place; at start
    // it is an error.
    const std::vector<QStringList> unsound{
        {"--weather-file", file, "--weather-url", service.address().toString()},
        {"--weather-url", "ftp://127.0.0.1/forecast"},
        {"--weather-file", file, "--weather-place", "Quote\"d"},
        {"--weather-place", "Nowhere"},
        {"--weather-url", service.address().toString(), "--weather-refresh", "10"},
    };
    for (const QStringList& extra : unsound) {
        test::RelayProcess refused;
        EXPECT_FALSE(refused.start(dir.filePath("refused.sqlite"), extra)) << extra.join(' ').toStdString();
        // The exit code means something only after the process has ended.
        refused.process.waitForFinished(5000);
        EXPECT_EQ(refused.process.exitCode(), 2) << extra.join(' ').toStdString();
    }
}

// Counts as the store of several relay processes would, or fails as one that is down.
struct CountsOfAllProcesses : SharedCounts {
    // Keyed by the limit's name and not cleared when a window ends, so a test using it must stay
    // within one window.
    std::map<std::string, std::int64_t> used;
    bool down = false;
    // Three outcomes: failed when the store is down, done with a wait when the limit is reached,
    // done without one when the ask may go ahead.
    Read<std::optional<std::int64_t>> count(const std::string& key, std::int64_t limit, std::int64_t window,
                                            std::int64_t now, bool add) override {
        if (down) return {Outcome::failed, std::nullopt};
        std::int64_t& n = used[key];
        // The wait runs to the end of the current window: with a window of 60 and now at 90, it is
        // 60 + 60 - 90 = 30. A refused ask is not added.
        if (n >= limit) return {Outcome::done, now / window * window + window - now};
        // Without `add` the call only looks and uses nothing up.
        if (add) ++n;
        return {Outcome::done, std::nullopt};
    }
};

TEST(WeatherRoutes, TheGlobalLimitIsCountedWhereEveryProcessSeesIt) {
    HeldForecast source;
    source.held = std::make_shared<const Forecast>(*readForecast(forecastText(forecastNoon, {61, 3})));
    WeatherLimits limits;
    limits.globalPostsPerMinute = 2;
    CountsOfAllProcesses counts;
    WeatherRoutes one(source, "", limits), other(source, "", limits);
    // Both routes share one object, declared before them so that it outlives them.
    one.setSharedCounts(&counts);
    other.setSharedCounts(&counts);
    const std::int64_t at = forecastNoon * 1000;
    EXPECT_EQ(one.http("/v1/weather", R"({"v":1})", "192.0.2.1", at).status, 200);
    EXPECT_EQ(other.http("/v1/weather", R"({"v":1})", "192.0.2.2", at).status, 200);
    // Two asks between the two processes use the minute up, whichever process is asked next.
    const HttpAnswer full = one.http("/v1/weather", R"({"v":1})", "192.0.2.3", at);
    EXPECT_EQ(full.status, 429);
    EXPECT_NE(full.body.find("global_weather"), std::string::npos);
    // Still 2 after three asks, as the refused one was not counted.
    EXPECT_EQ(counts.used["global_weather"], 2);
    // A store that cannot count refuses rather than letting every ask through.
    counts.down = true;
    const HttpAnswer down = other.http("/v1/weather", R"({"v":1})", "192.0.2.4", at);
    // Not 429: the ask was not over a limit, the limit just could not be checked.
    EXPECT_EQ(down.status, 503);
}

} // namespace
} // namespace pelorix::relay
