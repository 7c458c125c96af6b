/*
 * Checks how LaunchGuard counts launches that never reported an end, and when LaunchSplash shows,
 * fills and goes. The count lives in a small JSON file: begin reads it, decides whether to pause
 * and writes it back one higher, and finish sets it to zero. A file that cannot be read is set
 * aside and counts as no unfinished launches. The splash tests use plain numbers and touch no
 * files.
 */
#include "storage/LaunchGuard.h"

#include "TempFolder.h"

using namespace pelorix;
using pelorix::fixture::TempFolder;
namespace fs = std::filesystem;

namespace {
// Passed to begin as the launch time; its whole seconds end the name of a file set aside, as in
// launches.json.corrupt-1700000000.
constexpr double launchedAt = 1700000000;
} // namespace

TEST(LaunchGuard, CountsLaunchesThatDidNotFinish) {
    TempFolder folder;
    const LaunchGuard guard(folder / "data");
    EXPECT_EQ(guard.unfinished(), 0);
    // The pause is decided from the count found, before the new launch is added. The first two
    // calls find 0 and 1 and go on; the third finds 2 and pauses, yet still stores 3.
    EXPECT_FALSE(guard.begin(launchedAt).paused);
    EXPECT_EQ(fixture::readText(guard.file()), R"({"unfinished":1})");
    EXPECT_FALSE(guard.begin(launchedAt).paused);
    EXPECT_EQ(fixture::readText(guard.file()), R"({"unfinished":2})");
    EXPECT_TRUE(guard.begin(launchedAt).paused);
    EXPECT_EQ(fixture::readText(guard.file()), R"({"unfinished":3})");
    guard.finish();
    EXPECT_EQ(fixture::readText(guard.file()), R"({"unfinished":0})");
    EXPECT_FALSE(guard.begin(launchedAt).paused);
}

TEST(LaunchGuard, StoredCountsAreBoundedAndBadFilesAreSetAsideAndCountAsNone) {
    struct Case {
        std::string file;
        std::int64_t unfinished;
        bool paused;
        // What the guard's file holds after begin, which is the count found plus one, up to 99.
        std::string after;
        bool setAside;
    };
    // INT64_MAX is reported as it stands, but begin stores 99, so adding one cannot overflow.
    // Negative numbers, strings, fractions such as 2.0 and numbers beyond 64 signed bits are all
    // refused, while unknown extra keys are accepted and dropped on the next write.
    const std::vector<Case> cases = {
        {R"({"unfinished":99})", 99, true, R"({"unfinished":99})", false},
        {R"({"unfinished":9223372036854775807})", INT64_MAX, true, R"({"unfinished":99})", false},
        {R"({"unfinished":18446744073709551615})", 0, false, R"({"unfinished":1})", true},
        {R"({"unfinished":-5})", 0, false, R"({"unfinished":1})", true},
        {R"({"unfinished":"2"})", 0, false, R"({"unfinished":1})", true},
        {R"({"unfinished":2.0})", 0, false, R"({"unfinished":1})", true},
        {R"({"count":2})", 0, false, R"({"unfinished":1})", true},
        {R"([2])", 0, false, R"({"unfinished":1})", true},
        {"not json", 0, false, R"({"unfinished":1})", true},
        {R"({ "unfinished" : 2 , "note": true })", 2, true, R"({"unfinished":3})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempFolder folder;
        const LaunchGuard guard(folder.path());
        fixture::writeText(guard.file(), c.file);
        EXPECT_EQ(guard.unfinished(), c.unfinished);
        const LaunchGuard::Begun begun = guard.begin(launchedAt);
        EXPECT_EQ(begun.paused, c.paused);
        EXPECT_EQ(begun.found, c.setAside ? FileFound::setAside : FileFound::read);
        EXPECT_EQ(fixture::readText(guard.file()), c.after);
        const fs::path aside = folder / "launches.json.corrupt-1700000000";
        EXPECT_EQ(fs::exists(aside), c.setAside);
        if (c.setAside) {
            EXPECT_EQ(fixture::readText(aside), c.file);
        }
    }
}

TEST(LaunchGuard, AFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    TempFolder folder;
    const LaunchGuard guard(folder.path());
    // The name the bad file would be moved to is already taken, so the move must fail rather than
    // replace the earlier file.
    fixture::writeText(folder / "launches.json.corrupt-1700000000", "an earlier one");
    fixture::writeText(guard.file(), "{\"unfin");
    const LaunchGuard::Begun begun = guard.begin(launchedAt);
    EXPECT_FALSE(begun.paused);
    EXPECT_EQ(begun.found, FileFound::inTheWay);
    // Even finish must leave the unreadable bytes alone, though it would otherwise write a zero.
    guard.finish();
    EXPECT_EQ(fixture::readText(guard.file()), "{\"unfin");
    EXPECT_EQ(fixture::readText(folder / "launches.json.corrupt-1700000000"), "an earlier one");
}

TEST(LaunchGuard, AGuardThatCannotWriteNeverPauses) {
    TempFolder folder;
    fixture::writeText(folder / "data", "a file where the folder should be");
    const LaunchGuard guard(folder / "data");
    // Four calls are more than the three that pause when the count can be stored; here each one
    // finds nothing and starts again from zero.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(guard.begin(launchedAt).paused);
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
    // NaN and infinity both give an empty bar, while a finite time past the end, such as 4
    // seconds, gives a full one.
    EXPECT_EQ(LaunchSplash::progress(std::nan("")), 0);
    EXPECT_EQ(LaunchSplash::progress(std::numeric_limits<double>::infinity()), 0);
}

TEST(LaunchSplash, GoesWithThePetsFirstFrameOrAtTheLongestWait) {
    struct Case {
        double waited;
        bool petWaiting;
        bool goes;
    };
    // With no pet to wait for, the splash goes at once. Otherwise it stays until exactly
    // longestWait, and a NaN wait counts as over, so an unusable time cannot hold it up.
    const double nan = std::nan(""), longest = LaunchSplash::longestWait;
    for (const Case c : {Case{0, false, true}, Case{0, true, false}, Case{longest - 0.01, true, false},
                         Case{longest, true, true}, Case{longest + 60, true, true}, Case{2, false, true},
                         Case{nan, true, true}, Case{-1, true, false}})
        EXPECT_EQ(LaunchSplash::goes(c.waited, c.petWaiting), c.goes) << c.waited << " " << c.petWaiting;
}
