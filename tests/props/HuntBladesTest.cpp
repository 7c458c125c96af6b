// Every blade of the hunt's grass strip, recomputed from its eight draws: place, depth, height,
// turn, lean, width and colour; and the fridge's food heap, which grows with the food cue.
#include "props/Furniture.h"
#include "props/HuntLook.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelorix {
namespace {

TEST(HuntBlades, EachBladeIsItsEightDrawsTurnedAndLeaned) {
    // The range is lopsided and mirrored on purpose: x must land between -70 and 40, so a
    // forgotten side or swapped ends would show.
    constexpr double H = 180, from = -40, to = 70, side = -1;
    const auto blades = HuntLook::patch(H, from, to, side);
    ASSERT_EQ(blades.size(), 140u);
    // One state runs through the whole strip, eight draws to a blade. A draw added, dropped or
    // reordered shifts every later blade.
    std::uint32_t state = 7;
    double widestLean = 0;
    for (std::size_t i = 0; i < blades.size(); ++i) {
        double r[8];
        for (double& v : r) {
            // Unsigned arithmetic wraps at 2^32, and dividing by 2^32 keeps the draw in [0, 1).
            state = 1664525u * state + 1013904223u;
            v = state / 4294967296.0;
        }
        // The mean of two draws gathers the blades towards the middle of the range.
        const double u = (r[0] + r[1]) / 2;
        const double x = side * (from + u * (to - from));
        const double z = -H * (0.55 + 0.55 * r[2]);
        // The last factor is 1 in the middle of the strip and falls to 0.5 at its ends, so the
        // edges thin out in height. At H = 180 a middle blade is 6.3 to 18 high.
        const double b = H * (0.035 + 0.065 * r[3]) * (1 - 0.5 * std::abs(r[0] + r[1] - 1));
        const double yaw = (r[4] - 0.5) * 0.8;
        const double lean = (r[5] - 0.5) * 2 * 0.35;
        const double w = H * 0.014 * (0.7 + 0.6 * r[6]);
        const std::uint32_t greens[3] = {0x5F9E3A, 0x7CB342, 0x4A7F2C};
        widestLean = std::max(widestLean, std::abs(lean));
        // R = turn about y after the lean about z.
        const double cy = std::cos(yaw), sy = std::sin(yaw), cl = std::cos(lean), sl = std::sin(lean);
        // Rows here are the matrix's columns: width axis, height axis, depth axis, place. With no
        // turn and no lean they are (w, 0, 0), (0, b, 0) and (0, 0, 1).
        const double want[4][3] = {{cy * cl * w, sl * w, -sy * cl * w},
                                   {-cy * sl * b, cl * b, sy * sl * b},
                                   {sy, 0, cy},
                                   {x, 0, z}};
        const Mat4d& m = blades[i].matrix;
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(m.columns[c].x, want[c][0], 1e-9) << "blade " << i << " column " << c;
            EXPECT_NEAR(m.columns[c].y, want[c][1], 1e-9) << "blade " << i << " column " << c;
            EXPECT_NEAR(m.columns[c].z, want[c][2], 1e-9) << "blade " << i << " column " << c;
        }
        EXPECT_EQ(m.columns[3].w, 1);
        // A last draw of 0.5 gives floor(1.5) = 1, the second green; min keeps the index inside
        // the three.
        EXPECT_EQ(blades[i].green, greens[std::min(int(std::floor(3 * r[7])), 2)]) << i;
    }
    // The strip uses most of its lean.
    EXPECT_GT(widestLean, 0.33);
}

TEST(FridgeFood, TheHeapGrowsSevenHundredthsPerUnitOfFood) {
    struct Case {
        double food, scaleY;
        bool bowl;
    };
    // A cue of 0 still shows the bowl, while -1 hides it as a missing cue does. Food of 0.01 gives
    // 0.0007, already above the floor of 0.00002.
    for (const Case& c : {Case{0, 0.002 / 100, true}, Case{1, 0.07, true}, Case{5, 0.35, true}, Case{10, 0.7, true},
                          Case{0.01, 0.0007, true}, Case{-1, 0.002 / 100, false}}) {
        const auto parts = Furniture::parts("fridge", {{"food", c.food}}, 0, 100);
        EXPECT_NEAR(*parts.at("heap").scaleY, c.scaleY, 1e-12) << c.food;
        EXPECT_EQ(parts.at("bowl").visible, c.bowl) << c.food;
    }
}

} // namespace
} // namespace pelorix
