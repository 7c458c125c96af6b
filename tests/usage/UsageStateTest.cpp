// The day's report state, the usage state and "usage.json": reading is lenient key by key, writing
// is whole and atomic, and only valid install numbers ever enter the state.
#include "usage/UsageState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace pelorix {
namespace {

namespace fs = std::filesystem;

// Both are valid install numbers, 32 characters from 0-9 and a-f, so the state accepts them
// wherever a test puts them.
const std::string A(32, 'a');
const std::string B(32, 'b');

// Builds distinct valid install numbers by writing i as two hex digits after thirty zeros:
// number(16) ends in "10". It holds for i from 0 to 255; a larger i would index past the digit
// string.
std::string number(int i) {
    std::string text(32, '0');
    text[30] = "0123456789abcdef"[i / 16];
    text[31] = "0123456789abcdef"[i % 16];
    return text;
}

class UsageFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side out of each other's directory.
        dir = fs::temp_directory_path() / ("usage-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a directory of the same name, so it is
        // emptied before use.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and a
    // read right after sees all the bytes. Binary mode keeps line ends as given.
    void put(const std::string& bytes) { std::ofstream(dir / "usage.json", std::ios::binary) << bytes; }
    std::string file() {
        std::ifstream in(dir / "usage.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

TEST(UsageDay, FreshDaysClampTheirWaitAndRollOnlyOnANewKey) {
    EXPECT_EQ(UsageDay("2026-12-17", 30).wait, 60);
    EXPECT_EQ(UsageDay("2026-12-17", 5000).wait, 3600);
    UsageDay day("2026-12-17", 600);
    // Gives the day a shown time and one failed try, so the checks below can tell a day that is
    // kept from one that starts again.
    day.onScreen(900);
    day.tried(false);
    int draws = 0;
    const auto draw = [&] {
        ++draws;
        // Lies above the longest first wait on purpose: the rolled day must come out with 3600,
        // which shows that a drawn wait is clamped too.
        return std::int64_t{9999};
    };
    // With the same key the day comes back as it was and the draw is not called; only a new key
    // costs a draw.
    EXPECT_EQ(day.rolled("2026-12-17", draw), day);
    EXPECT_EQ(draws, 0);
    const UsageDay next = day.rolled("2026-12-18", draw);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(next, UsageDay("2026-12-18", 3600));
    EXPECT_EQ(next.tries, 0);
    EXPECT_EQ(next.shown, 0);
    EXPECT_FALSE(next.sent);
}

TEST(UsageDay, DueAndTries) {
    UsageDay day("d", 600);
    day.onScreen(599);
    EXPECT_FALSE(day.due());
    day.onScreen(1);
    EXPECT_TRUE(day.due());
    // A failed try sets the wait to the time shown so far plus 600: 600 + 400 = 1000 shown gives
    // 1600, so another 600 seconds on screen are needed.
    day.onScreen(400);
    day.tried(false);
    EXPECT_EQ(day.wait, 1600);
    EXPECT_FALSE(day.due());
    day.onScreen(600);
    EXPECT_TRUE(day.due());
    day.tried(false);
    day.shown = day.wait;
    EXPECT_TRUE(day.due()); // two tries: still due
    day.tried(false);
    day.shown = day.wait + 100000;
    EXPECT_FALSE(day.due()); // three: done for the day

    UsageDay sent("d", 60);
    // A successful try leaves the wait alone. The shown time still reaches it, so it is the sent
    // mark that stops the day from being due.
    sent.onScreen(60);
    sent.tried(true);
    EXPECT_TRUE(sent.sent);
    EXPECT_EQ(sent.wait, 60);
    EXPECT_FALSE(sent.due());

    UsageDay full("d", 60);
    // Shown time stops at 86400, the seconds of a day. Zero and negative amounts change nothing,
    // so a clock step backwards cannot lower it.
    full.onScreen(90000);
    EXPECT_EQ(full.shown, 86400);
    full.onScreen(-5);
    full.onScreen(0);
    EXPECT_EQ(full.shown, 86400);
}

TEST(UsageState, InstallNumbersAndTheForgetQueue) {
    const std::string made = UsageState::newInstall();
    EXPECT_TRUE(UsageState::isInstall(made));
    EXPECT_NE(made, UsageState::newInstall());
    // One bad value for each way to fail: missing, too short, too long, an upper-case letter, and
    // a letter beyond f.
    for (const std::optional<std::string>& bad : {std::optional<std::string>{}, std::optional<std::string>(std::string(31, 'a')),
                                                  std::optional<std::string>(std::string(33, 'a')),
                                                  std::optional<std::string>(std::string(31, 'a') + "A"),
                                                  std::optional<std::string>(std::string(31, 'a') + "g")})
        EXPECT_FALSE(UsageState::isInstall(bad));

    UsageState state;
    // Asking with false makes no number and hands none out, yet it keeps one that exists. Only
    // installOff() drops it, and moves it to the forget queue, so the next request with true makes
    // a different one.
    EXPECT_EQ(state.installFor(false), std::nullopt);
    const auto first = state.installFor(true);
    ASSERT_TRUE(UsageState::isInstall(first));
    EXPECT_EQ(state.installFor(true), first);
    EXPECT_EQ(state.installFor(false), std::nullopt);
    EXPECT_EQ(state.install, first);
    state.installOff();
    EXPECT_EQ(state.install, std::nullopt);
    EXPECT_EQ(state.forgets.back(), *first);
    EXPECT_NE(state.installFor(true), first);

    UsageState queue;
    // The first two are refused for length and upper case. Of the seventeen valid ones the queue
    // keeps the newest sixteen, so number(0) falls out. Adding number(5) again neither grows the
    // queue nor moves it to the back.
    queue.addForget(std::string(31, 'a'));
    queue.addForget(std::string(32, 'A'));
    for (int i = 0; i < 17; ++i) queue.addForget(number(i));
    queue.addForget(number(5));
    ASSERT_EQ(queue.forgets.size(), 16u);
    EXPECT_EQ(queue.forgets.front(), number(1));
    EXPECT_EQ(queue.forgets.back(), number(16));
    queue.forgotten(number(3));
    EXPECT_EQ(queue.forgets.size(), 15u);
    // Removal closes the gap and keeps the order: 1, 2, 3, 4 becomes 1, 2, 4, so index 2 now holds
    // number(4).
    EXPECT_EQ(queue.forgets[2], number(4));
}

TEST(UsageState, ReportsOffEmptiesAllButTheQueue) {
    UsageState state;
    state.addForget(A);
    state.counts.add("menu", 3);
    state.counts.onScreen(600);
    state.day = UsageDay("d", 60);
    state.install = B;
    // The current install number is not lost but queued behind A, since it still has to be
    // forgotten elsewhere.
    state.reportsOff();
    EXPECT_TRUE(state.counts.isEmpty());
    EXPECT_EQ(state.counts.seconds, 0);
    EXPECT_EQ(state.day, std::nullopt);
    EXPECT_EQ(state.install, std::nullopt);
    EXPECT_EQ(state.forgets, (std::vector<std::string>{A, B}));
}

TEST_F(UsageFileTest, WrittenSortedAndReadBack) {
    UsageState state;
    state.counts.add("menu", 2);
    state.counts.add("g_pet", 7);
    state.counts.onScreen(125);
    // The failed try after 120 seconds replaces the wait of 700 by 120 + 600 = 720, the value
    // expected in the file.
    state.day = UsageDay("2026-12-17", 700);
    state.day->onScreen(120);
    state.day->tried(false);
    state.install = A;
    state.addForget(B);
    ASSERT_TRUE(UsageFile::write(state, dir));
    EXPECT_EQ(file(), "{\"counts\":{\"seconds\":125,\"values\":{\"g_pet\":7,\"menu\":2}},\"day\":{\"day\":\"2026-12-17\","
                      "\"sent\":false,\"shown\":120,\"tries\":1,\"wait\":720},\"forgets\":[\"" +
                          B + "\"],\"install\":\"" + A + "\"}");
    EXPECT_EQ(UsageFile::read(dir), state);

    // A day whose reports failed late waits past the longest first wait, and reads back so.
    state.day->onScreen(3600);
    // Shown is now 120 + 3600 = 3720, so the wait becomes 4320. Clamping to waitMax on reading
    // would break the round trip.
    state.day->tried(false);
    ASSERT_GT(state.day->wait, UsageDay::waitMax);
    ASSERT_TRUE(UsageFile::write(state, dir));
    EXPECT_EQ(UsageFile::read(dir), state);

    // An absent day or install leaves its key out, while empty counts and an empty queue are still
    // written.
    ASSERT_TRUE(UsageFile::write(UsageState{}, dir));
    EXPECT_EQ(file(), "{\"counts\":{\"seconds\":0,\"values\":{}},\"forgets\":[]}");
}

TEST_F(UsageFileTest, UnreadableFilesGiveAFreshStateAndStay) {
    EXPECT_EQ(UsageFile::read(dir), UsageState{}); // missing
    // The last text is well-formed JSON with a valid install number; its trailing spaces take it
    // past 16384 bytes, so its size alone makes it unreadable.
    for (const std::string& bytes : {std::string(), std::string("[]"), std::string("{\"counts\":"), std::string("nul"),
                                     std::string("{\"install\":\"") + A + "\"}" + std::string(16385, ' ')}) {
        put(bytes);
        EXPECT_EQ(UsageFile::read(dir), UsageState{}) << bytes.substr(0, 40);
        EXPECT_EQ(file(), bytes); // left in place
    }
    fs::remove(dir / "usage.json");
    // A directory under the file's name makes both reading and writing fail; the write must report
    // that with false.
    fs::create_directory(dir / "usage.json");
    EXPECT_EQ(UsageFile::read(dir), UsageState{});
    EXPECT_FALSE(UsageFile::write(UsageState{}, dir));
}

TEST_F(UsageFileTest, DamagedKeysTakeTheirDefaultsAlone) {
    // Counts above their limits are cut to them, while zero counts and the names "mins" and
    // "g_wave" are dropped. The single "forget" value goes ahead of the list, so A comes first and
    // its second appearance is skipped.
    put("{\"counts\":{\"seconds\":9999999,\"values\":{\"mins\":5,\"g_pet\":0,\"g_wave\":3,\"g_poke\":200000,\"menu\":4}},"
        "\"day\":{\"day\":\"2027-01-01\",\"sent\":false,\"tries\":7,\"wait\":10},"
        "\"forget\":\"" + A + "\",\"forgets\":[\"" + B + "\",\"" + A + "\",\"" + std::string(32, 'C') + "\"],"
        "\"install\":\"" + std::string(32, 'D') + "\"}");
    const UsageState state = UsageFile::read(dir);
    EXPECT_EQ(state.counts.seconds, 5999999);
    EXPECT_EQ(state.counts.values, (std::map<std::string, std::int64_t>{{"g_poke", 99999}, {"menu", 4}}));
    EXPECT_EQ(state.day, std::nullopt); // no "shown"
    EXPECT_EQ(state.install, std::nullopt);
    EXPECT_EQ(state.forgets, (std::vector<std::string>{A, B}));

    // Wrong types fall back to defaults: the text "60" gives 0 seconds and 1.5 is no count. The
    // day has all its keys, so its numbers are clamped instead of the day being dropped.
    put("{\"counts\":{\"seconds\":\"60\",\"values\":{\"menu\":1.5}},"
        "\"day\":{\"day\":\"2031-05-05\",\"sent\":true,\"shown\":-5,\"tries\":7,\"wait\":10},"
        "\"forgets\":[\"" + A + "\",5],\"install\":\"" + B + "\"}");
    const UsageState other = UsageFile::read(dir);
    EXPECT_TRUE(other.counts.values.empty());
    EXPECT_EQ(other.counts.seconds, 0);
    ASSERT_TRUE(other.day); // a day from the future reads as any other: the feed rolls it to today
    EXPECT_EQ(other.day->day, "2031-05-05");
    EXPECT_EQ(other.day->tries, 3);
    EXPECT_EQ(other.day->wait, 60);
    EXPECT_EQ(other.day->shown, 0);
    EXPECT_TRUE(other.forgets.empty()); // one element of another type spoils the list
    EXPECT_EQ(other.install, B);
}

TEST_F(UsageFileTest, WhatSurvivesDeleteEverything) {
    EXPECT_EQ(UsageFile::forgetOnly(UsageState{}), std::nullopt);
    UsageState only;
    only.install = A;
    only.counts.add("menu", 1);
    // An install number alone is enough for something to be kept: it becomes an entry to forget
    // and is no longer the current install.
    const auto kept = UsageFile::forgetOnly(only);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->forgets, std::vector<std::string>{A});
    EXPECT_EQ(kept->install, std::nullopt);
    EXPECT_TRUE(kept->counts.isEmpty());

    // The result has two layers: whether the text could be handled, and whether anything is left
    // to keep. No text is a success with nothing to keep, hence the double dereference below.
    const auto none = UsageFile::forgetOnlyText(std::nullopt);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(*none, std::nullopt);
    const auto text = UsageFile::forgetOnlyText(R"({"forgets":[")" + B + R"("],"install":")" + A + R"("})");
    ASSERT_TRUE(text.ok());
    ASSERT_TRUE(*text);
    EXPECT_EQ(UsageFile::decode(**text).forgets, (std::vector<std::string>{B, A}));
}

} // namespace
} // namespace pelorix
