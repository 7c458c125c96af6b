/*
 * Checks how a tree of nodes becomes the flat list that is drawn. DrawList::collect walks the
 * visible nodes under a root and gives back sorted items with their bone matrices, the lamps, the
 * eye, and the view and projection of the camera. Each test builds a small Scene, adds triangles
 * with shape, and collects for a given aspect. A second form of collect fills a list the caller
 * keeps, and it must give the same result as a fresh one while reusing its storage.
 */
#include "draw/DrawList.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace pelorix;
using draw::DrawList;
using draw::Node;

namespace {

// One source shared by all shapes. It has three vertices, which fixes how many joints and weights
// a fitting skin must supply.
std::shared_ptr<const draw::GeometrySource> triangle() {
    static const auto source = std::make_shared<const draw::GeometrySource>(
        std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}, std::vector<float>{}, std::vector<float>{},
        std::vector<std::uint32_t>{0, 1, 2});
    return source;
}

// Each shape gets its own geometry and material, so making one translucent leaves the others
// alone. The parent owns the node; the returned pointer is valid only as long as the node stays in
// the tree.
Node* shape(Node& parent, const std::string& name, float z, bool translucent = false, int order = 0) {
    auto n = std::make_unique<Node>(name);
    n->geometry = std::make_shared<draw::Geometry>();
    n->geometry->source = triangle();
    n->geometry->material = std::make_shared<draw::Material>();
    // Translucency is not a flag of its own here: a material that does not write depth is sorted
    // as translucent.
    if (translucent) n->geometry->material->writesDepth = false;
    n->setPosition({0, 0, z});
    n->renderingOrder = order;
    return parent.addChild(std::move(n));
}

struct Scene {
    Node root;
    Node* camera = nullptr;
    Scene() {
        auto c = std::make_unique<Node>("camera");
        c->camera = draw::Camera{};
        // The camera stands at z = 50 and looks along minus z, so a larger z is nearer to it.
        c->setPosition({0, 0, 50});
        camera = root.addChild(std::move(c));
    }
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        // The loop binds to the items of a returned temporary, which keeps the whole list alive
        // until the loop ends.
        for (const auto& item : DrawList::collect(root, *camera, 1).items)
            names.push_back(item.node->name);
        return names;
    }
};

TEST(DrawListTest, OrderIsRenderingOrderThenOpaqueInTreeOrderThenTranslucentFarthestFirst) {
    Scene s;
    shape(s.root, "glass near", 5, true);
    shape(s.root, "late", 0, false, 10);
    shape(s.root, "wall", 0);
    shape(s.root, "glass far", -5, true);
    Node* group = shape(s.root, "floor", -1);
    shape(*group, "rug", 0);
    shape(s.root, "early glass", 0, true, -3);
    // Rendering orders -3 and 10 put "early glass" first and "late" last, whatever their
    // materials. In between, the opaque shapes keep tree order with "rug" right after its parent,
    // then the glass at z = -5, 55 from the camera, comes before the one at 5, which is 45 away.
    EXPECT_EQ(s.order(), (std::vector<std::string>{"early glass", "wall", "floor", "rug", "glass far", "glass near",
                                                   "late"}));
}

TEST(DrawListTest, AHiddenNodeHidesItsSubtreeAndItsLights) {
    Scene s;
    Node* hidden = shape(s.root, "hidden", 0);
    hidden->hidden = true;
    // Neither this child nor the lamp is hidden itself, so only the parent's flag can keep them
    // out.
    shape(*hidden, "under", 0);
    auto lamp = std::make_unique<Node>();
    lamp->light = draw::Light{};
    hidden->addChild(std::move(lamp));
    shape(s.root, "shown", 0);
    const DrawList list = DrawList::collect(s.root, *s.camera, 1);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].node->name, "shown");
    EXPECT_TRUE(list.lamps.empty());
}

TEST(DrawListTest, LightsShineAlongTheirNodesMinusZInWorldSpace) {
    Scene s;
    auto key = std::make_unique<Node>();
    key->light = draw::Light{draw::Light::Kind::directional, {1, 0.5f, 0}, 2000};
    key->setOrientation(Quatf::axisAngle({1, 0, 0}, -float(M_PI) / 2)); // now shines down
    s.root.addChild(std::move(key));
    auto fill = std::make_unique<Node>();
    fill->light = draw::Light{draw::Light::Kind::ambient, {1, 1, 1}, -500};
    s.root.addChild(std::move(fill));
    const DrawList list = DrawList::collect(s.root, *s.camera, 1);
    ASSERT_EQ(list.lamps.size(), 2u);
    EXPECT_NEAR(list.lamps[0].toward.y, -1, 1e-6);
    // Radiance is the colour times the intensity over 1000: 2000 turns (1, 0.5, 0) into (2, 1, 0).
    // The ambient light's -500 stays negative and so takes light away.
    EXPECT_EQ(list.lamps[0].radiance, (Vec3f{2, 1, 0}));
    EXPECT_EQ(list.lamps[1].kind, draw::Light::Kind::ambient);
    EXPECT_EQ(list.lamps[1].radiance, (Vec3f{-0.5f, -0.5f, -0.5f}));
    // For this orthographic camera the eye is the unit direction towards it, not its position at z
    // = 50.
    EXPECT_EQ(list.eye, (Vec3f{0, 0, 1}));
}

TEST(DrawListTest, BonesCarryTheirWorldTransformTimesTheInverseBindAndAnUnfitSkinnerIsLeftOut) {
    Scene s;
    Node* bone = s.root.addChild(std::make_unique<Node>("bone"));
    bone->setPosition({0, 2, 0});
    Node* skinned = shape(s.root, "skinned", 0);
    auto skinner = std::make_shared<draw::Skinner>();
    skinner->bones = {bone};
    skinner->inverseBinds = {Mat4f::translation({0, -1, 0})};
    // Four joints and four weights for each of the three vertices make 12.
    skinner->joints = std::make_shared<const std::vector<std::uint16_t>>(12, 0);
    skinner->weights = std::make_shared<const std::vector<float>>(12, 0.25f);
    skinned->skinner = skinner;
    Node* short_ = shape(s.root, "short", 0);
    auto shortSkinner = std::make_shared<draw::Skinner>(*skinner);
    // Eight weights cover only two of the three vertices. The node is still listed, but with no
    // skinner and no bones.
    shortSkinner->weights = std::make_shared<const std::vector<float>>(8, 0.25f);
    short_->skinner = shortSkinner;

    const DrawList list = DrawList::collect(s.root, *s.camera, 1);
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].skinner, skinner.get());
    ASSERT_EQ(list.items[0].bones.size(), 1u);
    // The inverse bind moves down by 1 and the bone then up by 2, which leaves y = 1.
    EXPECT_EQ(list.items[0].bones[0].position(), (Vec3f{0, 1, 0}));
    EXPECT_EQ(list.items[1].skinner, nullptr);
    EXPECT_TRUE(list.items[1].bones.empty());
}

// A list kept from frame to frame is filled as a fresh one would be, whatever the frame before held,
// and a frame like the last one reuses the items and their bone lists where they are.
TEST(DrawListTest, AKeptListIsFilledLikeAFreshOneAndKeepsItsStorage) {
    Scene s;
    Node* bone = s.root.addChild(std::make_unique<Node>("bone"));
    Node* skinned = shape(s.root, "skinned", 0);
    auto skinner = std::make_shared<draw::Skinner>();
    skinner->bones = {bone, bone};
    skinner->inverseBinds = {Mat4f::identity(), Mat4f::translation({0, -1, 0})};
    skinner->joints = std::make_shared<const std::vector<std::uint16_t>>(12, 0);
    skinner->weights = std::make_shared<const std::vector<float>>(12, 0.25f);
    skinned->skinner = skinner;
    Node* glass = shape(s.root, "glass", 2, true);
    Node* wall = shape(s.root, "wall", -1);
    auto lamp = std::make_unique<Node>();
    lamp->light = draw::Light{};
    Node* light = s.root.addChild(std::move(lamp));

    // Compares a kept list with one collected afresh from the same scene. A failed ASSERT here
    // leaves only the lambda, so the steps after it still run.
    const auto same = [&](const DrawList& kept) {
        const DrawList fresh = DrawList::collect(s.root, *s.camera, 1);
        ASSERT_EQ(kept.items.size(), fresh.items.size());
        for (std::size_t i = 0; i < fresh.items.size(); ++i) {
            const DrawList::Item &a = kept.items[i], &b = fresh.items[i];
            EXPECT_EQ(a.node, b.node) << i;
            EXPECT_EQ(a.skinner, b.skinner) << i;
            EXPECT_EQ(a.translucent, b.translucent) << i;
            EXPECT_EQ(a.depth, b.depth) << i;
            ASSERT_EQ(a.bones.size(), b.bones.size()) << i;
            for (std::size_t j = 0; j < a.bones.size(); ++j)
                EXPECT_EQ(a.bones[j].position(), b.bones[j].position()) << i;
        }
        EXPECT_EQ(kept.lamps.size(), fresh.lamps.size());
    };

    DrawList kept;
    DrawList::collect(s.root, *s.camera, 1, kept);
    same(kept);
    // Equal addresses later on show that neither the items nor their bone lists were allocated
    // again. The skinned shape is item 0, being the first opaque one in the tree.
    const auto* items = kept.items.data();
    const auto* bones = kept.items[0].bones.data();
    // Moving the bone makes stale matrices visible: the storage must stay, yet its contents have
    // to be worked out anew.
    bone->setPosition({0, 3, 0});
    DrawList::collect(s.root, *s.camera, 1, kept);
    same(kept);
    EXPECT_EQ(kept.items.data(), items);
    EXPECT_EQ(kept.items[0].bones.data(), bones);

    // Fewer items, a skin no longer fitting, the glass moved behind the wall, no light: then more again.
    wall->hidden = true;
    light->hidden = true;
    skinned->skinner = nullptr;
    glass->setPosition({0, 0, -3});
    DrawList::collect(s.root, *s.camera, 1, kept);
    same(kept);
    wall->hidden = false;
    light->hidden = false;
    skinned->skinner = skinner;
    // With everything shown again this makes four items, one more than the kept list has held
    // before.
    shape(s.root, "far glass", -8, true);
    DrawList::collect(s.root, *s.camera, 1, kept);
    same(kept);
}

TEST(DrawListTest, TheOrthographicCameraShowsItsScaleUpAndDownAndTheAspectAcross) {
    Scene s;
    // The scale is half the visible height, so y runs from -10 to 10, and the aspect of 2 widens x
    // to between -20 and 20.
    s.camera->camera->orthographicScale = 10;
    s.camera->camera->zNear = 1;
    s.camera->camera->zFar = 101;
    const DrawList list = DrawList::collect(s.root, *s.camera, 2);
    const Mat4f vp = list.projection * list.view;
    const auto clip = [&](Vec3f p) { return vp * Vec4f{p.x, p.y, p.z, 1}; };
    EXPECT_NEAR(clip({20, 10, 0}).x, 1, 1e-6);
    EXPECT_NEAR(clip({20, 10, 0}).y, 1, 1e-6);
    EXPECT_NEAR(clip({0, 0, 49}).z, -1, 1e-5); // one unit before the camera: the near plane
    // The far plane is 101 in front of the camera, at 50 - 101 = -51, so depth runs from -1 at the
    // near plane to 1 here.
    EXPECT_NEAR(clip({0, 0, -51}).z, 1, 1e-5);
}

} // namespace
