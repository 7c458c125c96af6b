// The coarser copy of a mesh that a software rasterizer draws a small pet with: it keeps a closed
// surface closed (colour borders too) and within its tolerance of the mesh, each corner's own look
// and skin, the line of every colour border, the bend where a skin changes, both sides of a thin
// part and the pieces of a mesh apart.
#include "gl/CoarseMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <optional>
#include <set>

using namespace pelorix;
using gl::CoarseMesh;

namespace {

struct MeshParts {
    std::vector<float> positions, normals, texcoords;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint16_t> joints;
    std::vector<float> weights;

    std::uint32_t add(Vec3f p, Vec3f n, float u, std::uint16_t joint) {
        positions.insert(positions.end(), {p.x, p.y, p.z});
        normals.insert(normals.end(), {n.x, n.y, n.z});
        texcoords.insert(texcoords.end(), {u, 0.5f});
        joints.insert(joints.end(), {joint, 0, 0, 0});
        weights.insert(weights.end(), {1, 0, 0, 0});
        return std::uint32_t(positions.size() / 3 - 1);
    }
    draw::GeometrySource source() const { return {positions, normals, texcoords, indices}; }
};

// A sphere of rings and segments, the rings above the given one (the equator unless told) in one
// colour and the rest in another: the border ring's vertices are written once per colour, as a
// colour border is.
void addSphere(MeshParts& m, Vec3f centre, float radius, int rings, int segments, std::uint16_t joint,
               int borderRing = -1) {
    const int split = borderRing < 0 ? rings / 2 : borderRing;
    const auto point = [&](int ring, int segment) {
        const double polar = std::numbers::pi * ring / rings,
                     turn = 2 * std::numbers::pi * segment / segments;
        return Vec3f{float(std::sin(polar) * std::cos(turn)), float(std::cos(polar)),
                     float(std::sin(polar) * std::sin(turn))};
    };
    // Per ring and look, the ring's vertices (one at a pole).
    std::map<std::pair<int, int>, std::vector<std::uint32_t>> rows;
    for (int ring = 0; ring <= rings; ++ring)
        for (int look = 0; look < 2; ++look) {
            const bool upper = ring <= split, lower = ring >= split;
            if ((look == 0 && !upper) || (look == 1 && !lower)) continue;
            auto& row = rows[{ring, look}];
            const int count = ring == 0 || ring == rings ? 1 : segments;
            for (int s = 0; s < count; ++s) {
                const Vec3f n = point(ring, s);
                row.push_back(m.add(centre + n * radius, n, look == 0 ? 0.25f : 0.75f, joint));
            }
        }
    for (int ring = 0; ring < rings; ++ring) {
        const int look = ring < split ? 0 : 1;
        const auto& a = rows[{ring, look}];
        const auto& b = rows[{ring + 1, look}];
        for (int s = 0; s < segments; ++s) {
            const int t = (s + 1) % segments;
            const auto at = [&](const std::vector<std::uint32_t>& row, int k) {
                return row[row.size() == 1 ? 0 : std::size_t(k)];
            };
            // Counter-clockwise seen from outside.
            if (a.size() > 1) m.indices.insert(m.indices.end(), {at(a, s), at(a, t), at(b, s)});
            if (b.size() > 1) m.indices.insert(m.indices.end(), {at(a, t), at(b, t), at(b, s)});
        }
    }
}

using Place = std::array<float, 3>;

Place placeOf(const CoarseMesh& m, std::uint32_t v) {
    return {m.positions[3 * v], m.positions[3 * v + 1], m.positions[3 * v + 2]};
}

// Each edge between two places, as often one way round as the other: a closed surface, no cracks.
bool closed(const CoarseMesh& m) {
    std::map<std::pair<Place, Place>, int> edges;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            const Place a = placeOf(m, m.indices[t + k]), b = placeOf(m, m.indices[t + (k + 1) % 3]);
            ++edges[{a, b}];
            --edges[{b, a}];
        }
    for (const auto& [edge, balance] : edges)
        if (balance != 0) return false;
    return true;
}

float triangleNormalZ(const CoarseMesh& m, std::size_t t) {
    const Place a = placeOf(m, m.indices[t]), b = placeOf(m, m.indices[t + 1]),
                c = placeOf(m, m.indices[t + 2]);
    const Vec3f u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return u.x * w.y - u.y * w.x;
}

TEST(CoarseMesh, AClosedTwoColouredSphereStaysClosedWithFewerTrianglesEachOfOneColour) {
    MeshParts fine;
    addSphere(fine, {0, 0, 0}, 1, 40, 80, 3);
    const draw::GeometrySource source = fine.source();
    const float edge = CoarseMesh::typicalEdge(source);
    EXPECT_NEAR(edge, 2 * std::numbers::pi / 80, 0.04);
    const CoarseMesh coarse =
        CoarseMesh::of(source, &fine.joints, &fine.weights, CoarseMesh::toleranceEdges * edge);

    ASSERT_FALSE(coarse.indices.empty());
    EXPECT_LT(coarse.indices.size() * 2, fine.indices.size());
    EXPECT_TRUE(closed(coarse));
    // Every vertex is one of the sphere's own, with that vertex's normal and skin.
    for (std::size_t v = 0; v < coarse.positions.size() / 3; ++v) {
        const Place p = placeOf(coarse, std::uint32_t(v));
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1, 1e-5);
        EXPECT_NEAR(coarse.normals[3 * v + 1], p[1], 1e-5);
        EXPECT_EQ(coarse.joints[4 * v], 3);
        EXPECT_EQ(coarse.weights[4 * v], 1);
    }
    // Each triangle in one colour, the upper half's above the equator and the lower's below.
    for (std::size_t t = 0; t + 2 < coarse.indices.size(); t += 3) {
        const float u = coarse.texcoords[2 * coarse.indices[t]];
        float y = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(coarse.texcoords[2 * coarse.indices[t + k]], u);
            y += coarse.positions[3 * coarse.indices[t + k] + 1];
        }
        EXPECT_EQ(u, y > 0 ? 0.25f : 0.75f) << "triangle " << t / 3;
    }
}

TEST(CoarseMesh, AColourMarkKeepsItsBorderLineAndItsColour) {
    // A cap of six rings in the first colour (a mark as an eye is on a small pet) on a sphere
    // otherwise of the second.
    const int rings = 40, capRings = 6;
    MeshParts fine;
    addSphere(fine, {0, 0, 0}, 1, rings, 80, 0, capRings);
    const draw::GeometrySource source = fine.source();
    const CoarseMesh coarse =
        CoarseMesh::of(source, nullptr, nullptr, 0.4f * CoarseMesh::typicalEdge(source));
    EXPECT_TRUE(closed(coarse));
    EXPECT_LT(coarse.indices.size() * 2, fine.indices.size());

    const auto ringOf = [&](const Place& p) {
        return int(std::lround(std::acos(std::clamp(p[1], -1.0f, 1.0f)) * rings / std::numbers::pi));
    };
    // Every edge of the border ring is still an edge, so the border runs where it ran.
    std::set<std::pair<Place, Place>> edges;
    for (std::size_t t = 0; t + 2 < coarse.indices.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            const Place a = placeOf(coarse, coarse.indices[t + k]),
                        b = placeOf(coarse, coarse.indices[t + (k + 1) % 3]);
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    int borderEdges = 0;
    for (std::size_t t = 0; t + 2 < fine.indices.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t a = fine.indices[t + k], b = fine.indices[t + (k + 1) % 3];
            const Place pa{fine.positions[3 * a], fine.positions[3 * a + 1], fine.positions[3 * a + 2]},
                pb{fine.positions[3 * b], fine.positions[3 * b + 1], fine.positions[3 * b + 2]};
            if (ringOf(pa) != capRings || ringOf(pb) != capRings) continue;
            ++borderEdges;
            EXPECT_TRUE(edges.count({std::min(pa, pb), std::max(pa, pb)})) << "a border edge went";
        }
    EXPECT_GT(borderEdges, 0);
    // The mark's colour stays inside its border, and the other outside.
    int mark = 0;
    for (std::size_t t = 0; t + 2 < coarse.indices.size(); t += 3) {
        const bool marked = coarse.texcoords[2 * coarse.indices[t]] == 0.25f;
        mark += marked;
        for (std::size_t k = 0; k < 3; ++k) {
            const int ring = ringOf(placeOf(coarse, coarse.indices[t + k]));
            EXPECT_TRUE(marked ? ring <= capRings : ring >= capRings) << "triangle " << t / 3;
        }
    }
    EXPECT_GT(mark, 0);
}

// A roof over x and z: two slopes meeting at a ridge along z, each a grid of squares.
MeshParts roof(int n, float rise) {
    MeshParts m;
    const float step = 1.0f / float(n);
    std::vector<std::uint32_t> grid;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float x = float(i) * step, y = rise * (0.5f - std::abs(x - 0.5f));
            grid.push_back(m.add({x, y, float(j) * step}, {0, 1, 0}, 0.25f, 0));
        }
    const auto at = [&](int i, int j) { return grid[std::size_t(i * (n + 1) + j)]; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m.indices.insert(m.indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j),
                                               at(i + 1, j + 1), at(i + 1, j)});
    return m;
}

// The height of a mesh's surface straight above (x, z), where a triangle lies there.
std::optional<float> heightAt(const CoarseMesh& m, float x, float z) {
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Place a = placeOf(m, m.indices[t]), b = placeOf(m, m.indices[t + 1]),
                    c = placeOf(m, m.indices[t + 2]);
        const float d = (b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]);
        if (std::abs(d) < 1e-12f) continue;
        const float s = ((x - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (z - a[2])) / d,
                    r = ((b[0] - a[0]) * (z - a[2]) - (x - a[0]) * (b[2] - a[2])) / d;
        if (s < -1e-4f || r < -1e-4f || s + r > 1 + 1e-4f) continue;
        return a[1] + s * (b[1] - a[1]) + r * (c[1] - a[1]);
    }
    return std::nullopt;
}

TEST(CoarseMesh, TheCopyStandsWithinItsToleranceOfTheMesh) {
    // Flat slopes lose most of their triangles; the ridge, where they fold, may not be cut across.
    const MeshParts fine = roof(24, 1.0f);
    const draw::GeometrySource source = fine.source();
    const float tolerance = 0.2f * CoarseMesh::typicalEdge(source);
    const CoarseMesh coarse = CoarseMesh::of(source, nullptr, nullptr, tolerance);
    EXPECT_LT(coarse.indices.size() * 4, fine.indices.size());
    for (std::size_t v = 0; v < fine.positions.size() / 3; ++v) {
        const float x = fine.positions[3 * v], y = fine.positions[3 * v + 1], z = fine.positions[3 * v + 2];
        const auto h = heightAt(coarse, x, z);
        ASSERT_TRUE(h) << "nothing above " << x << ", " << z;
        EXPECT_NEAR(*h, y, tolerance) << "at " << x << ", " << z;
    }
}

TEST(CoarseMesh, TheCopyBendsWhereTheSkinChanges) {
    // A flat sheet whose left half follows one bone and right half another: gathered freely it
    // would lose nearly every triangle, and a triangle reaching far across would stretch as the
    // bones part. Only the triangles between the last column of one and the first of the other
    // may follow both.
    MeshParts fine = roof(24, 0);
    const int n = 24, middle = 12;
    for (std::size_t v = 0; v < fine.positions.size() / 3; ++v)
        fine.joints[4 * v] = fine.positions[3 * v] * float(n) > float(middle) + 0.5f ? 1 : 0;
    const draw::GeometrySource source = fine.source();
    const CoarseMesh coarse = CoarseMesh::of(source, &fine.joints, &fine.weights,
                                             CoarseMesh::toleranceEdges * CoarseMesh::typicalEdge(source));
    EXPECT_LT(coarse.indices.size() * 4, fine.indices.size());
    int across = 0;
    for (std::size_t t = 0; t + 2 < coarse.indices.size(); t += 3) {
        std::set<std::uint16_t> bones;
        for (std::size_t k = 0; k < 3; ++k)
            bones.insert(coarse.joints[4 * coarse.indices[t + k]]);
        if (bones.size() == 1) continue;
        ++across;
        for (std::size_t k = 0; k < 3; ++k) {
            const float column = coarse.positions[3 * coarse.indices[t + k]] * float(n);
            EXPECT_TRUE(std::abs(column - float(middle)) < 0.01f ||
                        std::abs(column - float(middle + 1)) < 0.01f)
                << "triangle " << t / 3 << " reaches column " << column;
        }
    }
    EXPECT_GT(across, 0);
}

TEST(CoarseMesh, AThinPlateKeepsBothItsSides) {
    // A closed plate a fifth of the tolerance thick: either face moved onto the other would stand
    // within it.
    MeshParts fine;
    const int n = 24;
    const float step = 1.0f / n, tolerance = step, thickness = 0.2f * tolerance;
    std::vector<std::uint32_t> top, bottom;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            top.push_back(fine.add({i * step, j * step, thickness}, {0, 0, 1}, 0.25f, 0));
            bottom.push_back(fine.add({i * step, j * step, 0}, {0, 0, -1}, 0.25f, 0));
        }
    const auto at = [&](int i, int j) { return std::size_t(i * (n + 1) + j); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            fine.indices.insert(fine.indices.end(),
                                {top[at(i, j)], top[at(i + 1, j)], top[at(i + 1, j + 1)], top[at(i, j)],
                                 top[at(i + 1, j + 1)], top[at(i, j + 1)]});
            fine.indices.insert(fine.indices.end(),
                                {bottom[at(i, j)], bottom[at(i + 1, j + 1)], bottom[at(i + 1, j)],
                                 bottom[at(i, j)], bottom[at(i, j + 1)], bottom[at(i + 1, j + 1)]});
        }
    // The rim joins the faces into one closed piece.
    std::vector<std::pair<int, int>> rim;
    for (int k = 0; k < n; ++k)
        rim.insert(rim.end(), {{k, 0}, {n, k}, {n - k, n}, {0, n - k}});
    std::sort(rim.begin(), rim.end(), [&](auto a, auto b) {
        const auto angle = [&](std::pair<int, int> p) {
            return std::atan2(p.second - n / 2.0, p.first - n / 2.0);
        };
        return angle(a) < angle(b);
    });
    for (std::size_t k = 0; k < rim.size(); ++k) {
        const auto [i0, j0] = rim[k];
        const auto [i1, j1] = rim[(k + 1) % rim.size()];
        const std::uint32_t t0 = top[at(i0, j0)], t1 = top[at(i1, j1)], b0 = bottom[at(i0, j0)],
                            b1 = bottom[at(i1, j1)];
        fine.indices.insert(fine.indices.end(), {t0, b0, b1, t0, b1, t1});
    }
    const draw::GeometrySource source = fine.source();
    EXPECT_TRUE(closed([&] {
        CoarseMesh same;
        same.positions = fine.positions;
        same.indices = fine.indices;
        return same;
    }()));
    const CoarseMesh coarse = CoarseMesh::of(source, nullptr, nullptr, tolerance);

    EXPECT_TRUE(coarse.joints.empty());
    EXPECT_TRUE(closed(coarse));
    // The faces' triangles, seen from above and from below (the rim's face sideways).
    float up = 0, down = 0;
    for (std::size_t t = 0; t + 2 < coarse.indices.size(); t += 3) {
        const float z = triangleNormalZ(coarse, t);
        (z > 0 ? up : down) += std::abs(z) / 2;
    }
    EXPECT_NEAR(up, 1, 0.01);
    EXPECT_NEAR(down, 1, 0.01);
    EXPECT_LT(coarse.indices.size() * 2, fine.indices.size());
}

TEST(CoarseMesh, PiecesOfOneMeshAreGatheredApart) {
    // A limb's sphere inside the body's, meshed apart, its surface within the tolerance of the body's.
    MeshParts fine;
    addSphere(fine, {0, 0, 0}, 1, 30, 60, 0);
    addSphere(fine, {0.2f, 0, 0}, 0.75f, 30, 60, 1);
    const draw::GeometrySource source = fine.source();
    const CoarseMesh coarse = CoarseMesh::of(source, &fine.joints, &fine.weights, 0.3f);

    EXPECT_TRUE(closed(coarse));
    std::set<std::uint16_t> seen;
    for (std::size_t t = 0; t + 2 < coarse.indices.size(); t += 3) {
        const std::uint16_t joint = coarse.joints[4 * coarse.indices[t]];
        seen.insert(joint);
        for (std::size_t k = 1; k < 3; ++k)
            EXPECT_EQ(coarse.joints[4 * coarse.indices[t + k]], joint)
                << "triangle " << t / 3 << " joins the pieces";
    }
    EXPECT_EQ(seen, (std::set<std::uint16_t>{0, 1}));
}

TEST(CoarseMesh, NothingToGatherGivesNothing) {
    const draw::GeometrySource empty({}, {}, {}, {});
    EXPECT_EQ(CoarseMesh::typicalEdge(empty), 0);
    EXPECT_TRUE(CoarseMesh::of(empty, nullptr, nullptr, 1).indices.empty());
    MeshParts one;
    addSphere(one, {0, 0, 0}, 1, 8, 16, 0);
    EXPECT_TRUE(CoarseMesh::of(one.source(), nullptr, nullptr, 0).indices.empty());
}

} // namespace
