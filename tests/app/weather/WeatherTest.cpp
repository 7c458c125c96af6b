// The weather feed on the main thread: asks posted through the real relay poster to stand-ins on
// 127.0.0.1 that answer well, wrongly, with a refusal or not at all; the wake-up timer it arms after
// each; the day kept in the data folder and read back, or refused; and the power-profiles daemon
// on a private bus putting it to rest.
#include "../../weather/Answers.h"
#include "../shell/PrivateBus.h"
#include "../together/Fixture.h"

#include "platform/NumberText.h"
#include "protocol/ShellText.h"
#include "together/RelayHTTP.h"
#include "weather/Weather.h"
#include "weather/WeatherFile.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pelorix {
namespace {

using namespace std::chrono_literals;
using weatherFixture::answer;
using weatherFixture::secondsText;

// Divides into 20,440 whole days and 43,200 seconds, so it is 12:00 UTC. It also falls exactly on
// an hour, which is why a wait until the next hour comes out as a round 3,600 seconds in the tests
// below.
constexpr double noon = 1766059200; // the feed's clock, which the test holds still

// A feed, its connection to the relay and a record of what the feed gives off. The callbacks
// capture `this`, so a bench must stay where it was built. `weather` is declared last and so
// destroyed first, while the clock, the connection and the vectors its callbacks use still exist.
struct WeatherBench {
    std::filesystem::path folder;
    RelayHTTP http;
    double now = noon;
    int posts = 0;
    std::vector<std::string> stage;
    std::vector<std::optional<std::string>> stories;
    std::vector<std::optional<WeatherNow>> readouts;
    std::unique_ptr<Weather> weather;

    // Each bench gets a folder of its own, so no test reads a day kept by another. The ask is
    // already under way when the constructor returns, unless low power holds it back.
    explicit WeatherBench(quint16 port, std::shared_ptr<PowerMode> power = nullptr, RelayHTTP::Timeouts timeouts = {},
                   double clock = noon)
        : http(linktest::endpointAt(port), timeouts), now(clock) {
        folder = (linktest::scratch() + "/weather-" + QString::number(QDateTime::currentMSecsSinceEpoch()) + "-" +
                  QString::number(counter()++))
                     .toStdString();
        std::filesystem::create_directories(folder);
        make(std::move(power));
    }
    // Two benches can be built within one millisecond, as in the loops over cases. The running
    // number keeps their folder names apart where the time alone would not.
    static int& counter() {
        static int n = 0;
        return n;
    }
    // A feed as the app model makes it at start: attached, wired, switched on, the stage ready.
    void make(std::shared_ptr<PowerMode> power = nullptr) {
        Weather::Services services;
        services.now = [this] { return now; };
        const auto post = Weather::poster(http);
        // Counts an ask before passing it on, so `posts` includes asks that are never answered.
        services.post = [this, post](const std::string& body, std::function<void(WeatherFeed::Answer)> done) {
            ++posts;
            post(body, std::move(done));
        };
        // Gives the offset from noon in place of a clock time, so the expected sentences don't
        // depend on time zone or locale: noon + 3 * 3600 reads "T+10800".
        services.timeOfDay = [](double at) { return "T+" + NumberText::integerText(static_cast<std::int64_t>(at - noon)); };
        services.relay = true;
        services.power = std::move(power);
        // On a second call this destroys the previous feed before the new one is attached, so from
        // here on the records are filled by the new feed alone.
        weather = std::make_unique<Weather>(std::move(services));
        WeatherFeed& core = weather->core();
        core.attach(folder);
        // The three callbacks are set before `switched` and `stageReady`, or what those calls give
        // off would go unrecorded. Tests look at `stage` straight after `make()`, without running
        // the event loop.
        core.onStory = [this](const std::optional<std::string>& story) { stories.push_back(story); };
        core.onNow = [this](const std::optional<WeatherNow>& readout) { readouts.push_back(readout); };
        core.send = [this](const std::string& text) { stage.push_back(text); };
        core.switched(true);
        core.stageReady();
    }
    bool told(const std::string& text) const { return std::find(stage.begin(), stage.end(), text) != stage.end(); }
    // Counts spoken lines by their message type, whatever the words are. The search text has no
    // spaces, so it relies on compact JSON.
    std::size_t says() const {
        return static_cast<std::size_t>(std::count_if(stage.begin(), stage.end(), [](const std::string& t) {
            return t.find("\"t\":\"say\"") != std::string::npos;
        }));
    }
};

TEST(WeatherRelay, ADayArrivesReachesThePetOnceAndIsReadBackAfterARestart) {
    linktest::HttpStub stub;
    // Temperatures travel as whole tenths of a degree, one for each hour from `tempsAt`. The first
    // hour is 112, or 11.2 degrees, and the second is 120, or 12.0.
    stub.replies.push_back({200, {}, QByteArray::fromStdString(answer({
        {"kind", R"("rain")"}, {"level", "1"}, {"nextKind", R"("clouds")"}, {"nextLevel", "2"},
        {"nextAt", secondsText(noon + 3 * 3600)}, {"tempsAt", secondsText(noon)},
        {"temps", R"("112,120,98")"}, {"feels", R"("90,101,80")"}, {"place", R"("Lisbon")"}}))});
    WeatherBench bench(stub.port());
    ASSERT_TRUE(linktest::waitFor([&] { return bench.weather->core().day().has_value(); }));
    ASSERT_EQ(stub.requests.size(), 1u);
    EXPECT_EQ(stub.requests[0].path, "/v1/weather");
    // The whole body is compared, so anything added to what the feed tells the relay fails here.
    EXPECT_EQ(stub.requests[0].body, R"({"v":1})");

    EXPECT_TRUE(bench.told(ShellText::weather(WeatherKind::rain, 1)));
    EXPECT_EQ(bench.says(), 1u);
    ASSERT_FALSE(bench.stories.empty());
    EXPECT_EQ(bench.stories.back(), "Light rain right now. Expect overcast skies around T+10800.");
    ASSERT_TRUE(bench.readouts.back());
    EXPECT_EQ(bench.readouts.back()->place, "Lisbon");
    // In order: now 11.2, feels like 9.0, then the high 12.0 and low 9.8 taken over all three
    // hours.
    EXPECT_EQ(bench.readouts.back()->reading, (Temperatures::Reading{11.2, 9.0, 12.0, 9.8}));
    // Next look: the next hour's temperature.
    EXPECT_EQ(bench.weather->armed(), std::optional(3600000ms));
    ASSERT_TRUE(WeatherFile::read(bench.folder));

    // A restart an hour later: the day is read back, shown at once, and not asked for again.
    bench.now = noon + 3600;
    // The records outlive the feed. Without clearing them, the checks after the restart could pass
    // on what the first feed said.
    bench.stage.clear();
    bench.readouts.clear();
    bench.make();
    EXPECT_TRUE(bench.told(ShellText::weather(WeatherKind::rain, 1)));
    ASSERT_FALSE(bench.readouts.empty());
    // One hour after `tempsAt` the second entry counts: 120 tenths, or 12.0.
    EXPECT_EQ(bench.readouts.back()->reading->now, 12.0);
    // Leaves time for an unwanted second ask to reach the stub before the requests are counted.
    linktest::settle(100);
    EXPECT_EQ(stub.requests.size(), 1u);
}

// Answers that must not reach the pet: each is one failed ask, after which the feed waits.
TEST(WeatherRelay, RefusedAnswersTellThePetNothingAndBackOff) {
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        // Left empty, no Retry-After header is sent.
        QByteArray retryAfter;
        std::chrono::milliseconds wait;
    };
    const auto body = [](const weatherFixture::Members& members) { return QByteArray::fromStdString(answer(members)); };
    // The expected wait is an hour unless a Retry-After header says otherwise: 7200 gives two
    // hours. The 900 in the body of the 503 does not shorten the hour. The padding case subtracts
    // 9 for the characters around the x's: comma, quoted name, colon and two quotes.
    const std::vector<Case> cases{
        {"a missing member", 200, body({{"place", ""}}), {}, 3600s},
        {"a bad kind", 200, body({{"kind", R"("hail")"}}), {}, 3600s},
        {"a bad level", 200, body({{"level", "4"}}), {}, 3600s},
        {"spells out of order", 200,
         body({{"nextKind", R"("clear")"}, {"nextLevel", "1"}, {"nextAt", secondsText(noon + 7200)},
               {"laterKind", R"("snow")"}, {"laterLevel", "1"}, {"laterAt", secondsText(noon + 3600)}}),
         {}, 3600s},
        {"a place with a control character", 200, body({{"place", R"("Lis\u0007bon")"}}), {}, 3600s},
        {"1,025 bytes", 200, body({{"pad", "\"" + std::string(1025 - answer().size() - 9, 'x') + "\""}}), {}, 3600s},
        {"429 with Retry-After", 429, R"({"error":"rate_limited","limit":"address_weather"})", "7200", 7200s},
        {"429 without", 429, R"({"error":"rate_limited"})", {}, 3600s},
        {"503", 503, R"({"error":"unavailable","retry":900})", {}, 3600s},
    };
    // Guards the arithmetic of the padded case, which is found by position: a case inserted before
    // it must move this index.
    ASSERT_EQ(cases[5].body.size(), 1025);
    // A new stub and bench for each case, so that every wait measured follows a first failure.
    for (const Case& c : cases) {
        linktest::HttpStub stub;
        linktest::HttpStub::Reply reply{c.status, {}, c.body};
        if (!c.retryAfter.isEmpty()) reply.headers.emplace_back("Retry-After", c.retryAfter);
        stub.replies.push_back(reply);
        WeatherBench bench(stub.port());
        ASSERT_TRUE(linktest::waitFor([&] { return !bench.weather->core().asking() && bench.weather->armed(); }))
            << c.what;
        EXPECT_EQ(bench.weather->core().day(), std::nullopt) << c.what;
        // Compares the whole list: the single "no weather" message and nothing after it, so a
        // spoken line would fail here too.
        EXPECT_EQ(bench.stage, std::vector<std::string>{ShellText::weather(WeatherKind::none, 0)}) << c.what;
        EXPECT_TRUE(bench.readouts.empty()) << c.what;
        EXPECT_EQ(bench.weather->armed(), std::optional(c.wait)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(bench.folder / "weather.json")) << c.what;
    }
}

TEST(WeatherRelay, ARelayThatHangsIsOneFailureAndTheWaitIsNotOnTheMainThread) {
    linktest::SilentServer silent;
    WeatherBench bench(silent.port(), nullptr, RelayHTTP::Timeouts{200ms, 400ms});
    // The ask is under way and the event loop runs meanwhile.
    EXPECT_TRUE(bench.weather->core().asking());
    ASSERT_TRUE(linktest::waitFor([&] { return !bench.weather->core().asking(); }));
    // The timeout is recorded as one failure, with the same one-hour wait as a refusal.
    EXPECT_EQ(bench.weather->core().schedule().failures.size(), 1u);
    EXPECT_EQ(bench.weather->armed(), std::optional(3600000ms));
    EXPECT_EQ(bench.weather->core().day(), std::nullopt);
}

// A kept file that does not read, or that comes from a later day than the clock, shows nothing and
// the feed asks at once; the file is left as it was.
TEST(WeatherRelay, AKeptFileThatIsRefusedShowsNothing) {
    WeatherDay day{{WeatherDay::Spell{WeatherKind::snow, 2, noon}}, noon, std::nullopt, std::nullopt};
    const std::string good = *WeatherFile::encode(day);
    WeatherDay later = day;
    // Both times move together, 61 seconds ahead of the held clock, so the spell still starts at
    // the moment of asking and the file differs from the good one in its times alone.
    later.asked = noon + 61;
    later.spells[0].start = noon + 61;
    std::string future = good;
    // The 10 characters replaced are the quoted name, the colon and the digit. If the encoder's
    // schema number changes, `find` fails and `replace` throws, so the case cannot quietly test an
    // unchanged file.
    future.replace(future.find("\"schema\":2"), 10, "\"schema\":3");
    struct Case {
        const char* what;
        std::string text;
    };
    for (const Case& c : {Case{"truncated", good.substr(0, good.size() / 2)}, Case{"a future schema", future},
                          Case{"a newer day", *WeatherFile::encode(later)}}) {
        linktest::HttpStub stub;
        // A refusal brings no new day, so nothing should replace the planted file before its bytes
        // are compared.
        stub.replies.push_back({503, {}, "{}"});
        WeatherBench bench(stub.port());
        // The bench is built first for its folder. Its feed goes before the file is planted, so
        // that the feed made afterwards is the one that meets it.
        bench.weather.reset();
        bench.stage.clear();
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before `make()` starts.
        std::ofstream(bench.folder / "weather.json", std::ios::binary) << c.text;
        bench.make();
        EXPECT_EQ(bench.stage, std::vector<std::string>{ShellText::weather(WeatherKind::none, 0)}) << c.what;
        EXPECT_EQ(bench.says(), 0u) << c.what;
        EXPECT_TRUE(bench.weather->core().asking()) << c.what;
        ASSERT_TRUE(linktest::waitFor([&] { return !bench.weather->core().asking(); })) << c.what;
        std::ifstream in(bench.folder / "weather.json", std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), c.text) << c.what;
    }
}

// A stand-in for the power-profiles daemon: answers the active profile and tells its changes.
class FakeDaemon : public QDBusVirtualObject {
  public:
    QString profile = QStringLiteral("power-saver");
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Calls other than `Get` are left unhandled. Which property was asked for is not looked
        // at.
        if (message.member() != QLatin1String("Get")) return false;
        // The reply to a property `Get` is a variant, so the string has to be wrapped in one.
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(profile))));
        return true;
    }
    // The signal comes from whichever connection is passed in, which lets the test send the same
    // message as the daemon or as a stranger. The profile is set first, so a `Get` arriving after
    // the signal agrees with it.
    void change(QDBusConnection& bus, const QString& to) {
        profile = to;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/net/hadess/PowerProfiles"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        QVariantMap changed;
        changed.insert(QStringLiteral("ActiveProfile"), to);
        // The standard arguments of the signal: interface, changed properties with their values,
        // and the names of properties changed without a value.
        signal.setArguments({QStringLiteral("net.hadess.PowerProfiles"), changed, QStringList()});
        bus.send(signal);
    }
};

TEST(WeatherPower, ThePowerSaverProfileRestsTheFeedAndAStrangerIsNotBelieved) {
    test::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << "no dbus-daemon";
    QDBusConnection daemon = bus.connect(QStringLiteral("daemon"));
    FakeDaemon fake;
    // The object is registered before the name, so whoever sees the name appear can already query
    // it.
    ASSERT_TRUE(daemon.registerVirtualObject(QStringLiteral("/net/hadess/PowerProfiles"), &fake));
    ASSERT_TRUE(daemon.registerService(QStringLiteral("net.hadess.PowerProfiles")));
    QDBusConnection stranger = bus.connect(QStringLiteral("stranger"));

    auto power = std::make_shared<PowerProfiles>(bus.connect(QStringLiteral("app")));
    // The profile arrives over the bus, so it must be known before the bench is built; otherwise
    // the feed could ask before learning that it should rest.
    ASSERT_TRUE(linktest::waitFor([&] { return power->lowPower(); }));

    linktest::HttpStub stub;
    stub.replies.push_back({200, {}, QByteArray::fromStdString(answer())});
    WeatherBench bench(stub.port(), power);
    linktest::settle(100);
    EXPECT_EQ(bench.posts, 0) << "no ask while the system saves power";
    EXPECT_EQ(bench.weather->armed(), std::nullopt);

    // Sends the same signal from a connection that does not own the daemon's name. Only the sender
    // differs from the change believed below.
    FakeDaemon pretender;
    pretender.change(stranger, QStringLiteral("balanced"));
    linktest::settle(100);
    EXPECT_TRUE(power->lowPower());

    fake.change(daemon, QStringLiteral("balanced"));
    ASSERT_TRUE(linktest::waitFor([&] { return bench.weather->core().day().has_value(); }));
    EXPECT_TRUE(bench.told(ShellText::weather(WeatherKind::rain, 2)));

    fake.change(daemon, QStringLiteral("power-saver"));
    ASSERT_TRUE(linktest::waitFor([&] { return bench.stage.back() == ShellText::weather(WeatherKind::none, 0); }));
    // At rest the readout is withdrawn with an explicit empty value.
    EXPECT_EQ(bench.readouts.back(), std::nullopt);

    // The daemon leaves: the system no longer saves power.
    daemon.unregisterService(QStringLiteral("net.hadess.PowerProfiles"));
    ASSERT_TRUE(linktest::waitFor([&] { return !power->lowPower(); }));
    // Once the rest ends, the pet is told the weather again.
    EXPECT_EQ(bench.stage.back(), ShellText::weather(WeatherKind::rain, 2));

    // No daemon at all: never low power.
    PowerProfiles absent(bus.connect(QStringLiteral("alone")));
    linktest::settle(100);
    EXPECT_FALSE(absent.lowPower());
}


// The whole road: the relay program reads an operator's forecast file and answers the feed over
// TLS with the throwaway certificate; the pet is told the hour's weather and the day is kept.
TEST(WeatherRelay, TheRelayProgramAnswersFromItsForecastFile) {
#ifndef PELORIX_RELAY_PROGRAM
    GTEST_SKIP() << "built without the relay program";
#else
    const QString dir = linktest::scratch();
    // Integer division rounds down to the full hour: 7,500 becomes 7,200.
    const auto hour = QDateTime::currentSecsSinceEpoch() / 3600 * 3600;
    {
        std::ofstream forecast((dir + "/forecast.json").toStdString(), std::ios::binary);
        // The first two hours share a weather code, and the extremes -3 and -1 lie in the second
        // and third. If the hour turns during the test, the expected weather, high and low stay
        // the same.
        forecast << R"({"hourly":{"time":[)" << hour << "," << hour + 3600 << "," << hour + 7200
                 << R"(],"weather_code":[73,73,45],"temperature_2m":[-2.5,-3,-1],"apparent_temperature":[-6,-7,-5]}})";
    }
    QProcess relay;
    relay.setProgram(QStringLiteral(PELORIX_RELAY_PROGRAM));
    // Port 0 lets the system pick a free port, which the test then has to read from the program's
    // output.
    relay.setArguments({"--listen", "127.0.0.1", "--port", "0", "--cert", linktest::certificate().certFile, "--key",
                        linktest::certificate().keyFile, "--store", dir + "/weather-relay.sqlite", "--weather-file",
                        dir + "/forecast.json", "--weather-place", "Tromsø"});
    relay.start();
    ASSERT_TRUE(relay.waitForStarted(10000));
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QByteArray said;
    quint16 port = 0;
    // Ends once a port is found, or when the program exits or prints nothing for 10 seconds. The
    // port then stays 0 and the assertion below fails.
    while (!port && relay.waitForReadyRead(10000)) {
        said += relay.readAllStandardOutput();
        if (const auto match = listening.match(QString::fromUtf8(said)); match.hasMatch())
            port = static_cast<quint16>(match.captured(1).toUInt());
    }
    ASSERT_NE(port, 0);

    // Uses the real time, since the forecast is built around the present hour and would not cover
    // `noon`.
    WeatherBench bench(port, nullptr, {}, static_cast<double>(QDateTime::currentSecsSinceEpoch()));
    ASSERT_TRUE(linktest::waitFor([&] { return bench.weather->core().day().has_value(); }));
    EXPECT_TRUE(bench.told(ShellText::weather(WeatherKind::snow, 2)));
    ASSERT_TRUE(bench.readouts.back());
    EXPECT_EQ(bench.readouts.back()->place, "Tromsø");
    // The same high and low whichever of the first two hours the ask fell in.
    ASSERT_TRUE(bench.readouts.back()->reading);
    EXPECT_EQ(bench.readouts.back()->reading->high, -1.0);
    EXPECT_EQ(bench.readouts.back()->reading->low, -3.0);
    // The kept file must give back the whole day, not just the parts shown.
    EXPECT_EQ(WeatherFile::read(bench.folder), bench.weather->core().day());
    // Asks the program to end and gives it five seconds. If an assertion returns earlier, the
    // destructor of `relay` kills it.
    relay.terminate();
    relay.waitForFinished(5000);
#endif
}

} // namespace
} // namespace pelorix
