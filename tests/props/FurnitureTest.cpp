/*
 * Checks the numbers that place and scale furniture: model paths, the moving parts of a fridge and
 * a bed under named cues, ladder rungs, and board thickness. Furniture::parts gives a map from
 * part name to optional values, so the tests dereference just those values the part is expected to
 * set. Heights of 0 and non-finite lengths are included because a division by them would otherwise
 * reach the scene.
 */
#include "props/Furniture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace pelorix {
namespace {

TEST(Furniture, ModelPathMapsModelledKindsOnly) {
    struct Case {
        const char* kind;
        const char* asked;
        const char* path;
    };
    // An asked path wins when it is usable, as with bed2.glb. "toilet" and the path with ".." are
    // not, so the kind's own model is used; kinds without a model give an empty path.
    for (const Case& c : {Case{"cave", "", "assets/props/den.glb"}, Case{"toilet", "toilet", "assets/props/toilet.glb"},
                          Case{"rock", "", ""}, Case{"ladder", "", ""},
                          Case{"bed", "assets/mine/bed2.glb", "assets/mine/bed2.glb"},
                          Case{"bed", "assets/../bed.glb", "assets/props/bed.glb"}})
        EXPECT_EQ(Furniture::modelPath(c.kind, c.asked), c.path) << c.kind << " " << c.asked;
}

TEST(Furniture, FridgeWithoutCuesHidesTheBowlAndKeepsASliverOfHeap) {
    const auto parts = Furniture::parts("fridge", {}, 0, 100);
    EXPECT_EQ(parts.at("bowl").visible, false);
    // The heap keeps a height of 0.002 in absolute terms, so its scale is 0.002 / 100 = 0.00002
    // and not 0.
    EXPECT_DOUBLE_EQ(*parts.at("heap").scaleY, 0.002 / 100);
    EXPECT_DOUBLE_EQ(*parts.at("door").yaw, 0);
    EXPECT_TRUE(Furniture::parts("bench", {{"door", 1}}, 0, 100).empty());
    // A height of 0 gives no endless scale.
    EXPECT_TRUE(std::isfinite(*Furniture::parts("fridge", {}, 0, 0).at("heap").scaleY));
    EXPECT_TRUE(std::isfinite(*Furniture::parts("bed", {}, 0, 0).at("near").z));
}

TEST(Furniture, BedFoldsWithoutAQuiltAndBreathesUnderIt) {
    const auto folded = Furniture::parts("bed", {}, 1.0, 100);
    EXPECT_DOUBLE_EQ(*folded.at("quilt").scaleX, 0.3);
    EXPECT_DOUBLE_EQ(*folded.at("chest").scaleY, 0.24);
    EXPECT_DOUBLE_EQ(*folded.at("near").z, -0.8);
    // At a quarter of 4.6 the chest and the turned part stand 1.04 times their base scale, while
    // the legs do not breathe and stay at 0.3.
    const double quarter = 4.6 / 4;
    const auto covered = Furniture::parts("bed", {{"quilt", 1}, {"lift", 0.25}}, quarter, 100);
    EXPECT_NEAR(*covered.at("chest").scaleY, 0.315 * 1.04, 1e-12);
    EXPECT_NEAR(*covered.at("turned").scaleY, 0.325 * 1.04, 1e-12);
    EXPECT_DOUBLE_EQ(*covered.at("legs").scaleY, 0.3);
    EXPECT_DOUBLE_EQ(*covered.at("near").z, 0.4);
    // A lift of 0.2 without a quilt leaves the near edge where it lies with no cues.
    EXPECT_DOUBLE_EQ(*Furniture::parts("bed", {{"lift", 0.2}}, 0, 100).at("near").z, -0.8);
}

TEST(Furniture, LadderLayout) {
    // Hang and ground at the same height leave no length to divide, yet one rung remains.
    const auto flat = Furniture::ladder(50, 50, 10, 0.5);
    EXPECT_EQ(flat.count, 1);
    EXPECT_EQ(flat.step, 0);
    EXPECT_EQ(flat.shown, 1);
    EXPECT_TRUE(flat.visible);
    EXPECT_FALSE(flat.foot);

    const auto ten = Furniture::ladder(300, 100, 20, 1);
    EXPECT_EQ(ten.count, 7);
    // 9.0435 is the 7 rungs plus the end pieces 0.6673 and 1.3762, so the step is about 22.1.
    // Eight rungs would give 19.9, less than the asked 20.
    EXPECT_NEAR(ten.step, 200 / 9.0435, 1e-9);
    EXPECT_EQ(ten.shown, 7);
    EXPECT_TRUE(ten.foot);

    const auto tall = Furniture::ladder(10000, 0, 1, 1);
    // A length of 10000 with rungs 1 apart stops at 160, and the step stretches to about 61.7 to
    // fill the length.
    EXPECT_EQ(tall.count, 160);
    EXPECT_NEAR(tall.step * (160 + 0.6673 + 1.3762), 10000, 1e-6);
    EXPECT_FALSE(Furniture::ladder(300, 100, 20, 0).visible);
}

TEST(Furniture, LadderWithoutAUsableRungOrLengthHasOneRung) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const auto& [hang, ground, rung, share] :
         {std::array{300.0, 100.0, 0.0, 1.0}, std::array{300.0, 100.0, -5.0, 1.0}, std::array{300.0, 100.0, nan, 1.0},
          std::array{300.0, 100.0, inf, 1.0}, std::array{nan, 100.0, 20.0, nan}, std::array{inf, 0.0, 20.0, 1.0}}) {
        const auto l = Furniture::ladder(hang, ground, rung, share);
        EXPECT_GE(l.count, 1);
        EXPECT_LE(l.count, 160);
        EXPECT_TRUE(std::isfinite(l.step)) << hang << " " << rung;
        EXPECT_GE(l.shown, 0);
        // Shown rungs must stay within the count, even when the share is NaN.
        EXPECT_LE(l.shown, l.count);
    }
}

TEST(Furniture, BoardsAndThickness) {
    // 200 gives 7, a share of 0.035; for 10 that share would be 0.35, so the floor of 3 holds.
    EXPECT_EQ(Furniture::thickness(10), 3);
    EXPECT_DOUBLE_EQ(Furniture::thickness(200), 7);
    const auto sign = Furniture::sign(100);
    EXPECT_DOUBLE_EQ(sign.y, 110);
    EXPECT_DOUBLE_EQ(sign.z, 0.5 + 3.5 / 2);
    const auto screen = Furniture::screen(100);
    EXPECT_DOUBLE_EQ(screen.z, 1.6 * 3.5);
    EXPECT_DOUBLE_EQ(screen.w, 70);
    EXPECT_NEAR(Furniture::roll(1, std::numbers::pi / 110), 0.025, 1e-12);
}

} // namespace
} // namespace pelorix
