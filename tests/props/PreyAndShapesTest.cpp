/*
 * Checks two sources of measured shapes: the list of prey names read from a JSON text, and the
 * meshes that Primitives builds. Prey must come out in the order of the text, and unreadable text
 * gives an empty list. The solid meshes are checked for winding and triangle count, since a
 * triangle wound the wrong way is lost to back-face culling.
 */
#include "props/PreyMeasure.h"
#include "props/Primitives.h"

#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(PreyMeasure, PreyIdsKeepTheFileOrder) {
    // Sorted keys would put ant first. fox has no role, bee another role, and cat is not an
    // object, so none of them counts.
    EXPECT_EQ(PreyMeasure::preyIds(R"({"characters": {"zebu": {"role": "prey"}, "fox": {}, "ant": {"role": "prey"},
        "bee": {"role": "pet"}, "cat": "prey"}})"),
              (std::vector<std::string>{"zebu", "ant"}));
    // An earlier quoted mention counts, wherever it is.
    EXPECT_EQ(PreyMeasure::preyIds(R"({"note": "ant", "characters": {"zebu": {"role": "prey"}, "ant": {"role": "prey"}}})"),
              (std::vector<std::string>{"ant", "zebu"}));
    EXPECT_TRUE(PreyMeasure::preyIds("not json").empty());
    EXPECT_TRUE(PreyMeasure::preyIds(R"({"characters": []})").empty());
}

// Every triangle faces away from the shape's centre, as a closed convex shape's must.
void expectOutward(const Primitives::Shape& shape, std::size_t triangles) {
    const auto& p = shape->positions();
    const auto& idx = shape->indices();
    ASSERT_EQ(idx.size(), triangles * 3);
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        const auto at = [&](std::uint32_t i) { return Vec3d{p[3 * i], p[3 * i + 1], p[3 * i + 2]}; };
        const Vec3d a = at(idx[t]), b = at(idx[t + 1]), c = at(idx[t + 2]);
        // The shape is centred on the origin, so the triangle's centroid points outward and its
        // normal must agree with it.
        EXPECT_GT(dot(cross(b - a, c - a), (a + b + c) * (1.0 / 3)), 0) << t / 3;
    }
}

TEST(Primitives, ShapesFaceOutward) {
    expectOutward(Primitives::box(1, 2, 3), 12);
    expectOutward(Primitives::cylinder(0.5, 1, 24), 24 * 2 + 24 * 2);
    // The 8 rings of 16 quads give 256 triangles, less 16 at each pole where a quad shrinks to one
    // triangle: 224.
    expectOutward(Primitives::sphere(0.5, 16), 16 * 2 * 8 - 2 * 16);
    expectOutward(Primitives::capsule(0.2, 0.7, 16, 6), 16 * 2 * 13 - 2 * 16);
    EXPECT_EQ(Primitives::plane(2, 1)->indices().size(), 6u);
    EXPECT_FLOAT_EQ(Primitives::box(1, 2, 3)->bounds().max.z, 1.5f);
    // A torus is not convex, so just its count is checked.
    EXPECT_EQ(Primitives::torus(0.5, 0.04, 24, 6)->indices().size(), 24u * 6 * 2 * 3);
}

} // namespace
} // namespace pelorix
