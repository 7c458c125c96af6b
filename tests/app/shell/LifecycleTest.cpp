/*
 * Feeds sleep, session, screen, desktop and panel events to a Lifecycle and compares the reports
 * it makes, as pairs of unseen and away. Each watch gives a report at once; after that one comes
 * when the pair changes. Being away outweighs the panel's cover, which shows again once the person
 * is back.
 */
#include "Support.h"

#include <gtest/gtest.h>

namespace pelorix::test {
namespace {

using Pair = std::pair<bool, bool>; // (unseen, personAway)

struct Watched {
    Lifecycle lifecycle;
    std::shared_ptr<FakePanel> panel = std::make_shared<FakePanel>();
    std::vector<Pair> reports;
    // The callback holds this object's address, so a Watched must stay where it is once watching
    // has begun.
    void watch() {
        lifecycle.watch(panel, [this](bool unseen, bool away) { reports.emplace_back(unseen, away); });
    }
};

TEST(Lifecycle, ReportsOnceRightAfterWatching) {
    Watched w;
    w.watch();
    EXPECT_EQ(w.reports, (std::vector<Pair>{{false, false}}));
    w.watch(); // a second watch reports again, unchanged or not
    EXPECT_EQ(w.reports.size(), 2u);
}

TEST(Lifecycle, SleepAndWakeReportAwayAndBackWithTheirNotes) {
    Recording log;
    Watched w;
    w.watch();
    w.lifecycle.willSleep();
    w.lifecycle.didWake();
    EXPECT_EQ(w.reports, (std::vector<Pair>{{false, false}, {true, true}, {false, false}}));
    EXPECT_EQ(log.recorder->lines,
              (std::vector<std::string>{"note|lifecycle|the computer sleeps", "note|lifecycle|the computer woke"}));
}

TEST(Lifecycle, ScreensChangeNothingWhileTheSessionIsAway) {
    Watched w;
    w.watch();
    // The session's leaving already gives the away report; the screens waking must not end it
    // while the session is still gone.
    w.lifecycle.sessionResigned();
    w.lifecycle.screensSlept();
    w.lifecycle.screensWoke();
    EXPECT_EQ(w.reports, (std::vector<Pair>{{false, false}, {true, true}}));
}

TEST(Lifecycle, ACoveredPanelIsUnseenButThePersonIsThere) {
    Watched w;
    w.watch();
    w.panel->set(true, false);
    w.panel->set(true, true);
    EXPECT_EQ(w.reports, (std::vector<Pair>{{false, false}, {true, false}, {false, false}}));
    // A hidden panel is never covered.
    w.panel->set(false, false);
    EXPECT_EQ(w.reports.size(), 3u);
}

TEST(Lifecycle, CoverWhileAwayIsNotReportedAndTheDesktopSwitchRechecksIt) {
    Watched w;
    w.watch();
    w.lifecycle.willSleep();
    // Set directly, without telling the Lifecycle, so it can learn of the cover only by asking the
    // panel again. The pair stays at unseen and away until the wake, which then leaves unseen
    // alone.
    w.panel->exposedNow = false;
    w.lifecycle.spaceChanged();
    EXPECT_EQ(w.reports.size(), 2u);
    w.lifecycle.didWake();
    EXPECT_EQ(w.reports.back(), (Pair{true, false}));
}

TEST(Lifecycle, NothingIsHeardBeforeTheFirstWatchAndAGonePanelKeepsItsLastAnswer) {
    Watched w;
    // This sleep comes before any watch and is not remembered, so the first report is not away.
    w.lifecycle.willSleep();
    w.watch();
    EXPECT_EQ(w.reports, (std::vector<Pair>{{false, false}}));
    w.panel->set(true, false);
    // Drops the test's hold on the panel. The desktop switch then has no panel to ask, and the
    // earlier unseen answer must stand.
    w.panel.reset();
    w.lifecycle.spaceChanged();
    EXPECT_EQ(w.reports.back(), (Pair{true, false}));
}

} // namespace
} // namespace pelorix::test
