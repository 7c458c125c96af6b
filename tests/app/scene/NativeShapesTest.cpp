// Shapes built in code: the sphere's mesh, the depth pass of translucent parts and the cloth pattern.
#include "scene/NativeShapes.h"

#include <gtest/gtest.h>
#include <numbers>

namespace pelorix {
namespace {

TEST(NativeShapes, TheSphereAndTheDomeHaveTheirRowsAndTriangles) {
    const auto ball = NativeShapes::sphere(28, 18, std::numbers::pi);
    EXPECT_EQ(ball->vertexCount(), 19u * 29u);
    EXPECT_EQ(ball->indices().size() / 3, 28u * (2 * 18 - 2));
    const auto dome = NativeShapes::sphere(32, 12, std::numbers::pi / 2);
    EXPECT_EQ(dome->vertexCount(), 13u * 33u);
    EXPECT_EQ(dome->indices().size() / 3, 32u * (2 * 12 - 1)) << "the open equator keeps both triangles";
    // The first row is the top pole; every point lies on the unit sphere and is its own normal.
    EXPECT_FLOAT_EQ(ball->positions()[1], 1);
    for (std::size_t i = 0; i < ball->positions().size(); i += 3) {
        const Vec3f p{ball->positions()[i], ball->positions()[i + 1], ball->positions()[i + 2]};
        EXPECT_NEAR(length(p), 1, 1e-5);
    }
    EXPECT_EQ(ball->normals(), ball->positions());
    // The dome's last row is the equator.
    EXPECT_NEAR(dome->positions()[dome->positions().size() - 2], 0, 1e-6);
}

TEST(NativeShapes, TranslucentPartsDrawTheirDepthFirst) {
    auto glass = std::make_shared<draw::Material>();
    glass->transparency = NativeShapes::alphaCap;
    const auto ball = NativeShapes::sphere(8, 4, std::numbers::pi);
    const auto node = NativeShapes::capped({{ball, glass, Mat4f::translation({1, 2, 3})},
                                            {ball, glass, Mat4f::identity()}});
    ASSERT_EQ(node->children().size(), 4u);
    const draw::Node& coloured = *node->children()[0];
    const draw::Node& depth = *node->children()[1];
    EXPECT_EQ(coloured.renderingOrder, 2001);
    EXPECT_EQ(depth.renderingOrder, 2000);
    EXPECT_EQ(coloured.geometry->material, glass);
    EXPECT_FALSE(depth.geometry->material->writesColor);
    EXPECT_TRUE(depth.geometry->material->writesDepth);
    EXPECT_EQ(depth.transform(), Mat4f::translation({1, 2, 3}));
    EXPECT_EQ(node->children()[3]->geometry->material, depth.geometry->material) << "one depth material";
}

TEST(NativeShapes, AClothIsPaintedCellByCellAtTheCapOpacity) {
    // Stripes across: red in the left half, white in the right, as a cloth of 14 by 2 cells shows them.
    const auto striped = [](double u, double) -> std::array<double, 3> {
        return u < 0.5 ? std::array<double, 3>{0.85, 0.33, 0.31} : std::array<double, 3>{1, 1, 1};
    };
    const auto blanket = NativeShapes::pattern(striped, {14, 2}, 1);
    ASSERT_TRUE(blanket->diffuseImage);
    EXPECT_EQ(blanket->diffuseImage->width, 14);
    EXPECT_EQ(blanket->diffuseImage->height, 2);
    EXPECT_EQ(blanket->filter, draw::Material::Filter::nearest);
    EXPECT_FLOAT_EQ(blanket->transparency, 0.45f);
    EXPECT_FALSE(blanket->writesDepth);
    EXPECT_EQ(blanket->diffuseImage->at(0, 0)[0], 217);
    EXPECT_EQ(blanket->diffuseImage->at(13, 1)[1], 255);
    EXPECT_EQ(blanket->diffuseImage->at(13, 1)[3], 255);
    const auto basket = NativeShapes::pattern(striped, {6, 4}, 25);
    EXPECT_EQ(basket->diffuseImage->width, 150);
    EXPECT_EQ(basket->diffuseImage->height, 100);
    EXPECT_FALSE(NativeShapes::pattern(striped, {0, 4}, 25)->diffuseImage);
}

TEST(NativeShapes, ACappedColourIsItsLinearColour) {
    const Vec3f c = NativeShapes::cappedColour(0xFF0000);
    EXPECT_FLOAT_EQ(c.x, 1);
    EXPECT_FLOAT_EQ(c.y, 0);
    EXPECT_NEAR(NativeShapes::cappedColour(0x808080).x, 0.2158605, 1e-6);
}

} // namespace
} // namespace pelorix
