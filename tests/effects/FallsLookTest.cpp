/*
 * Checks the geometry of the waterfall scene and the motion that animates it. The shapes are flat
 * arrays of floats, so the tests step through them by corner or triangle and compare sizes,
 * positions and colours. The motion cases feed update with absolute times, from which it works out
 * the elapsed time itself. Drops that belong to the pet also need a head position from follow.
 */
#include "effects/Falls.h"
#include "effects/FallsLook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace pelorix;
using namespace pelorix::Brain;
namespace F = pelorix::Brain::FallsLook;

TEST(FallsLook, UnitShapes) {
    EXPECT_EQ(F::box().size(), 192u * 3);
    const auto stone = F::icosahedron();
    // 240 corners are 80 triangles: the 20 faces of an icosahedron, each split into four, with the
    // corners pushed out to a sphere of radius 0.5.
    ASSERT_EQ(stone.size(), 240u * 3);
    for (std::size_t i = 0; i < stone.size(); i += 3)
        EXPECT_NEAR(std::sqrt(stone[i] * stone[i] + stone[i + 1] * stone[i + 1] + stone[i + 2] * stone[i + 2]), 0.5, 1e-6);
}

TEST(FallsLook, LinearLight) {
    EXPECT_EQ(F::linear(0xFFFFFF), (std::array<double, 3>{1, 1, 1}));
    EXPECT_EQ(F::linear(0), (std::array<double, 3>{0, 0, 0}));
    // 10 / 255 is about 0.039, below the 0.04045 where sRGB's straight part ends, so the value is
    // just divided by 12.92 and no power is taken.
    EXPECT_DOUBLE_EQ(F::linear(0x0A0000)[0], 10.0 / 255 * 0.0773993808);
    EXPECT_NEAR(F::linear(0x808080)[1], 0.2158605, 1e-6);
}

TEST(FallsLook, RocksKeepFlatBottomsAndCloseUp) {
    F::Seeded random{5};
    const F::Mesh slab = F::rockGeometry(F::Shape::slab, F::rock, random, std::nullopt, F::moss);
    ASSERT_EQ(slab.count(), 192);
    int bottom = 0;
    const auto base = F::box();
    for (std::size_t i = 1; i < base.size(); i += 3) {
        // The float comparison is exact on purpose: bottom corners must not be displaced at all.
        // The counter proves that the loop met some.
        if (base[i] == -0.5f) {
            EXPECT_EQ(slab.positions[i], -0.5f);
            ++bottom;
        }
    }
    EXPECT_GT(bottom, 0);
    // Corners shared by several triangles move together: the mesh stays closed.
    for (std::size_t i = 0; i < base.size(); i += 3) {
        for (std::size_t j = i + 3; j < base.size(); j += 3) {
            if (base[i] == base[j] && base[i + 1] == base[j + 1] && base[i + 2] == base[j + 2]) {
                ASSERT_EQ(slab.positions[i], slab.positions[j]);
            }
        }
    }
    // Moss only on faces turned up.
    const auto mossy = F::linear(F::moss);
    for (std::size_t t = 0; t < slab.colours.size(); t += 9) {
        const bool up = slab.normals[t + 1] > 0.72f;
        // Nine values are one triangle, and t + 1 is its first corner's green or normal y. Green
        // over red stays the same when a colour is merely lightened or darkened, so it tells moss
        // from rock whatever the shading.
        const double ratio = slab.colours[t + 1] / slab.colours[t];
        EXPECT_EQ(std::fabs(ratio - mossy[1] / mossy[0]) < 1e-4, up);
    }
}

TEST(FallsLook, PartsScaleWithTheHeight) {
    const auto one = F::parts(100), two = F::parts(200);
    ASSERT_EQ(one.size(), 34u);
    EXPECT_EQ(one, F::parts(100));
    int ripples = 0, front = 0;
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].look, two[i].look) << i;
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(two[i].position[std::size_t(k)], 2 * one[i].position[std::size_t(k)]);
        // An optional index, tested for presence: the ripple with index 0 counts too.
        if (one[i].ripple) {
            ++ripples;
            EXPECT_EQ(one[i].scale[0], 1);
            EXPECT_EQ(two[i].scale[1], 1);
            EXPECT_DOUBLE_EQ(two[i].scale[2], 2 * one[i].scale[2]);
        } else {
            for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(two[i].scale[std::size_t(k)], 2 * one[i].scale[std::size_t(k)]);
        }
        front += one[i].front;
    }
    EXPECT_EQ(ripples, 3);
    EXPECT_EQ(front, 8);
    EXPECT_EQ(*one[23].ripple, 0);
    EXPECT_TRUE(std::holds_alternative<F::Ball>(one[13].look));
}

TEST(FallsLook, Ribbon) {
    const F::Ribbon r = F::stream(10);
    // 130 vertices form 65 rows of two, and the 64 quads between them take six indices each, which
    // makes 384.
    ASSERT_EQ(r.positions.size(), 390u);
    ASSERT_EQ(r.uv.size(), 260u);
    ASSERT_EQ(r.index.size(), 384u);
    EXPECT_EQ(r.index.back(), 128);
    EXPECT_EQ(*std::max_element(r.index.begin(), r.index.end()), 129);
    EXPECT_NEAR((r.positions[0] + r.positions[3]) / 2, 7.2, 1e-4);
    EXPECT_NEAR((r.positions[1] + r.positions[4]) / 2, 15, 1e-4);
    const auto foot = Brain::Falls::streamAt(1);
    // The last row starts at vertex 128, so its x values are at 384 and 387; their mean is the
    // centre line.
    EXPECT_NEAR((r.positions[384] + r.positions[387]) / 2, foot.x * 10, 1e-4);
    EXPECT_EQ(r.uv[1], -1);
    EXPECT_EQ(r.uv[3], 1);
}

namespace {
F::Motion motion(std::uint32_t seed = 3) { return F::Motion(Brain::seeded(seed)); }
} // namespace

TEST(FallsMotion, TheFirstUpdateMovesNothing) {
    auto m = motion();
    // The clock starts at 5, so a first time wrongly taken as elapsed time would already start
    // spray here.
    m.update(1, F::Motion::Water{1, 0}, 0, 0, 5, 100);
    EXPECT_EQ(m.live, 0);
    EXPECT_TRUE(m.sheet.visible);
    EXPECT_TRUE(m.rings[0].visible);
    EXPECT_EQ(m.sheet.fall, 0);
    // Water into the pool: foam, mist and drops start.
    for (int i = 1; i <= 30; ++i) m.update(1, F::Motion::Water{1, 0}, 0, 0, 5 + i / 30.0, 100);
    EXPECT_GT(m.live, 20);
    EXPECT_LE(m.live, F::sprayPool);
}

TEST(FallsMotion, WithoutWaterOnlyAWetPetDrips) {
    auto m = motion();
    m.update(1, std::nullopt, 1, 0, 0, 100);
    EXPECT_EQ(m.sheet, (F::Motion::Sheet{0, 0, 0, 1, 2, 1, false}));
    EXPECT_FALSE(m.rings[1].visible);
    for (int i = 1; i <= 60; ++i) m.update(1, std::nullopt, 1, 0, i / 30.0, 100);
    EXPECT_EQ(m.live, 0);
    m.follow({0.3, 0.6}, {0.3, 0.3});
    for (int i = 61; i <= 90; ++i) m.update(1, std::nullopt, 1, 0, i / 30.0, 100);
    // Nine drips a second, after the two owed while no head was known (at most 1 + 0.2 × 9 wait).
    EXPECT_GE(m.next, 10);
    // At most 2.8 waiting and 9 new drips make 11.8, so no more than 11 whole drops can have
    // started.
    EXPECT_LE(m.next, 11);
    EXPECT_GT(m.live, 0);
}

TEST(FallsMotion, LongPausesCountAsATenthOfASecond) {
    auto m = motion();
    m.update(1, std::nullopt, 0, 0, 0, 100);
    m.update(1, std::nullopt, 0, 0, 7, 100);
    // The 7 second gap adds 0.1 s, in which the sheet runs 0.22, or 2.2 a second.
    EXPECT_NEAR(m.sheet.run, 0.22, 1e-12);
}

TEST(FallsMotion, Spray) {
    // The last case must be limited to the pool before it becomes an integer, because converting a
    // double that large is undefined.
    const std::array<std::tuple<double, double, int>, 4> cases{
        {{0, 1, 0}, {0, 2, 1}, {1, 46, 46}, {1, 1e300, F::sprayPool}}};
    for (const auto& [wet, amount, drops] : cases) {
        auto m = motion();
        m.spray(amount); // no head yet: nothing
        EXPECT_EQ(m.next, 0);
        m.follow({0.3, 0.6}, {0.3, 0.3});
        // Being the first update, this passes on the wetness without letting time pass, so the
        // drops counted below come from spray alone.
        m.update(1, std::nullopt, wet, 0, 0, 100);
        m.spray(amount);
        int born = 0;
        for (float l : m.life) born += l < 1;
        EXPECT_EQ(born, drops) << amount;
    }
}
