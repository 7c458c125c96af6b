/*
 * Checks the triangle meshes that make up a carried parcel: how many corners they have, in which
 * order they are drawn and where they lie relative to the feet point. The meshes come back as a
 * list whose order matters, because the tests pick the box and the bow loops by index. Positions
 * scale with the height passed in.
 */
#include "effects/Parcel.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace pelorix;
using namespace pelorix::Brain;

namespace {
std::vector<std::size_t> corners(const std::vector<Parcel::Mesh>& meshes) {
    std::vector<std::size_t> out;
    for (const auto& m : meshes) out.push_back(m.corners.size());
    return out;
}
double lowest(const Parcel::Mesh& m) {
    double y = m.corners.front().y;
    for (const auto& c : m.corners) y = std::min(y, c.y);
    return y;
}
double meanX(const Parcel::Mesh& m) {
    double x = 0;
    for (const auto& c : m.corners) x += c.x;
    return x / double(m.corners.size());
}
} // namespace

TEST(Parcel, CornerCountsInDrawingOrder) {
    const auto gift = Parcel::meshes("gift", {100, 50}, 200, 1);
    // A box is 6 faces of 2 triangles, 36 corners; a bow loop is a ring of 6 by 16 quads, 6 × 16 ×
    // 6 = 576.
    EXPECT_EQ(corners(gift), (std::vector<std::size_t>{36, 576, 576, 36, 36}));
    EXPECT_EQ(gift[0].color, 0x4F8FD9u);
    EXPECT_EQ(gift[1].color, 0xE8C14Au);
    const auto letter = Parcel::meshes("letter", {100, 50}, 200, 1);
    EXPECT_EQ(corners(letter), (std::vector<std::size_t>{36, 36, 432}));
    EXPECT_EQ(letter[2].color, 0xC0392Bu);
    EXPECT_TRUE(Parcel::meshes("", {0, 0}, 200, 1).empty());
    // Kind names are case-sensitive, and an unknown one gives no meshes.
    EXPECT_TRUE(Parcel::meshes("Gift", {0, 0}, 200, 1).empty());
}

TEST(Parcel, SitsAheadOfTheFeetOnTheFeetLine) {
    const double h = 200;
    const auto right = Parcel::meshes("gift", {100, 50}, h, 1);
    const auto still = Parcel::meshes("gift", {100, 50}, h, 0);
    const auto left = Parcel::meshes("gift", {100, 50}, h, -1);
    // Direction 0 counts as facing right.
    EXPECT_EQ(right, still);
    EXPECT_NEAR(meanX(right[0]), 100 + 0.34 * h, 1e-9);
    EXPECT_NEAR(meanX(left[0]), 100 - 0.34 * h, 1e-9);
    EXPECT_NEAR(lowest(right[0]), 50, 1e-9);
    // Never mirrored: the left bow loop is left of the right one on both sides.
    EXPECT_LT(meanX(left[1]), meanX(left[2]));
    double top = -1e9;
    for (const auto& c : right[1].corners) top = std::max(top, c.y);
    // The gift is 0.24 × 200 = 48 high units across, so the loop's top lies near 50 + 1.13 × 48 =
    // 104.24, give or take 0.48.
    EXPECT_NEAR(top, 50 + (0.92 + 0.21) * 0.24 * h, 0.24 * h * 0.01);
    for (const auto& c : right[0].corners) EXPECT_GE(c.z, Parcel::front - 0.3 * 0.24 * h - 1e-9);
}

TEST(Parcel, BoxFacesWindOutward) {
    const auto b = Parcel::box(1, 2, 3);
    ASSERT_EQ(b.size(), 36u);
    // The first face is the +x face: every corner at x = a / 2.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b[std::size_t(i)].x, 0.5);
    EXPECT_EQ(Parcel::torus(1, 0.2, 6, 16).size(), 576u);
}
