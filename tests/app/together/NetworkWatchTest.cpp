// The network path watch, with a monitor the test reports through.
#include "Fixture.h"
#include "together/NetworkWatch.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

// Lets a test play the platform's part: monitor() gives the watch a factory, and the update
// callback that the watch passes to it is kept in `report` for the test to call. The factory
// captures `this`, so the object must stay in place and outlive the use of that factory.
struct FakePaths {
    int made = 0;
    std::function<void()> report;
    NetworkWatch::Monitor monitor() {
        return [this](std::function<void()> update) {
            ++made;
            report = std::move(update);
            // A bare object satisfies the return type. The callback is held apart from it, which
            // is why a test can still report once the watch is gone.
            return std::make_unique<QObject>();
        };
    }
};

TEST(NetworkWatch, TheFirstReportIsThePathNotAChange) {
    linktest::app();
    FakePaths paths;
    NetworkWatch watch(paths.monitor());
    int changes = 0;
    watch.start([&] { ++changes; });
    ASSERT_TRUE(paths.report);
    paths.report();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
    // The second report counts as a change, but the callback runs only when the event loop turns:
    // 0 right after the call, 1 after processEvents().
    paths.report();
    EXPECT_EQ(changes, 0) << "called from the monitor's own turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
    // Two reports before a single turn of the loop are not merged: the count goes from 1 to 3.
    paths.report();
    paths.report();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 3);

    // A second start neither makes a monitor nor replaces the callback.
    int others = 0;
    watch.start([&] { ++others; });
    EXPECT_EQ(paths.made, 1);
    paths.report();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(others, 0);
}

TEST(NetworkWatch, ReportsAfterTheWatchIsGoneAreDropped) {
    linktest::app();
    FakePaths paths;
    int changes = 0;
    {
        NetworkWatch watch(paths.monitor());
        watch.start([&] { ++changes; });
        paths.report();
        QCoreApplication::processEvents();
        // Still waiting in the event loop when the watch is destroyed at the closing brace. The
        // report after the brace covers the other case, a call made when the watch no longer
        // exists.
        paths.report();
    }
    paths.report();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
}

TEST(NetworkWatch, ThePlatformMonitorStarts) {
    linktest::app();
    NetworkWatch watch;
    int changes = 0;
    watch.start([&] { ++changes; });
    EXPECT_TRUE(watch.isStarted());
    // Gives a report that is already waiting the chance to arrive. Even then the count stays 0,
    // because a first report only sets the starting path.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace pelorix
