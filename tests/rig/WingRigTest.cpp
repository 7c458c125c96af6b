#include "RigTestSupport.h"
#include "rig/WingRig.h"
#include "rig/Wings.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

using rigtest::figure;
using gltfwrite::Json;
using namespace WingRig;

TEST(WingRig, TwoWingedFigureFindsTwoChainsAndATuck) {
    const GLTFModel model = figure();
    const auto built = build(model);
    ASSERT_TRUE(built);
    ASSERT_EQ(built->chains.size(), 2u);
    EXPECT_EQ(built->chains[0].side, 1);
    EXPECT_EQ(built->chains[1].side, -1);
    EXPECT_EQ(built->chest, *model.node("mixamorigSpine2"));
    EXPECT_NEAR(built->found.height, 1.1, 1e-6);
    EXPECT_NEAR(built->found.lateral.x, 1, 1e-9);
    EXPECT_NEAR(built->found.fwd.z, 1, 1e-9);
    // Every wing vertex (and only such) moved to the chains; the left wing's to joints 19 to 21.
    const std::size_t J = model.skins()[0].joints.size();
    EXPECT_GT(built->moved, 100u);
    EXPECT_LE(built->moved, 2u * 60u); // the wing panels' vertices, less a few at the back's edge
    const auto& wing = built->found.wings[0];
    EXPECT_NEAR(wing.along.x, 1, 0.5);
    EXPECT_GT(wing.length, 0.4);
    EXPECT_EQ(wing.out, unit(wing.out));
    for (std::size_t v = 0; v < built->found.share.size(); ++v) {
        if (built->found.share[v] < 1) continue;
        for (std::size_t s = 0; s < 4; ++s) {
            if (built->weights[4 * v + s] > 0) {
                EXPECT_GE(built->joints[4 * v + s], J);
            }
        }
    }
    // The chain's first offset hangs from the chest: the wing's root lies behind and beside it.
    EXPECT_LT(built->chains[0].offsets[0].z, 0);
    EXPECT_GT(built->chains[0].offsets[0].x, 0);
    EXPECT_LT(built->chains[1].offsets[0].x, 0);
    // The chains mirror each other's lift axis.
    EXPECT_NEAR(built->chains[0].lift.z, -built->chains[1].lift.z, 1e-9);

    const auto tuck = fitTuck(model, *built, model.clip("idle"));
    ASSERT_TRUE(tuck);
    const auto table = Procedural::wingModes().at("tuck");
    EXPECT_EQ(tuck->fold, table.fold);
    EXPECT_EQ(tuck->curl, table.curl);
    EXPECT_GE(tuck->open, fitOpen.first);
    EXPECT_LE(tuck->raise, fitRaise.second + 1e-6);
}

TEST(WingRig, FoxAndPlainHumanoidFindNone) {
    EXPECT_FALSE(build(figure({.wings = false, .tail = true})));
    EXPECT_FALSE(build(figure({.wings = false})));
}

TEST(WingRig, TwoSkinnedMeshesOrTwoPrimitivesHaveNoWings) {
    auto w = gltfwrite::figures::figure();
    w.addNode({.name = "Second", .mesh = 0, .skin = 0});
    EXPECT_FALSE(build(rigtest::load(w.glb())));
    auto twice = gltfwrite::figures::figure();
    Json json = twice.document();
    json["meshes"][0]["primitives"].push_back(json["meshes"][0]["primitives"][0]);
    EXPECT_FALSE(build(rigtest::load(gltfwrite::pack(json.dump(), &twice.bin()))));
}

// Mended: a head at the hips (no height), or an inverse bind that cannot be inverted, would give
// weights that are no numbers: such models have no wings.
TEST(WingRig, DegenerateRigsHaveNoWings) {
    auto w = gltfwrite::figures::figure();
    Json json = w.document();
    json["nodes"][5]["translation"] = {0, 0, 0};
    json["nodes"][4]["translation"] = {0, 0, 0};
    json["nodes"][3]["translation"] = {0, 0, 0};
    json["nodes"][2]["translation"] = {0, 0, 0};
    json["nodes"][1]["translation"] = {0, 0, 0};
    // Bind places follow the inverse binds, so flatten those of the spine and head onto the hips too.
    gltfwrite::Bytes bin = w.bin();
    const auto accessor = json["skins"][0]["inverseBindMatrices"].get<std::size_t>();
    const auto view = json["accessors"][accessor]["bufferView"].get<std::size_t>();
    const auto offset = json["bufferViews"][view]["byteOffset"].get<std::size_t>();
    auto* matrices = reinterpret_cast<float*>(bin.data() + offset);
    for (std::size_t j = 1; j <= 5; ++j)
        matrices[16 * j + 13] = -1;
    EXPECT_FALSE(build(rigtest::load(gltfwrite::pack(json.dump(), &bin))));

    gltfwrite::Bytes singular = w.bin();
    auto* m = reinterpret_cast<float*>(singular.data() + offset);
    for (std::size_t k = 0; k < 16; ++k)
        m[16 * 7 + k] = 0;
    EXPECT_FALSE(build(rigtest::load(gltfwrite::pack(w.document().dump(), &singular))));
}

TEST(WingRig, FindNeedsEnoughCoreVertices) {
    // 1,000 vertices: the body's centre strip, then a few wing vertices well behind and to the side.
    const auto bones = [](std::string_view b) -> std::optional<Vec3d> {
        if (b == "Hips") return Vec3d{0, 0, 0};
        if (b == "Head") return Vec3d{0, 1, 0};
        if (b == "Spine") return Vec3d{0, 0.1, 0};
        if (b == "Spine1") return Vec3d{0, 0.2, 0};
        if (b.ends_with("ToeBase")) return Vec3d{0, -1, 0.1};
        if (b.ends_with("Foot")) return Vec3d{0, -1, 0};
        return std::nullopt;
    };
    for (const std::size_t core : {5u, 4u}) {
        std::vector<Vec3d> points;
        for (std::size_t i = 0; points.size() < 1000 - core; ++i)
            points.push_back({0, 0.3 + 0.0005 * double(i), -0.05});
        for (std::size_t i = 0; i < core; ++i)
            points.push_back({0.5 + 0.01 * double(i), 0.5 + 0.02 * double(i % 2), -0.5 - 0.03 * double(i)});
        const auto found = find(points.size(), [&](std::size_t i) { return points[i]; },
                                [](std::size_t) { return std::size_t(0); }, {}, bones);
        EXPECT_EQ(found.has_value(), core == 5) << core;
        if (found) {
            ASSERT_EQ(found->wings.size(), 1u);
            EXPECT_EQ(found->wings[0].side, 1);
        }
    }
    // Without a head above the hips there is no frame.
    const auto flat = [&](std::string_view b) -> std::optional<Vec3d> {
        if (b == "Head") return Vec3d{0, 0, 0};
        return bones(b);
    };
    EXPECT_FALSE(find(3, [](std::size_t) { return Vec3d{}; }, [](std::size_t) { return std::size_t(0); }, {}, flat));
}

TEST(WingRig, ChainAndMixedWeights) {
    Wing wing;
    wing.joints = {Vec3d{0, 0, 0}, Vec3d{0.45, 0, 0}, Vec3d{0.8, 0, 0}};
    wing.along = {1, 0, 0};
    wing.length = 1;
    EXPECT_EQ(chainWeights({0.2, 0, 0}, wing), (std::array<double, 3>{1, 0, 0}));
    EXPECT_EQ(chainWeights({0.6, 0, 0}, wing), (std::array<double, 3>{0, 1, 0}));
    EXPECT_EQ(chainWeights({0.99, 0, 0}, wing), (std::array<double, 3>{0, 0, 1}));

    const std::vector<std::pair<std::size_t, double>> own{{3, 0.5}, {7, 0.2}, {3, 0.1}, {9, 0.2}, {1, 0}};
    const auto all = mixWeights(own, {20, 21, 22}, {0.5, 0.5, 0}, 1);
    EXPECT_EQ(all, (std::vector<std::pair<std::size_t, double>>{{20, 0.5}, {21, 0.5}}));
    const auto none = mixWeights(own, {20, 21, 22}, {0.5, 0.5, 0}, 0);
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[0].first, 3u);
    EXPECT_NEAR(none[0].second, 0.6, 1e-12);
    EXPECT_EQ(none[1].first, 7u); // equal weights keep their order of appearance
    const auto mixedFive =
        mixWeights({{1, 0.3}, {2, 0.25}, {3, 0.2}, {4, 0.15}}, {20, 21, 22}, {0.1, 0, 0}, 0.5);
    ASSERT_EQ(mixedFive.size(), 4u);
    double sum = 0;
    for (const auto& e : mixedFive)
        sum += e.second;
    EXPECT_NEAR(sum, 1, 1e-12);
    EXPECT_EQ(mixedFive.back().first, 4u);
}

TEST(WingRig, SpreadUnitAndSkipped) {
    const auto s = spread({{0, 0, 0}, {1, 0.01, 0}, {2, 0, 0.01}, {3, 0.01, 0.01}, {1.5, 0.3, 0}});
    EXPECT_NEAR(std::fabs(s.along.x), 1, 0.02);
    EXPECT_NEAR(std::fabs(s.flat.z), 1, 0.05);
    EXPECT_EQ(unit({0, 0, 0}), (Vec3d{0, 0, 0}));
    EXPECT_NEAR(unit({0, 3, 4}).y, 0.6, 1e-15);
    EXPECT_TRUE(skipped("mixamorigLeftForeArm"));
    EXPECT_TRUE(skipped("mixamorigTail"));
    EXPECT_FALSE(skipped("mixamorigSpine2"));
    EXPECT_FALSE(skipped("mixamorigleftleg")); // case-sensitive
}

TEST(WingRig, TuckFitNeedsANeckAndCoreVertices) {
    const GLTFModel model = figure();
    auto built = *build(model);
    std::vector<Mat4f> local = model.local(nullptr, 0);
    const std::size_t hips = *model.node("mixamorigHips"), chest = *model.node("mixamorigSpine2"),
                      neck = *model.node("mixamorigNeck");
    // Standing, the wings lie behind the chest, not beyond the neck toward the hips along the body:
    // the body's axis is flat (hips straight under the chest), so no candidate qualifies.
    EXPECT_FALSE(fitTuck(model, built, local, hips, chest, neck));
    auto noCore = built;
    std::fill(noCore.found.share.begin(), noCore.found.share.end(), 0.4f);
    EXPECT_FALSE(fitTuck(model, noCore, model.clip("idle")));

    auto w = gltfwrite::figures::figure();
    Json json = w.document();
    json["nodes"][4]["name"] = "mixamorig:Collar";
    const GLTFModel neckless = rigtest::load(gltfwrite::pack(json.dump(), &w.bin()));
    const auto neckBuilt = build(neckless);
    ASSERT_TRUE(neckBuilt);
    EXPECT_FALSE(fitTuck(neckless, *neckBuilt, neckless.clip("idle")));
}

TEST(WingRig, TuckFitKeepsTheFirstOfCandidatesThatHoldTheWingsEquallyLow) {
    // The wing vertices bound back to the hips: every candidate pose holds them at the same height,
    // so the first candidate (the least open, then the least raise) is kept.
    const GLTFModel model = figure();
    auto built = *build(model);
    const auto& skin = model.skins()[0];
    const auto hips = std::uint16_t(
        std::find(skin.joints.begin(), skin.joints.end(), *model.node("mixamorigHips")) - skin.joints.begin());
    ASSERT_LT(hips, skin.joints.size());
    std::size_t core = 0;
    for (std::size_t v = 0; v < built.found.share.size(); ++v) {
        if (!(built.found.share[v] > 0.5f)) continue;
        ++core;
        for (std::size_t s = 0; s < 4; ++s) {
            built.joints[4 * v + s] = s == 0 ? hips : 0;
            built.weights[4 * v + s] = s == 0 ? 1.0f : 0.0f;
        }
    }
    ASSERT_GT(core, 0u);
    const auto tuck = fitTuck(model, built, model.clip("idle"));
    ASSERT_TRUE(tuck);
    EXPECT_EQ(tuck->open, fitOpen.first);
    EXPECT_EQ(tuck->raise, fitRaise.first);
}

TEST(Wings, EaseTowardTheModeAndBeat) {
    Wings w(0);
    EXPECT_EQ(w.update(0.1, false), (std::array<Procedural::WingAngles, 3>{}));
    EXPECT_FALSE(w.moving());
    w.set("nothing");
    EXPECT_EQ(w.mode, "rest");
    w.set("flap");
    w.update(0.1, false);
    EXPECT_NEAR(w.now.open, 1.2 * (1 - std::exp(-0.5)), 1e-12);
    EXPECT_TRUE(w.moving());
    w.update(0, true);
    EXPECT_EQ(w.now, Procedural::wingModes().at("flap"));
    for (int i = 0; i < 100; ++i)
        w.update(0.1, false);
    EXPECT_TRUE(w.moving()); // flap beats forever
    w.set("tuck");
    w.update(0, true);
    EXPECT_EQ(w.now, Procedural::wingModes().at("tuck"));
    w.tuck = Procedural::WingPose{0.1, -0.2, -0.9, 0.3, 0, 0};
    const auto a = w.update(0, true);
    EXPECT_NEAR(a[0].yaw, 0.1, 1e-15);
    EXPECT_NEAR(a[0].lift, -0.2, 1e-15);
    EXPECT_NEAR(a[1].yaw, -0.9, 1e-15);
    EXPECT_NEAR(a[1].lift, 0.3, 1e-15);
    EXPECT_FALSE(w.moving());
}

TEST(Wings, FlightDriveAndItsSettling) {
    Wings w(0);
    w.drive(Wings::Drive{1, 0.2, 0.5, 0.5});
    const auto a = w.update(0, true);
    EXPECT_NEAR(a[0].lift, 0.2 + -std::cos(std::numbers::pi * 0.1 / 0.6) * 0.5, 1e-12);
    EXPECT_NEAR(a[1].lift, Procedural::flyAngles(w.now, 1, 0.5, 0.5).lift, 1e-12);
    w.drive(std::nullopt);
    w.update(0.1, false);
    EXPECT_FALSE(std::isnan(w.flown)); // the beat has not settled yet
    w.update(0, true);
    EXPECT_TRUE(std::isnan(w.flown));
    const auto q = Wings::turn({0, 1, 0}, 0, {1, 0, 0}, 0);
    EXPECT_EQ(q, Quatd{});
}

} // namespace
} // namespace pelorix
