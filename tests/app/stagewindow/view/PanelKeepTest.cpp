// Where a manager that keeps windows off its panels would put the pet's window, and when the window
// system's reports show that the manager does so.
#include "stagewindow/PanelKeep.h"

#include <gtest/gtest.h>

namespace pelorix::native {
namespace {

const QRect screen(0, 0, 1920, 1080);

TEST(PanelKeep, AnEdgeOverAPanelComesBackToItsEdgeAndNoOtherMoves) {
    struct Case {
        const char* what;
        QRect area, asked, kept;
    };
    const Case cases[] = {
        {"a task bar at the bottom, the window reaching over it", {0, 0, 1920, 1054}, {600, 900, 300, 170}, {600, 884, 300, 170}},
        {"a task bar at the bottom, the window above it", {0, 0, 1920, 1054}, {600, 800, 300, 170}, {600, 800, 300, 170}},
        {"a top bar, the window under it", {0, 28, 1920, 1052}, {600, 10, 300, 170}, {600, 28, 300, 170}},
        {"a top bar, a window at the bottom off the screen's edge stays", {0, 28, 1920, 1052}, {600, 950, 300, 170}, {600, 950, 300, 170}},
        {"no panel: a window off the screen's side stays", {0, 0, 1920, 1080}, {-100, 900, 300, 170}, {-100, 900, 300, 170}},
        {"a panel on the left", {48, 0, 1872, 1080}, {20, 900, 300, 170}, {48, 900, 300, 170}},
        {"a panel on the right and one at the bottom", {0, 0, 1880, 1040}, {1700, 950, 300, 170}, {1580, 870, 300, 170}},
        {"a window taller than the area is left as asked", {0, 0, 1920, 1054}, {600, 0, 300, 1080}, {600, 0, 300, 1080}},
        {"a window on another screen is left as asked", {0, 0, 1920, 1054}, {2000, 950, 300, 170}, {2000, 950, 300, 170}},
        {"no work area is known", {}, {600, 900, 300, 170}, {600, 900, 300, 170}},
    };
    for (const Case& c : cases) EXPECT_EQ(keptOffPanels(c.asked, screen, c.area), c.kept) << c.what;
}

TEST(PanelKeep, AManagerIsKnownToKeepOffPanelsOnlyWhenAWindowIsWhereAPlaceLatelyAskedWouldBeKept) {
    PanelKeep keep;
    const QRect area(0, 0, 1920, 1054);
    const auto ask = [&](QRect r) { keep.asked(r, keptOffPanels(r, screen, area)); };

    // The window system still reports the place asked, and then a place a user's drag with the
    // manager put it at: neither tells.
    for (int x = 600; x < 640; x += 2) ask({x, 900, 300, 170});
    EXPECT_FALSE(keep.placed({638, 900, 300, 170}));
    EXPECT_FALSE(keep.placed({400, 500, 300, 170}));
    // A window asked above the bar and found there says nothing either.
    ask({700, 700, 300, 170});
    EXPECT_FALSE(keep.placed({700, 700, 300, 170}));
    EXPECT_FALSE(keep.keepsOff());

    // The manager's answer to an ask several frames back: the window beside the bar.
    EXPECT_TRUE(keep.placed({626, 884, 300, 170}));
    EXPECT_TRUE(keep.keepsOff());
    EXPECT_FALSE(keep.placed({626, 884, 300, 170})) << "told only once";
}

TEST(PanelKeep, AnAnswerToAnAskLongGoneTellsNothing) {
    PanelKeep keep;
    const QRect area(0, 0, 1920, 1054);
    for (int x = 0; x < 400; x += 2) {
        const QRect r(x, 900, 300, 170);
        keep.asked(r, keptOffPanels(r, screen, area));
    }
    EXPECT_FALSE(keep.placed({0, 884, 300, 170}));
    EXPECT_TRUE(keep.placed({398, 884, 300, 170}));
}

} // namespace
} // namespace pelorix::native
