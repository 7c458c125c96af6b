/*
 * Checks the scene node: how a matrix and its position, orientation and scale stay in step, how
 * points convert between nodes, how the tree changes hands and how boxes are gathered. Parents own
 * their children through unique_ptr, and the tests keep the raw pointers that addChild returns to
 * look at them. The last test covers GeometrySource, which sorts out bad vertex and index lists
 * when it is built.
 */
#include "draw/Node.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace pelorix;
using draw::Node;

namespace {

void expectNear(Vec3f a, Vec3f b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

const float quarter = float(M_PI) / 2;

TEST(NodeTest, AMatrixSplitsIntoPositionOrientationAndScaleAndStaysExact) {
    Node n;
    const Mat4f m = Mat4f::compose({1, 2, 3}, Quatf::axisAngle({0, 0, 1}, quarter), {2, 3, 4});
    n.setTransform(m);
    // Compared exactly, without a tolerance: the node must give back the matrix it was set to, not
    // one rebuilt from the rounded parts.
    EXPECT_EQ(n.transform(), m);
    expectNear(n.position(), {1, 2, 3});
    expectNear(n.scale(), {2, 3, 4});
    expectNear(n.orientation().rotate({1, 0, 0}), {0, 1, 0});

    // A mirror keeps its sign in the x scale.
    Mat4f mirror;
    mirror.at(0, 0) = -1;
    n.setTransform(mirror);
    // A rotation cannot mirror, so the sign has to go into the scale; the orientation leaves y
    // where it was.
    expectNear(n.scale(), {-1, 1, 1});
    expectNear(n.orientation().rotate({0, 1, 0}), {0, 1, 0});

    // Setting a part recomposes the matrix from the parts.
    n.setPosition({5, 0, 0});
    // The mirrored scale survives the new position: x = 1 becomes -1, and adding 5 gives 4.
    expectNear(n.transform().transformPoint({1, 0, 0}), {4, 0, 0});
}

TEST(NodeTest, WorldTransformsAndConversionsGoThroughEveryParent) {
    Node root;
    Node* arm = root.addChild(std::make_unique<Node>("arm"));
    arm->setPosition({10, 0, 0});
    arm->setOrientation(Quatf::axisAngle({0, 0, 1}, quarter));
    Node* hand = arm->addChild(std::make_unique<Node>("hand"));
    hand->setPosition({2, 0, 0});
    hand->setScale({2, 2, 2});
    Node* other = root.addChild(std::make_unique<Node>("other"));
    other->setPosition({0, 5, 0});

    // The arm's quarter turn sends the hand's offset (2, 0, 0) to (0, 2, 0), and the arm's
    // position adds 10 in x.
    expectNear(hand->worldTransform().position(), {10, 2, 0});
    // A null target means world space. The hand's scale doubles the point to 2, its offset makes
    // that 4, and the turn puts it on y. Seen from the other node, which sits at y = 5, this is
    // -1.
    expectNear(hand->convertPosition({1, 0, 0}, nullptr), {10, 4, 0});
    expectNear(hand->convertPosition({1, 0, 0}, other), {10, -1, 0});
    expectNear(other->convertPosition({10, -1, 0}, hand), {1, 0, 0});
    const Mat4f inHand = root.convertTransform(Mat4f::identity(), hand);
    expectNear(inHand.transformPoint({10, 4, 0}), {1, 0, 0});

    EXPECT_EQ(root.childNamed("hand"), hand);
    // With false only direct children are searched, and the hand is a child of the arm.
    EXPECT_EQ(root.childNamed("hand", false), nullptr);
}

TEST(NodeTest, MovingNodesKeepsTheTreeATree) {
    Node root;
    Node* a = root.addChild(std::make_unique<Node>("a"));
    Node* b = a->addChild(std::make_unique<Node>("b"));
    // A refused move returns null and changes nothing. Carried out, it would make a and b own each
    // other and cut both off from the root.
    EXPECT_EQ(b->adopt(*a), nullptr); // a is b's ancestor
    EXPECT_EQ(a->parent(), &root);
    EXPECT_EQ(root.adopt(*b), b);
    EXPECT_EQ(b->parent(), &root);
    EXPECT_TRUE(a->children().empty());
    // The caller now owns the node, so taken must stay alive while b is still used below.
    auto taken = b->removeFromParent();
    EXPECT_EQ(taken.get(), b);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(root.children().size(), 1u);
    EXPECT_EQ(root.removeFromParent(), nullptr);
}

std::shared_ptr<draw::Geometry> cube(float half) {
    auto g = std::make_shared<draw::Geometry>();
    std::vector<float> p;
    // The bits of c choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is (half,
    // -half, half).
    for (int c = 0; c < 8; ++c)
        p.insert(p.end(), {c & 1 ? half : -half, c & 2 ? half : -half, c & 4 ? half : -half});
    g->source = std::make_shared<const draw::GeometrySource>(p, std::vector<float>{}, std::vector<float>{},
                                                             std::vector<std::uint32_t>{0, 1, 2, 5, 6, 7});
    return g;
}

TEST(NodeTest, BoundsGatherEveryDescendantInTheNodesOwnSpace) {
    Node root;
    root.setPosition({100, 0, 0}); // the node's own transform is not part of its box
    EXPECT_TRUE(root.boundingBox().empty());
    root.geometry = cube(1);
    Node* child = root.addChild(std::make_unique<Node>());
    child->setPosition({5, 0, 0});
    Node* grandchild = child->addChild(std::make_unique<Node>());
    grandchild->geometry = cube(1);
    grandchild->setScale({2, 1, 1});
    grandchild->hidden = true;
    const draw::Box box = root.boundingBox();
    expectNear(box.min, {-1, -1, -1});
    // The grandchild's box is 2 to each side of x = 5, so it ends at 7. Being hidden does not take
    // it out, and the 100 of the root is not added.
    expectNear(box.max, {7, 1, 1});
}

TEST(NodeTest, TrianglesNamingMissingVerticesAreDroppedAndListsOfTheWrongLengthLeftOut) {
    // Ten position numbers make three vertices and the stray 9 is cut off. Three normal numbers
    // are not the nine needed, while six texture coordinates fit. Of the indices, 0 1 3 names a
    // fourth vertex and 2 1 is not a whole triangle, so only 0 1 2 stays.
    const draw::GeometrySource s({0, 0, 0, 1, 0, 0, 0, 1, 0, 9}, {0, 0, 1}, {0, 0, 1, 0, 0, 1},
                                 {0, 1, 2, 0, 1, 3, 2, 1});
    EXPECT_EQ(s.vertexCount(), 3u);
    EXPECT_EQ(s.positions().size(), 9u);
    EXPECT_EQ(s.indices(), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(s.normals().empty());
    EXPECT_EQ(s.texcoords().size(), 6u);
    expectNear(s.bounds().max, {1, 1, 0});
}

} // namespace
