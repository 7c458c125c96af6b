#include "props/AlarmParts.h"
#include "props/BugLook.h"
#include "props/HuntLook.h"
#include "props/RockLook.h"
#include "props/StandIn.h"
#include "props/WearLook.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace pelorix {
namespace {

TEST(RockLook, PartsByGroupAndTheirPlaces) {
    const auto parts = RockLook::parts(140);
    // The groups below add up to this: 9 + 75 + 3 + 1 = 88. Parts are also looked up by index
    // further down, so their order counts as well as their number.
    ASSERT_EQ(parts.size(), 88u);
    std::map<RockLook::Group, int> count;
    for (const auto& p : parts)
        ++count[p.group];
    EXPECT_EQ(count[RockLook::Group::boulder], 9);
    EXPECT_EQ(count[RockLook::Group::plant], 75);
    EXPECT_EQ(count[RockLook::Group::mound], 3);
    EXPECT_EQ(count[RockLook::Group::none], 1);
    // The crack keeps its depth at the flat parts' thickness.
    EXPECT_NEAR(parts[4].matrix.columns[2].z, 4.9, 1e-12);
    // 0.035 of 60 would be 2.1, but the depth does not go below 3; at 140 it is 4.9.
    EXPECT_NEAR(RockLook::parts(60)[4].matrix.columns[2].z, 3, 1e-12);

    // At height 1 places read directly as shares of the height. The looser tolerance fits expected
    // values written to four decimals.
    const auto first = RockLook::parts(1);
    EXPECT_NEAR(first[9].matrix.columns[3].x, 0.1057, 1e-4);
    EXPECT_NEAR(first[9].matrix.columns[3].y, 0.0756, 1e-4);
    EXPECT_NEAR(first[10].matrix.columns[3].x, 0.1050, 1e-4);
    EXPECT_NEAR(first[10].matrix.columns[3].y, 0.0053, 1e-4);
    // A turned part's up axis leans to +x for a negative angle.
    EXPECT_GT(first[9].matrix.columns[1].x, 0);
    EXPECT_NEAR(first[87].matrix.columns[3].x, -0.17, 1e-12);
    EXPECT_NEAR(first[87].matrix.columns[3].z, 0.56, 1e-12);

    EXPECT_NEAR(RockLook::groupPlace(RockLook::Group::mound, 100).x, -13, 1e-12);
    EXPECT_NEAR(RockLook::groupPlace(RockLook::Group::boulder, 100).z, 90, 1e-12);
}

TEST(RockLook, MoundGrowthAndSinking) {
    EXPECT_DOUBLE_EQ(RockLook::grown("cover", 0.5), 0.5);
    // The phase decides what the number means: 0.9 of "rise" still shows no mound, while 0 of
    // "back" already shows a full one.
    EXPECT_DOUBLE_EQ(RockLook::grown("rise", 0.9), 0);
    EXPECT_DOUBLE_EQ(RockLook::grown("back", 0), 1);
    // The mound starts flat at 0.4 of its breadth and grows to full size in all three directions.
    EXPECT_EQ(RockLook::mound(0), (Vec3d{0.4, 0, 0.4}));
    EXPECT_EQ(RockLook::mound(1), (Vec3d{1, 1, 1}));
    EXPECT_DOUBLE_EQ(RockLook::sunk(1, 140), 0);
    // Fully sunk is 0.18 of the height: 0.18 * 140 = 25.2.
    EXPECT_NEAR(RockLook::sunk(0, 140), 25.2, 1e-12);
}

TEST(HuntLook, PatchIsFixedAndStaysInItsBounds) {
    // Two calls with the same arguments must agree exactly, or the grass would change whenever it
    // is rebuilt.
    const auto a = HuntLook::patch(200, -50, 50, 1), b = HuntLook::patch(200, -50, 50, 1);
    ASSERT_EQ(a.size(), 140u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].matrix, b[i].matrix);
        const Mat4d& m = a[i].matrix;
        EXPECT_GE(-m.columns[3].z, 0.55 * 200 - 1e-9);
        EXPECT_LE(-m.columns[3].z, 1.1 * 200 + 1e-9);
        EXPECT_LE(length(m.columns[1].xyz()), 0.1 * 200 + 1e-9);
        // The widest blade is 0.014 * 1.3 = 0.0182 of the height, here 3.64.
        EXPECT_LE(length(m.columns[0].xyz()), 0.0182 * 200 + 1e-9);
        // This is the blade's angle from upright. Rounding can push the ratio just above 1, where
        // acos would give NaN, hence the min.
        EXPECT_LE(std::acos(std::min(1.0, m.columns[1].y / length(m.columns[1].xyz()))), 0.35 + 1e-9);
        EXPECT_GE(m.columns[3].x, -50);
        EXPECT_LE(m.columns[3].x, 50);
    }
    // The first blade comes from the draws after state 7.
    const std::uint32_t s1 = 1664525u * 7u + 1013904223u, s2 = 1664525u * s1 + 1013904223u;
    const double r1 = s1 / 4294967296.0, r2 = s2 / 4294967296.0;
    // The first two draws are averaged and spread over the range of 100 that starts at -50.
    EXPECT_NEAR(a[0].matrix.columns[3].x, -50 + (r1 + r2) / 2 * 100, 1e-9);

    const auto mirrored = HuntLook::patch(200, -50, 50, -1);
    // A range of no width puts each blade at x = 10, and half the height halves the depth. The
    // draws themselves must not depend on either argument.
    const auto narrow = HuntLook::patch(100, 10, 10, 1);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_DOUBLE_EQ(mirrored[i].matrix.columns[3].x, -a[i].matrix.columns[3].x);
        EXPECT_DOUBLE_EQ(narrow[i].matrix.columns[3].x, 10);
        EXPECT_NEAR(narrow[i].matrix.columns[3].z, a[i].matrix.columns[3].z / 2, 1e-9);
    }
}

TEST(HuntLook, GrowthAndPhases) {
    EXPECT_DOUBLE_EQ(HuntLook::growth(0).scaleY, 0.15);
    EXPECT_DOUBLE_EQ(HuntLook::growth(0).opacity, 0);
    EXPECT_DOUBLE_EQ(HuntLook::growth(1).scaleY, 1);
    // Opacity is full by two thirds of the growth, while the height scale starts at 0.15 and
    // reaches 1 at the end.
    EXPECT_DOUBLE_EQ(HuntLook::growth(2.0 / 3).opacity, 1);
    EXPECT_TRUE(HuntLook::begin("eat").empty());
    const auto burn = HuntLook::begin("burn");
    ASSERT_EQ(burn.size(), 3u);
    // The second of the three phases is the one that holds.
    EXPECT_EQ(burn[1], (std::pair<std::string, std::string>{"hold", "on"}));
}

TEST(BugLook, BodyAndWingTexels) {
    const auto up = BugLook::picture(true), down = BugLook::picture(false);
    // 32 by 32 texels of four bytes each make 4096.
    ASSERT_EQ(up.size(), 4096u);
    const auto texel = [](const std::vector<std::uint8_t>& p, int x, int y) {
        // Rows are stored from the top and y counts from the bottom, so texel (0, 0) starts at
        // byte 31 * 32 * 4 = 3968.
        const std::uint8_t* t = p.data() + (std::size_t(31 - y) * 32 + std::size_t(x)) * 4;
        return std::array<int, 4>{t[0], t[1], t[2], t[3]};
    };
    EXPECT_EQ(texel(up, 0, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(texel(up, 15, 19), (std::array<int, 4>{10, 10, 11, 114}));
    EXPECT_EQ(texel(down, 15, 19), (std::array<int, 4>{10, 10, 11, 114}));
    EXPECT_EQ(texel(up, 12, 7), (std::array<int, 4>{49, 52, 54, 63}));
    // The frames differ only in the wings: the body's texels match.
    for (int y = 16; y < 22; ++y)
        for (int x = 20; x < 26; ++x)
            EXPECT_EQ(texel(up, x, y), texel(down, x, y));
    EXPECT_NE(up, down);
}

TEST(PicnicLook, GinghamAndWeave) {
    const auto rgb = [](std::uint32_t c) {
        return std::array<double, 3>{((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0};
    };
    const std::uint32_t a = 0xD9534F, b = 0xFBF3E4;
    EXPECT_EQ(PicnicLook::colour(0, 0.01, 0.01, a, b, {14, 2}), rgb(b));
    // With 14 columns and 2 rows this is the middle of the second column and second row, where
    // both stripes cross and give the full first colour. One stripe alone gives the even mix
    // tested next.
    EXPECT_EQ(PicnicLook::colour(0, 1.5 / 14, 0.75, a, b, {14, 2}), rgb(a));
    const auto half = PicnicLook::colour(0, 1.5 / 14, 0.25, a, b, {14, 2});
    EXPECT_NEAR(half[0], (rgb(a)[0] + rgb(b)[0]) / 2, 1e-12);
    // With four rows 0.88 lies at 3.52 and 0.87 at 3.48, so the two sit on either side of the
    // middle of a row. Past the middle the second colour shows.
    EXPECT_EQ(PicnicLook::colour(1, 0.5, 0.88, a, b, {6, 4}), rgb(b));
    // 0.01 falls in column 0 of six and 0.2 in column 1. The even column is tinted 35 percent
    // towards the second colour, the odd one is not.
    const auto even = PicnicLook::colour(1, 0.01, 0.87, a, b, {6, 4});
    const auto odd = PicnicLook::colour(1, 0.2, 0.87, a, b, {6, 4});
    EXPECT_EQ(odd, rgb(a));
    EXPECT_NEAR(even[0], rgb(a)[0] + 0.35 * (rgb(b)[0] - rgb(a)[0]), 1e-12);
}

TEST(AlarmParts, PlaceGrowsWithTheShare) {
    // No place comes back for a share of 0 or less, a height of 0 or a NaN, so callers must test
    // the result before reading it.
    EXPECT_FALSE(AlarmParts::place({}, 0, 140));
    EXPECT_FALSE(AlarmParts::place({}, -1, 140));
    EXPECT_FALSE(AlarmParts::place({}, 0.5, 0));
    EXPECT_FALSE(AlarmParts::place({}, std::nan(""), 140));
    const auto half = AlarmParts::place({10, 20, 30}, 0.5, 140);
    ASSERT_TRUE(half);
    // Width is 0.22 * 140 * 0.5 = 15.4. The place then moves down by a tenth of that width and
    // forward by a fifth.
    EXPECT_NEAR(half->width, 15.4, 1e-12);
    EXPECT_NEAR(half->at.y, 20 - 1.54, 1e-12);
    EXPECT_NEAR(half->at.z, 30 + 3.08, 1e-12);
    // A share of 3 is held at 1.
    EXPECT_NEAR(AlarmParts::place({}, 3, 140)->width, 0.22 * 140, 1e-12);
    EXPECT_EQ(AlarmParts::parts().size(), 16u);
}

TEST(AlarmParts, PartsReadFromJson) {
    for (const auto& part : AlarmParts::parts())
        EXPECT_EQ(AlarmParts::Part::fromJson(part.toJson()), part);
    auto json = AlarmParts::parts().front().toJson();
    // A missing key or an unknown shape makes the whole part unreadable; no default is filled in.
    json.erase("colour");
    EXPECT_FALSE(AlarmParts::Part::fromJson(json));
    json = AlarmParts::parts().front().toJson();
    json["shape"] = "cone";
    EXPECT_FALSE(AlarmParts::Part::fromJson(json));
    EXPECT_EQ(AlarmParts::rgb("d64541"), 0xD64541u);
    // Text that is no hex number reads as black rather than failing.
    EXPECT_EQ(AlarmParts::rgb("zz"), 0u);
}

TEST(StandIn, PoseFromNumbers) {
    StandIn figure;
    const auto rest = figure.step(StandIn::Doing{}, 0, 0);
    EXPECT_DOUBLE_EQ(rest.turn, -0.6);
    EXPECT_DOUBLE_EQ(rest.lift, 0);
    EXPECT_DOUBLE_EQ(rest.up, 1);
    EXPECT_DOUBLE_EQ(rest.across, 1);

    EXPECT_EQ(StandIn::Doing(std::map<std::string, double>{}), StandIn::Doing{});
    EXPECT_TRUE(StandIn::Doing({{"walking", 0.5}}).walking);
    EXPECT_FALSE(StandIn::Doing({{"walking", -1}}).walking);

    StandIn turning;
    turning.step(StandIn::Doing({{"facing", 1}}), 0, 0.125);
    // The turn goes from -0.6 towards 0.6, and the gap of 1.2 shrinks by a factor e in 0.125,
    // which leaves it at about 0.159. The next step, with no time passed, must not move it.
    EXPECT_NEAR(turning.turned, 0.6 - 1.2 * std::exp(-1), 1e-12);
    turning.step(StandIn::Doing({{"facing", 1}}), 0, 0);
    EXPECT_NEAR(turning.turned, 0.6 - 1.2 * std::exp(-1), 1e-12);

    StandIn hopping;
    const StandIn::Doing hop({{"hopAt", 1}, {"hop", 1}});
    // A hop begun at 1 is 0.08 high at 1.3 and back on the ground by 1.6.
    EXPECT_NEAR(hopping.step(hop, 1.3, 0).lift, 0.08, 1e-12);
    EXPECT_DOUBLE_EQ(hopping.step(hop, 1.6, 0).lift, 0);

    StandIn sitting;
    const auto sat = sitting.step(StandIn::Doing({{"sitting", 1}}), 0.8, 0);
    EXPECT_NEAR(sat.up, 0.86 * 1.012, 1e-12);
    // Squashing widens the figure so that up * across * across stays 1; here about 0.870 high and
    // 1.072 across.
    EXPECT_NEAR(sat.across, 1 / std::sqrt(sat.up), 1e-12);
}

TEST(WearLook, PopAndShine) {
    EXPECT_DOUBLE_EQ(WearLook::popScale(0), 0.001);
    EXPECT_DOUBLE_EQ(WearLook::popScale(1), 1);
    // The pop overshoots before it settles: at 0.6 it stands near 1.147.
    EXPECT_GT(WearLook::popScale(0.6), 1);
    EXPECT_DOUBLE_EQ(WearLook::shine("glass").opacity, 0.2);
    EXPECT_TRUE(WearLook::shine("glow").glow);
    EXPECT_EQ(WearLook::shine("Metal"), WearLook::shine(""));
}

} // namespace
} // namespace pelorix
