#include "storage/LaunchGuard.h"

#include "TempFolder.h"

using namespace pelorix;
using pelorix::fixture::TempFolder;
namespace fs = std::filesystem;

TEST(LaunchGuard, CountsLaunchesThatDidNotFinish) {
    TempFolder folder;
    const LaunchGuard guard(folder / "data");
    EXPECT_EQ(guard.unfinished(), 0);
    EXPECT_FALSE(guard.begin());
    EXPECT_EQ(fixture::readText(guard.file()), R"({"unfinished":1})");
    EXPECT_FALSE(guard.begin());
    EXPECT_EQ(fixture::readText(guard.file()), R"({"unfinished":2})");
    EXPECT_TRUE(guard.begin());
    EXPECT_EQ(fixture::readText(guard.file()), R"({"unfinished":3})");
    guard.finish();
    EXPECT_EQ(fixture::readText(guard.file()), R"({"unfinished":0})");
    EXPECT_FALSE(guard.begin());
}

TEST(LaunchGuard, StoredCountsAreBoundedAndBadFilesCountAsNone) {
    struct Case {
        std::string file;
        std::int64_t unfinished;
        bool paused;
        std::string after;
    };
    const std::vector<Case> cases = {
        {R"({"unfinished":99})", 99, true, R"({"unfinished":99})"},
        {R"({"unfinished":9223372036854775807})", INT64_MAX, true, R"({"unfinished":99})"},
        {R"({"unfinished":18446744073709551615})", 0, false, R"({"unfinished":1})"},
        {R"({"unfinished":-5})", 0, false, R"({"unfinished":1})"},
        {R"({"unfinished":"2"})", 0, false, R"({"unfinished":1})"},
        {R"({"unfinished":2.0})", 0, false, R"({"unfinished":1})"},
        {R"({"count":2})", 0, false, R"({"unfinished":1})"},
        {R"([2])", 0, false, R"({"unfinished":1})"},
        {"not json", 0, false, R"({"unfinished":1})"},
        {R"({ "unfinished" : 2 , "note": true })", 2, true, R"({"unfinished":3})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder folder;
        const LaunchGuard guard(folder.path());
        fixture::writeText(guard.file(), c.file);
        EXPECT_EQ(guard.unfinished(), c.unfinished);
        EXPECT_EQ(guard.begin(), c.paused);
        EXPECT_EQ(fixture::readText(guard.file()), c.after);
    }
}

TEST(LaunchGuard, AGuardThatCannotWriteNeverPauses) {
    TempFolder folder;
    fixture::writeText(folder / "data", "a file where the folder should be");
    const LaunchGuard guard(folder / "data");
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(guard.begin());
    guard.finish();
    EXPECT_EQ(guard.unfinished(), 0);
}

TEST(LaunchSplash, ShowsOnlyInShowModeAndFillsOverThreeSeconds) {
    EXPECT_TRUE(LaunchSplash::shows(LaunchOptions::Mode::show));
    EXPECT_FALSE(LaunchSplash::shows(LaunchOptions::Mode::hidden));
    EXPECT_FALSE(LaunchSplash::shows(LaunchOptions::Mode::measure));
    EXPECT_EQ(LaunchSplash::progress(1.5), 0.5);
    EXPECT_EQ(LaunchSplash::progress(0), 0);
    EXPECT_EQ(LaunchSplash::progress(-2), 0);
    EXPECT_EQ(LaunchSplash::progress(4), 1);
    EXPECT_EQ(LaunchSplash::progress(std::nan("")), 0);
    EXPECT_EQ(LaunchSplash::progress(std::numeric_limits<double>::infinity()), 0);
}
