/*
 * Checks the tray icon in two halves: the decisions of MenuBarLook, which are plain values, and
 * the images that MenuBarMark paints, which are read pixel by pixel. The look turns the pet's
 * needs into a red flag and a title, and the checker's state into menu commands; the image tests
 * then hold the red and plain marks to one shape and to enough contrast.
 */
#include "home/MenuBarLook.h"
#include "home/MenuBarMark.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(MenuBarLook, RedOnlyWhileAShownNeedIsLowAndTheRedMarkExists) {
    struct Case {
        std::map<Need, double> levels;
        bool redAvailable;
        MenuBarLook::Look look;
    };
    // The limit is strict: 0.25 is not yet low, 0.24 is. Without a red mark the title stays plain
    // as well, so icon and words agree.
    const std::vector<Case> cases = {
        {{}, true, {false, "Pelorix"}},
        {{{Need::hunger, 0.25}}, true, {false, "Pelorix"}},
        {{{Need::hunger, 0.24}}, true, {true, "Pelorix needs something"}},
        {{{Need::hunger, 0.24}}, false, {false, "Pelorix"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuBarLook::of(Needs(c.levels), c.redAvailable), c.look);
}

TEST(MenuBarLook, CheckForUpdatesNeedsALiveCheckerThatCanCheck) {
    EXPECT_TRUE(MenuBarLook::commands(true, true, false, false).checkForUpdates);
    EXPECT_FALSE(MenuBarLook::commands(true, false, false, false).checkForUpdates);
    EXPECT_FALSE(MenuBarLook::commands(false, true, false, false).checkForUpdates);
    // The last two flags pass through even when no check is possible.
    EXPECT_EQ(MenuBarLook::commands(false, false, true, true), (MenuBarLook::Commands{false, true, true}));
}

TEST(MenuBarMark, TheRedMarkIsTheSameShapePaintedRed) {
    const QImage plain = MenuBarMark::mark(32);
    const QImage red = MenuBarMark::red(32);
    // Both images are read at the same coordinates below, so a difference in size must end the
    // test here.
    ASSERT_EQ(plain.size(), red.size());
    int painted = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QColor a = plain.pixelColor(x, y);
            const QColor b = red.pixelColor(x, y);
            EXPECT_EQ(a.alpha(), b.alpha()) << x << "," << y;
            // Half-transparent edge pixels are held to equal alpha only; the colour is judged
            // where the ink is solid.
            if (b.alpha() == 255) {
                ++painted;
                EXPECT_EQ(b.red(), 255);
                EXPECT_LT(b.green(), 70);
            }
        }
    // An empty image would pass the loop without one colour check.
    EXPECT_GT(painted, 100);
}

// The plain mark follows the tray's panel: dark ink on a light panel, light ink on a dark one, so it
// stands out on either.
TEST(MenuBarMark, ThePlainMarkIsLightOnADarkPanel) {
    for (const bool dark : {false, true}) {
        const QImage image = MenuBarMark::mark(32, dark);
        const QColor panel = dark ? QColor(0x2B, 0x2B, 0x2E) : QColor(0xF0, 0xF0, 0xF0);
        int solid = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // An edge pixel blends with the panel, so its own colour says little about
                // contrast.
                if (c.alpha() < 255) continue;
                ++solid;
                // Lightness runs from 0 to 255. The light panel has 240, so its ink must stay
                // below 90; the ink 0x282828 has 40, a distance of 200.
                EXPECT_GT(std::abs(c.lightness() - panel.lightness()), 150) << dark << " at " << x << "," << y;
            }
        EXPECT_GT(solid, 100);
    }
    EXPECT_EQ(MenuBarLook::markInk(false), 0x282828u);
}

} // namespace
} // namespace pelorix
