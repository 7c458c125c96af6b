/*
 * Checks reading an eyelid description from JSON, the disc mesh a lid is drawn with, and the lid's
 * placement and easing. The tests start from one valid description, which the refusal cases alter
 * a key at a time. Closing runs from 0 (open) to 1 (shut), and the placement and easing checks
 * share that scale.
 */
#include "rig/Eyelids.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace pelorix {
namespace {

using Json = nlohmann::json;

Json eyes() {
    return Json::parse(R"({"bone": "Head", "at": [[0.1, 1, 0.2], [-0.1, 1, 0.2]],
        "out": [[0, 0, 1], [0, 0, 1]], "size": [0.05, 0.03], "lid": "#aabbcc", "lash": "#112233"})");
}

std::optional<Eyelids> read(const Json& value) {
    return Eyelids::read(&value);
}

TEST(Eyelids, ReadsAndRefuses) {
    const auto e = read(eyes());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->lid, 0xaabbccu);
    EXPECT_EQ(e->up, (Vec3d{0, 1, 0}));
    EXPECT_FALSE(Eyelids::read(nullptr));

    struct Case {
        const char* key;
        Json value;
        bool kept;
    };
    // Directions must be close to unit length: 1.005 passes, 1.02 and 2 do not. An `up` that is
    // not an array is tolerated, as is one parallel to `out`.
    const std::vector<Case> cases{
        {"at", Json::parse("[[0,0,0],[0,0,0],[0,0,0]]"), false},
        {"out", Json::parse("[[0,0,1.02],[0,0,1]]"), false},
        {"out", Json::parse("[[0,0,1.005],[0,0,1]]"), true},
        {"size", Json::parse("[0, 1]"), false},
        {"lid", "aabbcc1", false},
        {"lid", "#aabbc", false},
        {"lid", "#aabbcg", false},
        {"lid", "#FFFFFF", true},
        {"up", "up", true},
        {"up", Json::parse("[0, 2, 0]"), false},
        {"up", Json::parse("[0, 0, 1]"), true},
        {"bone", "", false},
    };
    for (const auto& c : cases) {
        // A fresh copy per case, so the one changed key alone decides the result.
        Json value = eyes();
        value[c.key] = c.value;
        EXPECT_EQ(read(value).has_value(), c.kept) << c.key << " " << c.value.dump();
    }
    Json white = eyes();
    white["lid"] = "#ffffff";
    white["lash"] = "#FFFFFF";
    EXPECT_EQ(read(white)->lid, read(white)->lash);
}

TEST(Eyelids, DiscMesh) {
    const auto m = Eyelids::disc();
    EXPECT_EQ(m.positions.size(), 30u);
    EXPECT_EQ(m.normals.size(), 30u);
    EXPECT_EQ(m.uvs.size(), 30u);
    ASSERT_EQ(m.indices.size(), 84u);
    // A fan around vertex 0: 28 triangles over rim vertices 1 to 29, so 84 indices. The last
    // triangle ends on 29 instead of wrapping to 1.
    EXPECT_EQ((std::vector<std::uint32_t>(m.indices.begin(), m.indices.begin() + 3)),
              (std::vector<std::uint32_t>{1, 2, 0}));
    EXPECT_EQ((std::vector<std::uint32_t>(m.indices.end() - 3, m.indices.end())),
              (std::vector<std::uint32_t>{28, 29, 0}));
    EXPECT_NEAR(m.positions[0].z, 0.42, 1e-7);
    EXPECT_NEAR(m.positions[5].z, 0.1, 1e-6);
    EXPECT_GT(m.normals[0].z, 0.99);
}

TEST(Eyelids, HoldersLidsAndEasing) {
    const auto e = read(eyes());
    const auto h = e->holders();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].rotation, Quatd{});
    EXPECT_NEAR(h[0].scale.x, 0.08, 1e-12);
    EXPECT_EQ(h[1].position, (Vec3d{-0.1, 1, 0.2}));
    // Sizes grow by 1.6, so the width 0.05 gives the 0.08 above and the height 0.03 gives 0.048.
    const double h16 = 1.6 * 0.03;
    EXPECT_EQ(e->lidAt(0), (Eyelids::Lid{false, 0, h16}));
    EXPECT_FALSE(e->lidAt(0.005).visible);
    EXPECT_EQ(e->lidAt(1), (Eyelids::Lid{true, h16, 0}));
    EXPECT_EQ(e->lidAt(3), e->lidAt(1));
    double c = 0;
    // A step of 0.1 covers a third of the range, so three reach exactly 1 and further steps stay
    // there.
    c = Eyelids::step(c, 1, 0.1, false);
    EXPECT_NEAR(c, 1.0 / 3, 1e-12);
    c = Eyelids::step(Eyelids::step(c, 1, 0.1, false), 1, 0.1, false);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(Eyelids::step(c, 1, 0.1, false), 1);
    EXPECT_EQ(Eyelids::step(1, 0, 5, false), 0);
    // With the flag set the target is taken at once, even when no time passes.
    EXPECT_EQ(Eyelids::step(0.2, 0.7, 0, true), 0.7);
}

} // namespace
} // namespace pelorix
