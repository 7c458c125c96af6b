/*
 * Builds each shape in a fresh Builder, which gathers vertices and triangles and then hands its
 * arrays to a shared, constant geometry source. Curved surfaces go through the grid, flat faces
 * through the quad, and both through the triangle step that settles winding. Sizes lose their sign
 * and non-finite ones become 0; segment counts are raised to a workable least.
 */
#include "props/Primitives.h"

#include "model/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace pelorix::Primitives {

namespace {

constexpr double pi = std::numbers::pi;

struct Builder {
    std::vector<float> positions, normals, texcoords;
    std::vector<std::uint32_t> indices;

    std::uint32_t vertex(Vec3d p, Vec3d n, double u, double v) {
        positions.insert(positions.end(), {float(p.x), float(p.y), float(p.z)});
        normals.insert(normals.end(), {float(n.x), float(n.y), float(n.z)});
        texcoords.insert(texcoords.end(), {float(u), float(v)});
        // Three floats make a vertex, so this is the index of the one just added.
        return std::uint32_t(positions.size() / 3 - 1);
    }
    Vec3d at(std::uint32_t i, const std::vector<float>& from) const {
        return {from[3 * i], from[3 * i + 1], from[3 * i + 2]};
    }
    // Wound so that the triangle faces the way its vertices' normals point; a triangle without area
    // is left out.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3d pa = at(a, positions), pb = at(b, positions), pc = at(c, positions);
        const Vec3d face = cross(pb - pa, pc - pa);
        // The negated test also drops NaN areas. It removes the half of each grid cell that
        // collapses to a line at a sphere's pole.
        if (!(length(face) > 1e-12)) return;
        const Vec3d normal = at(a, normals) + at(b, normals) + at(c, normals);
        if (dot(face, normal) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // A grid of (rows + 1) × (columns + 1) vertices from a surface function of (s, t) in 0…1.
    void grid(int rows, int columns, const std::function<std::pair<Vec3d, Vec3d>(double s, double t)>& surface) {
        // Counts the vertices already present, so a grid can follow other pieces in the same
        // builder.
        const auto first = std::uint32_t(positions.size() / 3);
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= columns; ++c) {
                // Both ends are included, so a closed surface has two vertices at its seam, with s
                // at 0 and at 1. Sharing one would run the texture backwards across the last
                // column.
                const double s = double(c) / columns, t = double(r) / rows;
                const auto [p, n] = surface(s, t);
                vertex(p, n, s, t);
            }
        const auto index = [&](int r, int c) { return first + std::uint32_t(r * (columns + 1) + c); };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                triangle(index(r, c), index(r + 1, c), index(r + 1, c + 1));
                triangle(index(r, c), index(r + 1, c + 1), index(r, c + 1));
            }
    }
    // A flat quad from a corner and two edges, facing `normal`.
    void quad(Vec3d corner, Vec3d across, Vec3d down, Vec3d normal) {
        const std::uint32_t a = vertex(corner, normal, 0, 0), b = vertex(corner + across, normal, 1, 0),
                            c = vertex(corner + across + down, normal, 1, 1), d = vertex(corner + down, normal, 0, 1);
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // Moves the arrays out, so it must be the last call on a builder.
    Shape make() {
        return std::make_shared<const draw::GeometrySource>(std::move(positions), std::move(normals),
                                                            std::move(texcoords), std::move(indices));
    }
};

int atLeast(int n, int least) { return std::max(n, least); }
double sized(double v) { return std::isfinite(v) ? std::abs(v) : 0; }

} // namespace

// Each face has four vertices of its own, 24 in all, so normals stay sharp at the edges. The
// corner passed is the face's top left seen from outside, which sets the texture upright.
Shape box(double w, double h, double l) {
    const double x = sized(w) / 2, y = sized(h) / 2, z = sized(l) / 2;
    Builder b;
    b.quad({-x, y, z}, {2 * x, 0, 0}, {0, -2 * y, 0}, {0, 0, 1});
    b.quad({x, y, -z}, {-2 * x, 0, 0}, {0, -2 * y, 0}, {0, 0, -1});
    b.quad({x, y, z}, {0, 0, -2 * z}, {0, -2 * y, 0}, {1, 0, 0});
    b.quad({-x, y, -z}, {0, 0, 2 * z}, {0, -2 * y, 0}, {-1, 0, 0});
    b.quad({-x, y, -z}, {2 * x, 0, 0}, {0, 0, 2 * z}, {0, 1, 0});
    b.quad({-x, -y, z}, {2 * x, 0, 0}, {0, 0, -2 * z}, {0, -1, 0});
    return b.make();
}

Shape cylinder(double radius, double h, int radialSegments) {
    const double r = sized(radius), y = sized(h) / 2;
    const int n = atLeast(radialSegments, 3);
    Builder b;
    b.grid(1, n, [&](double s, double t) {
        const double a = 2 * pi * s;
        const Vec3d out{std::sin(a), 0, std::cos(a)};
        return std::pair{Vec3d{r * out.x, y - 2 * y * t, r * out.z}, out};
    });
    // The caps repeat the rim positions with vertical normals, as sharing the wall's vertices
    // would shade the edge round. With 3 segments that makes 8 wall and 10 cap vertices.
    for (const double side : {1.0, -1.0}) {
        const std::uint32_t centre = b.vertex({0, side * y, 0}, {0, side, 0}, 0.5, 0.5);
        std::vector<std::uint32_t> rim;
        for (int i = 0; i <= n; ++i) {
            const double a = 2 * pi * i / n;
            rim.push_back(b.vertex({r * std::sin(a), side * y, r * std::cos(a)}, {0, side, 0},
                                   0.5 + 0.5 * std::sin(a), 0.5 - 0.5 * std::cos(a)));
        }
        for (int i = 0; i < n; ++i)
            b.triangle(centre, rim[std::size_t(i)], rim[std::size_t(i) + 1]);
    }
    return b.make();
}

Shape torus(double ring, double pipe, int ringSegments, int pipeSegments) {
    const double R = sized(ring), r = sized(pipe);
    Builder b;
    // Rows go round the pipe and columns round the ring. The pipe angle starts at the outer edge
    // and reaches the top at t = 0.25.
    b.grid(atLeast(pipeSegments, 3), atLeast(ringSegments, 3), [&](double s, double t) {
        const double a = 2 * pi * s, c = 2 * pi * t;
        const Vec3d out{std::sin(a), 0, std::cos(a)};
        const Vec3d n = out * std::cos(c) + Vec3d{0, std::sin(c), 0};
        return std::pair{out * R + n * r, n};
    });
    return b.make();
}

Shape sphere(double radius, int segments) {
    const double r = sized(radius);
    const int around = atLeast(segments, 3);
    Builder b;
    // Rows run from the top pole to the bottom one, at least two of them: with a single row every
    // vertex would sit on a pole. 24 segments give 12 rows.
    b.grid(atLeast(around / 2, 2), around, [&](double s, double t) {
        const double a = 2 * pi * s, polar = pi * t;
        const Vec3d n{std::sin(polar) * std::sin(a), std::cos(polar), std::sin(polar) * std::cos(a)};
        return std::pair{n * r, n};
    });
    return b.make();
}

Shape capsule(double radius, double h, int radialSegments, int capSegments) {
    const double r = sized(radius);
    // Half the straight part's length. When h is less than twice the radius it is 0, and the shape
    // is a sphere taller than h.
    const double half = std::max(sized(h) / 2 - r, 0.0);
    const int caps = atLeast(capSegments, 1);
    const int rows = 2 * caps + 1;
    Builder b;
    b.grid(rows, atLeast(radialSegments, 3), [&](double s, double t) {
        const double a = 2 * pi * s;
        // Rounded, because t * rows can come out just under a whole number and truncation would
        // then pick the row before.
        const int row = int(std::lround(t * rows));
        // The top cap's rows, one straight band, then the bottom cap's rows.
        const double polar = row <= caps ? pi / 2 * row / caps : pi / 2 + pi / 2 * (row - caps - 1) / caps;
        const double centre = row <= caps ? half : -half;
        const Vec3d n{std::sin(polar) * std::sin(a), std::cos(polar), std::sin(polar) * std::cos(a)};
        return std::pair{n * r + Vec3d{0, centre, 0}, n};
    });
    return b.make();
}

Shape plane(double w, double h) {
    const double x = sized(w) / 2, y = sized(h) / 2;
    Builder b;
    b.quad({-x, y, 0}, {2 * x, 0, 0}, {0, -2 * y, 0}, {0, 0, 1});
    return b.make();
}

// The base has v = 1 and the tip v = 0, in keeping with v running down the picture.
Shape blade() {
    Builder b;
    const std::uint32_t p = b.vertex({-0.5, 0, 0}, {0, 0, 1}, 0, 1), q = b.vertex({0.5, 0, 0}, {0, 0, 1}, 1, 1),
                        t = b.vertex({0.05, 1, 0}, {0, 0, 1}, 0.55, 0);
    b.triangle(p, q, t);
    return b.make();
}

} // namespace pelorix::Primitives
