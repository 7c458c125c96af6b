// Windows open inside the work area the desktop's panels leave.
#include "shell/WorkArea.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(WorkArea, AFrameIsMovedInsideByTheLeastDistanceAndShrunkWhereLarger) {
    // A 1920 x 1080 screen under a top panel 32 px high.
    const QRect area(0, 32, 1920, 1048);
    struct Case {
        QRect frame;
        QRect placed;
    };
    const std::vector<Case> cases = {
        {{0, 0, 920, 680}, {0, 32, 920, 680}},          // at the top-left corner: under the panel
        {{500, 200, 920, 680}, {500, 200, 920, 680}},   // already inside
        {{1500, 900, 920, 680}, {1000, 400, 920, 680}}, // past the bottom-right corner
        {{-50, -50, 2000, 1200}, {0, 32, 1920, 1048}},  // larger than the area
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkArea::fit(c.frame, area), c.placed) << c.frame.x() << "," << c.frame.y();
}

TEST(WorkArea, ACentredFrameIsInTheMiddleOfTheWorkAreaNotOfTheScreen) {
    EXPECT_EQ(WorkArea::centred(QSize(920, 680), QRect(0, 32, 1920, 1048)), QRect(500, 216, 920, 680));
    EXPECT_EQ(WorkArea::centred(QSize(2000, 700), QRect(0, 0, 1280, 800)), QRect(0, 50, 1280, 700));
}

TEST(WorkArea, AKeptPlaceComesBackWithItsTitleBarInsideTheWorkArea) {
    const QRect area(0, 40, 1920, 1040); // under a top panel 40 px high
    struct Case {
        const char* what;
        QRect content, frame, placed;
    };
    const std::vector<Case> cases = {
        // Left with its frame against the panel: the title bar stays below it.
        {"against the panel", {100, 70, 980, 860}, {100, 40, 980, 890}, {100, 70, 980, 860}},
        // Moved up with its title bar under the panel: the frame comes down to the panel's edge.
        {"under the panel", {100, 50, 980, 860}, {100, 20, 980, 890}, {100, 70, 980, 860}},
        {"inside", {300, 300, 980, 600}, {296, 270, 988, 634}, {300, 300, 980, 600}},
        // Nothing kept of the frame (an earlier version): the content alone is moved in.
        {"no frame kept", {100, 10, 980, 860}, {}, {100, 40, 980, 860}},
        {"a frame that is not round it", {100, 10, 980, 860}, {500, 500, 10, 10}, {100, 40, 980, 860}},
    };
    for (const auto& c : cases) EXPECT_EQ(WorkArea::kept(c.content, c.frame, area), c.placed) << c.what;
}

} // namespace
} // namespace pelorix
