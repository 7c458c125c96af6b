// The desktop's appearance as the pet's drawing takes it.
#include "pet/DesktopLook.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

// Checks two functions that turn desktop settings into flags for drawing. Scheme 1 gives dark even
// with a light palette and 2 gives light even with a dark one, while 0, a missing value or an
// unknown one such as 7 or -1 leaves the choice to the palette.
TEST(DesktopLook, TheColourSchemeWinsOverThePaletteOnlyWhenItPrefersOne) {
    struct Case {
        std::optional<std::int64_t> scheme;
        bool palette, dark;
    };
    for (const Case& c : std::initializer_list<Case>{{1, false, true},
                                                     {2, true, false},
                                                     {0, true, true},
                                                     {0, false, false},
                                                     {std::nullopt, true, true},
                                                     {7, false, false},
                                                     {-1, true, true}})
        EXPECT_EQ(DesktopLook::darkFrom(c.scheme, c.palette), c.dark) << c.scheme.value_or(-99) << " " << c.palette;
}

// The flag is the reverse of the setting, and a missing setting counts as animations being on.
TEST(DesktopLook, MotionIsReducedOnlyWhenAnimationsAreOff) {
    EXPECT_TRUE(DesktopLook::reducedFrom(false));
    EXPECT_FALSE(DesktopLook::reducedFrom(true));
    EXPECT_FALSE(DesktopLook::reducedFrom(std::nullopt));
}

} // namespace
} // namespace pelorix
