/*
 * Checks how LaunchOptions turns a list of program arguments into typed settings. Arguments are
 * read as pairs of a key starting with -pelorix and the value after it; an accepted value sets its
 * field, and a refused one adds a sentence to problems and leaves the field as it was. Tables of
 * accepted and refused values fix the limits of each key. The remaining tests cover how pairs are
 * split, repeated keys, the cleaning of refused values, the name checks and the watchdog times.
 */
#include "storage/LaunchOptions.h"

#include <gtest/gtest.h>

using namespace pelorix;
using Args = std::vector<std::string>;

TEST(LaunchOptions, DefaultsAndArgumentsWithoutThePrefix) {
    const LaunchOptions defaults;
    EXPECT_EQ(defaults.mode, LaunchOptions::Mode::show);
    EXPECT_EQ(defaults.run, "main");
    EXPECT_EQ(defaults.stage, LaunchOptions::Stage::brain);
    EXPECT_EQ(defaults.feed, LaunchOptions::Feed::mix);
    EXPECT_EQ(defaults.petHeight, 224);
    EXPECT_EQ(defaults.weatherLevel, 3);
    EXPECT_EQ(defaults.states, (std::vector<PetState>{PetState::idle, PetState::active, PetState::asleepIdle,
                                                      PetState::asleepPresent, PetState::hidden}));
    EXPECT_TRUE(defaults.problems.empty());
    EXPECT_EQ(LaunchOptions(Args{}), defaults);
    // The program path, a foreign switch and a key lacking the prefix are passed over without a
    // problem, so the result still equals the defaults.
    EXPECT_EQ(LaunchOptions(Args{"/usr/bin/pelorix", "--verbose", "Mode", "hidden"}), defaults);
}

// One key and value with the check its field must pass. The lambdas in the table capture nothing,
// which is what lets them convert to this plain function pointer.
struct Accepted {
    std::string key, value;
    void (*check)(const LaunchOptions&);
};

TEST(LaunchOptions, AcceptedValuesSetTheirFields) {
    const std::vector<Accepted> cases = {
        {"Mode", "hidden", [](const LaunchOptions& o) { EXPECT_EQ(o.mode, LaunchOptions::Mode::hidden); }},
        {"Mode", "measure", [](const LaunchOptions& o) { EXPECT_EQ(o.mode, LaunchOptions::Mode::measure); }},
        {"Run", "main-2", [](const LaunchOptions& o) { EXPECT_EQ(o.run, "main-2"); }},
        {"Feed", "f2", [](const LaunchOptions& o) { EXPECT_EQ(o.feed, LaunchOptions::Feed::f2); }},
        {"Scene", "off", [](const LaunchOptions& o) { EXPECT_FALSE(o.scene); }},
        {"Stage", "web", [](const LaunchOptions& o) { EXPECT_EQ(o.stage, LaunchOptions::Stage::web); }},
        {"Stage", "native", [](const LaunchOptions& o) { EXPECT_EQ(o.stage, LaunchOptions::Stage::native); }},
        {"Visible", "1", [](const LaunchOptions& o) { EXPECT_TRUE(o.visible); }},
        {"Suite", "parity", [](const LaunchOptions& o) { EXPECT_EQ(o.suite, LaunchOptions::Suite::parity); }},
        {"Job", "home", [](const LaunchOptions& o) { EXPECT_EQ(o.job, LaunchOptions::Job::home); }},
        {"States", "active,hidden",
         [](const LaunchOptions& o) {
             // The states are kept in the order given and replace the default list instead of
             // adding to it.
             EXPECT_EQ(o.states, (std::vector{PetState::active, PetState::hidden}));
         }},
        {"Image", "1", [](const LaunchOptions& o) { EXPECT_TRUE(o.image); }},
        {"Overlay", "1", [](const LaunchOptions& o) { EXPECT_TRUE(o.overlay); }},
        {"Height", "600", [](const LaunchOptions& o) { EXPECT_EQ(o.petHeight, 600); }},
        {"Height", "1e2", [](const LaunchOptions& o) { EXPECT_EQ(o.petHeight, 100); }},
        {"Height", "40", [](const LaunchOptions& o) { EXPECT_EQ(o.petHeight, 40); }},
        {"Height", "+99.5", [](const LaunchOptions& o) { EXPECT_EQ(o.petHeight, 99.5); }},
        {"Height", "0x64", [](const LaunchOptions& o) { EXPECT_EQ(o.petHeight, 100); }},
        {"Character", "fox_2", [](const LaunchOptions& o) { EXPECT_EQ(o.character, "fox_2"); }},
        {"Window", "600", [](const LaunchOptions& o) { EXPECT_EQ(o.window, 600); }},
        {"Settle", "0", [](const LaunchOptions& o) { EXPECT_EQ(o.settle, 0); }},
        {"Weather", "rain",
         [](const LaunchOptions& o) {
             EXPECT_EQ(o.weather, WeatherKind::rain);
             // A kind without a number leaves the level at its default of 3.
             EXPECT_EQ(o.weatherLevel, 3);
         }},
        {"Weather", "fog,2",
         [](const LaunchOptions& o) {
             EXPECT_EQ(o.weather, WeatherKind::fog);
             EXPECT_EQ(o.weatherLevel, 2);
         }},
        {"Walls", "1024", [](const LaunchOptions& o) { EXPECT_EQ(o.walls, 1024); }},
        {"Port", "65535", [](const LaunchOptions& o) { EXPECT_EQ(o.port, 65535); }},
        {"Port", "08080", [](const LaunchOptions& o) { EXPECT_EQ(o.port, 8080); }},
        {"Port", "+8080", [](const LaunchOptions& o) { EXPECT_EQ(o.port, 8080); }},
        {"Side", "guest", [](const LaunchOptions& o) { EXPECT_EQ(o.side, LaunchOptions::Side::guest); }},
        {"Code", "abcd-efgh", [](const LaunchOptions& o) { EXPECT_EQ(o.code, "ABCDEFGH"); }},
        {"Code", "io12 34 56", [](const LaunchOptions& o) { EXPECT_EQ(o.code, "10123456"); }},
        {"Code", "abcdef\u00DF", [](const LaunchOptions& o) { EXPECT_EQ(o.code, "ABCDEFSS"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " " + c.value);
        const LaunchOptions options(Args{"-pelorix" + c.key, c.value});
        // The message after the check is evaluated only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(options.problems.empty()) << options.problems.front();
        c.check(options);
    }
}

TEST(LaunchOptions, RefusedValuesBecomeProblemsAndChangeNothing) {
    // Most rows sit just outside a limit or differ by one letter from an accepted value. Height
    // takes 40 to 600, so 39.99 and 600.5 fail, as do NaN, the infinities, leading spaces and
    // trailing text. The lowest refused port below the range is 1023 here, and 65536 is one too
    // many above it. Matching is by exact case, so Hidden is not hidden. Lists refuse repeated and
    // empty entries, and a code must come to eight allowed characters.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Mode", "Hidden"},
        {"Run", "Main"},
        {"Run", ""},
        {"Run", std::string(33, 'a')},
        {"Run", "main_2"},
        {"Feed", "F2"},
        {"Scene", "true"},
        {"Stage", "Web"},
        {"Visible", "yes"},
        {"Suite", "all"},
        {"Job", "sleep"},
        {"States", "idle,idle"},
        {"States", "idle,,active"},
        {"States", ""},
        {"States", "idle,"},
        {"States", "napping"},
        {"Image", "true"},
        {"Overlay", "2"},
        {"Height", "600.5"},
        {"Height", "nan"},
        {"Height", "inf"},
        {"Height", "-inf"},
        {"Height", "39.99"},
        {"Height", " 100"},
        {"Height", "100px"},
        {"Height", ""},
        {"Height", "1,5e2"},
        {"Height", "+-100"},
        {"Character", "fox-2"},
        {"Character", std::string(41, 'a')},
        {"Window", "0"},
        {"Settle", "120.01"},
        {"Weather", "rain,0"},
        {"Weather", "rain,"},
        {"Weather", "rain,1,2"},
        {"Weather", "none"},
        {"Weather", ""},
        {"Weather", "Rain"},
        {"Weather", "rain,4"},
        {"Weather", "rain,1.5"},
        {"Port", "1023"},
        {"Port", "65536"},
        {"Port", "+"},
        {"Port", "80 80"},
        {"Port", "99999999999999999999"},
        {"Walls", "0x1000"},
        {"Side", "Host"},
        {"Code", "abcd-efgu"},
        {"Code", "abcdefg"},
        {"Code", "abcdefghj"},
    };
    const LaunchOptions defaults;
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key + " " + value);
        LaunchOptions options(Args{"-pelorix" + key, value});
        // Stops this test here if there is no problem, since the next line reads the first
        // element.
        ASSERT_EQ(options.problems.size(), 1u);
        // Only the first 40 characters of the value are repeated. The name of 41 letters is the
        // one row long enough to be cut.
        EXPECT_EQ(options.problems[0], "-pelorix" + key + " " + value.substr(0, 40));
        // The sentence has been checked, so it is removed to let the whole object be compared with
        // the defaults. This proves that no other field changed either.
        options.problems.clear();
        EXPECT_EQ(options, defaults);
    }
}

TEST(LaunchOptions, UnknownKeysAndMissingValuesAreIgnored) {
    // None of these three is a known key: one names an unknown setting, one is the bare prefix,
    // and one has a small letter where the key has a capital.
    EXPECT_EQ(LaunchOptions(Args{"-pelorixColor", "red"}), LaunchOptions());
    EXPECT_EQ(LaunchOptions(Args{"-pelorix", "hidden"}), LaunchOptions());
    EXPECT_EQ(LaunchOptions(Args{"-pelorixmode", "hidden"}), LaunchOptions());
    // The last argument has no value and is passed over.
    const LaunchOptions last(Args{"-pelorixRun", "two", "-pelorixMode"});
    EXPECT_EQ(last.run, "two");
    EXPECT_EQ(last.mode, LaunchOptions::Mode::show);
    EXPECT_TRUE(last.problems.empty());
}

TEST(LaunchOptions, TheValueAfterAKeyIsNeverReadAsAKey) {
    // The run key takes the next argument whatever it looks like. That text is no valid run name,
    // so it becomes the problem, and "hidden" is left over as an argument without a key. The mode
    // therefore stays at show.
    const LaunchOptions options(Args{"-pelorixRun", "-pelorixMode", "hidden"});
    EXPECT_EQ(options.problems, (std::vector<std::string>{"-pelorixRun -pelorixMode"}));
    EXPECT_EQ(options.mode, LaunchOptions::Mode::show);
    EXPECT_EQ(options.run, "main");
}

TEST(LaunchOptions, LastAcceptedValueWinsAndEveryRefusalIsKeptInOrder) {
    // The height goes to 100, stays there when 900 is refused, goes to 120 and stays there when
    // abc is refused. A later refusal therefore does not undo an earlier accepted value.
    const LaunchOptions options(Args{"-pelorixHeight", "100", "-pelorixHeight", "900", "-pelorixMode",
                                     "Hidden", "-pelorixHeight", "120", "-pelorixHeight", "abc"});
    EXPECT_EQ(options.petHeight, 120);
    EXPECT_EQ(options.problems,
              (std::vector<std::string>{"-pelorixHeight 900", "-pelorixMode Hidden", "-pelorixHeight abc"}));
}

TEST(LaunchOptions, ProblemSentencesCarryTheCleanedValueCutTo40Characters) {
    // The escape character and the line break are control characters, which must not reach a
    // terminal or split the sentence over two lines.
    const std::string value = "\x1b[31m" + std::string(50, 'x') + "\n";
    const LaunchOptions options(Args{"-pelorixRun", value});
    ASSERT_EQ(options.problems.size(), 1u);
    // Cleaning comes before cutting: the four visible characters [31m and 36 of the x make up the
    // 40.
    EXPECT_EQ(options.problems[0], "-pelorixRun [31m" + std::string(36, 'x'));
    // Format characters go too, and a long value of accented letters is cut by characters, not bytes.
    const std::string accented =
        "\xE2\x80\xAE" + std::string(30, 'a') + std::string("\xC3\xA9") + "\xC3\xA9" + std::string(20, 'b');
    const LaunchOptions cut(Args{"-pelorixMode", accented});
    // The leading direction mark is removed and not counted. What stays is 30 + 2 + 8 = 40
    // characters in 42 bytes; cutting at 40 bytes would have kept only six of the b.
    EXPECT_EQ(cut.problems[0],
              "-pelorixMode " + std::string(30, 'a') + "\xC3\xA9\xC3\xA9" + std::string(8, 'b'));
}

TEST(LaunchOptions, RunAndCharacterNames) {
    EXPECT_TRUE(LaunchOptions::isRunName("a"));
    EXPECT_TRUE(LaunchOptions::isRunName(std::string(32, '9')));
    EXPECT_FALSE(LaunchOptions::isRunName(std::string(33, 'a')));
    // Letters outside ASCII are refused, even small ones.
    EXPECT_FALSE(LaunchOptions::isRunName("r\xC3\xA9"));
    // Character names may have 40 characters, run names 32. They also differ in their separator:
    // main-2 is a run name and fox_2 a character name, but not the other way round.
    EXPECT_TRUE(LaunchOptions::isCharacterName(std::string(40, 'z')));
    EXPECT_FALSE(LaunchOptions::isCharacterName(""));
    EXPECT_FALSE(LaunchOptions::isCharacterName("Fox"));
}

TEST(LaunchOptions, EnumerationsAndWatchdogs) {
    EXPECT_EQ(fromRaw<LaunchOptions::Job>("soak"), LaunchOptions::Job::soak);
    // These totals must be changed along with the enumerations. The eight suites are the three
    // with their own watchdog time below and the five that share 180 seconds.
    EXPECT_EQ(allCases<LaunchOptions::Suite>().size(), 8u);
    EXPECT_EQ(allCases<LaunchOptions::Job>().size(), 13u);
    EXPECT_EQ(watchdogSeconds(LaunchOptions::Suite::gate), 300);
    EXPECT_EQ(watchdogSeconds(LaunchOptions::Suite::full), 900);
    EXPECT_EQ(watchdogSeconds(LaunchOptions::Suite::brain), 600);
    for (auto suite :
         {LaunchOptions::Suite::quick, LaunchOptions::Suite::screens, LaunchOptions::Suite::together,
          LaunchOptions::Suite::native, LaunchOptions::Suite::parity})
        EXPECT_EQ(watchdogSeconds(suite), 180);
}
