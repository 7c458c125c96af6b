#include "RigTestSupport.h"
#include "rig/Jaw.h"
#include "rig/WingRig.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

using Json = nlohmann::json;

Json jaw() {
    return Json::parse(R"({"bone": "mixamorig:Head", "lip": [0, -0.05, 0.1], "axis": [1, 0, 0], "open": 0.4,
                           "hinge": [0, 0, 0]})");
}

std::optional<Jaw> readJaw(const Json& value) {
    return Jaw::read(&value);
}

TEST(Jaw, ReadsAndRefuses) {
    ASSERT_TRUE(readJaw(jaw()));
    EXPECT_FALSE(Jaw::read(nullptr));
    Json both = jaw();
    both["upper"] = 5;
    EXPECT_FALSE(readJaw(both));
    Json onLip = jaw();
    onLip["hinge"] = onLip["lip"];
    EXPECT_FALSE(readJaw(onLip));
    for (const auto& [axis, kept] : std::vector<std::pair<double, bool>>{{1.005, true}, {1.02, false}}) {
        Json j = jaw();
        j["axis"] = {axis, 0, 0};
        EXPECT_EQ(readJaw(j).has_value(), kept);
        if (kept) {
            EXPECT_EQ(readJaw(j)->axis.x, axis); // never normalised
        }
    }
    for (const double open : {1.5707963267948966, 0.0, -0.1}) {
        Json j = jaw();
        j["open"] = open;
        EXPECT_FALSE(readJaw(j));
    }
    Json upper = jaw();
    upper.erase("hinge");
    upper["upper"] = Json::parse(R"({"bone": "Top", "axis": [0, 1, 0], "open": 0.2})");
    ASSERT_TRUE(readJaw(upper));
    EXPECT_EQ(readJaw(upper)->upper->bone, "Top");
}

TEST(Jaw, Turns) {
    const Jaw j = *readJaw(jaw());
    EXPECT_EQ(j.lowerTurn(2), j.lowerTurn(1));
    EXPECT_EQ(j.lowerTurn(-1), Quatd{});
    EXPECT_EQ(j.lowerTurn(std::nan("")), Quatd{});
    EXPECT_NEAR(j.lowerTurn(1).x, std::sin(0.2), 1e-12);
    EXPECT_FALSE(j.upperTurn(1));
}

TEST(Jaw, FrameAndShares) {
    const auto f = Jaw::frame({0, 0, 0}, {0, -1, 1}, {1, 0, 0});
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->length, std::sqrt(2), 1e-12);
    const auto lip = f->place({0, -1, 1});
    EXPECT_NEAR(lip.below, 0, 1e-12);
    EXPECT_NEAR(lip.ahead, std::sqrt(2), 1e-12);
    EXPECT_NEAR(Jaw::share({0, 0, 0}, {0, 0, 0}, {0, -1, 1}, {1, 0, 0}), 0.5, 1e-12);
    EXPECT_FALSE(Jaw::frame({0, 0, 0}, {2, 0, 0}, {1, 0, 0}));
}

TEST(Jaw, SixDecimals) {
    EXPECT_EQ(Jaw::toFixed6(0.0000125), "0.000013");
    EXPECT_EQ(Jaw::toFixed6(-0.0000125), "-0.000013");
    EXPECT_EQ(Jaw::toFixed6(0.0000005), "0.000001");
    EXPECT_EQ(Jaw::toFixed6(1.0 / 3), "0.333333");
    EXPECT_EQ(Jaw::toFixed6(-0.0), "0.000000");
    EXPECT_EQ(Jaw::toFixed6(2.5), "2.500000");
}

TEST(Jaw, SeamsJoinVerticesAtOnePlace) {
    // Two triangles that share no index but meet along an edge at the same places.
    const std::vector<float> positions{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0.0000001f};
    const auto e = Jaw::edges(positions, {0, 1, 2, 3, 4, 5, 9});
    EXPECT_EQ(e.size(), 6u + 2u); // the trailing index is ignored; 5 lies a little apart from every other
    EXPECT_NE(std::find(e.begin(), e.end(), std::pair<std::uint32_t, std::uint32_t>{1, 3}), e.end());
    EXPECT_NE(std::find(e.begin(), e.end(), std::pair<std::uint32_t, std::uint32_t>{2, 4}), e.end());
}

TEST(Jaw, FoldedSharesFollowTheSurface) {
    // A vertex inside the band that no walk reaches takes the plain share.
    const Vec3d hinge{0, 0, 0}, lip{0, 0, 1}, axis{1, 0, 0};
    const std::vector<Vec3d> alone{{0, 0.01, 1}};
    EXPECT_EQ(Jaw::foldShares(alone, {}, hinge, lip, axis)[0], Jaw::share(alone[0], hinge, lip, axis));
    // A strip: above the lip, inside the band, below; the middle point is nearer to the lower end.
    const std::vector<Vec3d> strip{{0, 1, 1}, {0, 0, 1}, {0, -0.2, 1}};
    const auto shares = Jaw::foldShares(strip, {{0, 1}, {1, 2}}, hinge, lip, axis);
    EXPECT_EQ(shares[0], Jaw::share(strip[0], hinge, lip, axis));
    EXPECT_EQ(shares[2], Jaw::share(strip[2], hinge, lip, axis));
    EXPECT_GT(shares[1], 0.5);
}

TEST(Jaw, MakeSplitsTheCarriersWeights) {
    const GLTFModel model = rigtest::figure({.wings = false});
    Jaw j = *readJaw(jaw());
    j.hinge = Vec3d{0, 0, 0};
    j.lip = Vec3d{0, 0, 0.2};
    const auto& p = model.meshes()[0].primitives[0];
    const std::size_t bones = model.skins()[0].joints.size();
    const auto made = j.make(model, *p.joints, *p.weights, bones);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->carrier, *model.node("mixamorig:Head"));
    EXPECT_EQ(made->index, bones);
    EXPECT_GT(made->moved, 0u);
    // Only vertices of the head moved: each now shares its weight between the head and the made joint.
    std::size_t split = 0;
    for (std::size_t v = 0; v < p.vertexCount(); ++v) {
        const bool moved = !std::equal(made->joints.begin() + long(4 * v), made->joints.begin() + long(4 * v + 4),
                                       p.joints->begin() + long(4 * v));
        if (!moved) continue;
        EXPECT_EQ((*p.joints)[4 * v], 5);
        EXPECT_NEAR(made->weights[4 * v] + made->weights[4 * v + 1], 1, 1e-6);
        EXPECT_TRUE(made->joints[4 * v] == bones || made->joints[4 * v + 1] == bones);
        ++split;
    }
    EXPECT_GT(split, 0u);

    // Mended: lists short of four per vertex, or a joint outside the skin, give no made jaw.
    auto shortJoints = *p.joints;
    shortJoints.pop_back();
    EXPECT_FALSE(j.make(model, shortJoints, *p.weights, bones));
    auto outside = *p.joints;
    outside[0] = std::uint16_t(bones);
    EXPECT_FALSE(j.make(model, outside, *p.weights, bones));
    EXPECT_FALSE(j.make(model, *p.joints, *p.weights, 70000));
    Jaw given = j;
    given.hinge.reset();
    EXPECT_FALSE(given.make(model, *p.joints, *p.weights, bones));
    given = j;
    given.bone = "Nobody";
    EXPECT_FALSE(given.make(model, *p.joints, *p.weights, bones));
}

TEST(Jaw, AWingedModelGetsItsJawAfterTheWingJoints) {
    const GLTFModel model = rigtest::figure();
    const auto wings = WingRig::build(model);
    ASSERT_TRUE(wings);
    Jaw j = *readJaw(jaw());
    j.hinge = Vec3d{0, 0, 0};
    j.lip = Vec3d{0, 0, 0.2};
    const std::size_t skinJoints = model.skins()[0].joints.size();
    const std::size_t bones = skinJoints + 3 * wings->chains.size();
    ASSERT_TRUE(std::any_of(wings->joints.begin(), wings->joints.end(),
                            [&](std::uint16_t joint) { return joint >= skinJoints; }));

    const auto made = j.make(model, wings->joints, wings->weights, bones);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->index, bones);
    EXPECT_GT(made->moved, 0u);
    // The wings' weights stay on the wing joints.
    for (std::size_t i = 0; i < made->joints.size(); ++i) {
        if (wings->joints[i] >= skinJoints && wings->weights[i] > 0) {
            EXPECT_EQ(made->joints[i], wings->joints[i]) << i;
        }
    }

    // The bone count is what the lists are checked against: one short of the wing joints, or fewer
    // than the skin's own joints, gives no jaw.
    struct Case {
        std::size_t bones;
        bool made;
    };
    for (const Case& c : {Case{bones, true}, Case{bones + 1, true}, Case{bones - 1, false},
                          Case{skinJoints - 1, false}})
        EXPECT_EQ(j.make(model, wings->joints, wings->weights, c.bones).has_value(), c.made) << c.bones;
    const auto& p = model.meshes()[0].primitives[0];
    EXPECT_FALSE(j.make(model, *p.joints, *p.weights, skinJoints - 1));
}

TEST(Jaw, ReweightingKeepsTheFourHeaviest) {
    // One vertex on a one-triangle mesh weighted over the head and three others; share 1 moves the
    // head's part onto the made joint.
    const GLTFModel model = rigtest::figure({.wings = false, .idle = false});
    Jaw j = *readJaw(jaw());
    j.hinge = Vec3d{0, 0, 0};
    j.lip = Vec3d{0, 0, 1};
    const auto& p = model.meshes()[0].primitives[0];
    std::vector<std::uint16_t> joints = *p.joints;
    std::vector<float> weights = *p.weights;
    // The first vertex sits at the hips in bind space: far below the head's lip plane, share 1 ahead.
    joints[0] = 5, joints[1] = 1, joints[2] = 2, joints[3] = 3;
    weights[0] = 0.4f, weights[1] = 0.3f, weights[2] = 0.2f, weights[3] = 0.1f;
    const auto made = j.make(model, joints, weights, 19);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->joints[0], 19);
    EXPECT_NEAR(made->weights[0], 0.4, 1e-6);
    EXPECT_EQ(made->joints[3], 3);
}

TEST(Jaw, AnInBetweenShareOverFourJointsKeepsTheFourHeaviestOfFive) {
    // One vertex over the head (0.6) and three others (0.25, 0.1, 0.05). Half of the head's part moves
    // to the made joint: five joints, of which the lightest is dropped and the rest weigh 1 together.
    const GLTFModel model = rigtest::figure({.wings = false, .idle = false});
    const auto& skin = model.skins()[0];
    const auto head = std::size_t(std::find(skin.joints.begin(), skin.joints.end(), *model.node("mixamorig:Head")) -
                                  skin.joints.begin());
    ASSERT_LT(head, skin.joints.size());
    std::vector<std::uint16_t> others;
    for (std::uint16_t j = 0; others.size() < 3; ++j)
        if (j != head) others.push_back(j);
    const std::size_t bones = skin.joints.size();

    const auto& p = model.meshes()[0].primitives[0];
    std::vector<std::uint16_t> joints = *p.joints;
    std::vector<float> weights = *p.weights;
    joints[0] = std::uint16_t(head), joints[1] = others[0], joints[2] = others[1], joints[3] = others[2];
    weights[0] = 0.6f, weights[1] = 0.25f, weights[2] = 0.1f, weights[3] = 0.05f;

    // The hinge 1 above the vertex (in the head's bind space) and 0.125 ahead of it, the lip 1 further
    // ahead: the vertex lies half way along the fade behind the hinge, far below the lip plane.
    const Vec3d at = WingRig::toDouble(skin.inverseBind[head])
                         .transformPoint(Vec3d{p.positions[0], p.positions[1], p.positions[2]});
    Jaw j = *readJaw(jaw());
    j.hinge = at + Vec3d{0, 1, 0.125};
    j.lip = *j.hinge + Vec3d{0, 0, 1};
    ASSERT_EQ(Jaw::share(at, *j.hinge, j.lip, j.axis), 0.5);

    const auto made = j.make(model, joints, weights, bones);
    ASSERT_TRUE(made);
    std::map<std::size_t, double> kept;
    double total = 0;
    for (std::size_t s = 0; s < 4; ++s) {
        kept[made->joints[s]] = made->weights[s];
        total += made->weights[s];
    }
    const std::map<std::size_t, double> expected{{head, 0.3 / 0.95}, {bones, 0.3 / 0.95},
                                                 {others[0], 0.25 / 0.95}, {others[1], 0.1 / 0.95}};
    ASSERT_EQ(kept.size(), expected.size());
    for (const auto& [joint, weight] : expected) {
        ASSERT_TRUE(kept.count(joint)) << joint;
        EXPECT_NEAR(kept[joint], weight, 1e-6) << joint;
    }
    EXPECT_NEAR(total, 1, 1e-6);
    // Heaviest first, the head's half before the made joint's equal half.
    EXPECT_EQ(made->joints[0], head);
    EXPECT_EQ(made->joints[1], bones);
    EXPECT_EQ(made->joints[2], others[0]);
    EXPECT_EQ(made->joints[3], others[1]);
}

} // namespace
} // namespace pelorix
