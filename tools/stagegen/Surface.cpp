#include "Surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace pelorix::stagegen {
namespace {

// The polynomial smooth minimum: the two fields melt together within k of each other.
double smoothUnion(double a, double b, double k) {
    if (k <= 0) return std::min(a, b);
    const double h = std::clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
    return b + (a - b) * h - k * h * (1 - h);
}

double smoothCarve(double a, double b, double k) {
    if (k <= 0) return std::max(a, -b);
    const double h = std::clamp(0.5 - 0.5 * (a + b) / k, 0.0, 1.0);
    return a + (-b - a) * h + k * h * (1 - h);
}

Vec3d normalised(Vec3d v) {
    const double l = std::sqrt(dot(v, v));
    return l > 1e-12 ? v * (1 / l) : Vec3d{0, 1, 0};
}

Vec3d gradient(const std::vector<Shape>& shapes, Vec3d p, double e) {
    return Vec3d{Surface::field(shapes, p + Vec3d{e, 0, 0}) - Surface::field(shapes, p - Vec3d{e, 0, 0}),
                 Surface::field(shapes, p + Vec3d{0, e, 0}) - Surface::field(shapes, p - Vec3d{0, e, 0}),
                 Surface::field(shapes, p + Vec3d{0, 0, e}) - Surface::field(shapes, p - Vec3d{0, 0, e})};
}

} // namespace

double Surface::field(const std::vector<Shape>& shapes, Vec3d p) {
    double d = 1e9;
    for (const Shape& s : shapes) {
        if (s.paint) continue;
        const double ds = s.distance(p);
        d = s.carve ? smoothCarve(d, ds, s.blend) : smoothUnion(d, ds, s.blend);
    }
    return d;
}

int Surface::colour(const std::vector<Shape>& shapes, Vec3d p) {
    int found = 0;
    double best = 1e9;
    for (const Shape& s : shapes) {
        if (s.paint || s.carve) continue;
        const double d = s.distance(p);
        if (d < best) {
            best = d;
            found = s.colour;
        }
    }
    for (const Shape& s : shapes)
        if (s.paint && s.distance(p) < 0) found = s.colour;
    return found;
}

Surface Surface::mesh(const std::vector<Shape>& shapes, double step) {
    Vec3d lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const Shape& s : shapes) {
        if (s.paint || s.carve) continue;
        const Vec3d a = s.lower(), b = s.upper();
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    }
    Surface out;
    if (hi.x < lo.x) return out;
    const double margin = 2 * step;
    // The grid starts on a whole multiple of the step, so a solid moved by whole steps meshes the same.
    const Vec3d origin{std::floor((lo.x - margin) / step) * step, std::floor((lo.y - margin) / step) * step,
                       std::floor((lo.z - margin) / step) * step};
    const int nx = int(std::ceil((hi.x + margin - origin.x) / step)) + 1;
    const int ny = int(std::ceil((hi.y + margin - origin.y) / step)) + 1;
    const int nz = int(std::ceil((hi.z + margin - origin.z) / step)) + 1;
    auto at = [&](int i, int j, int k) { return Vec3d{origin.x + i * step, origin.y + j * step, origin.z + k * step}; };
    auto index = [&](int i, int j, int k) { return (std::size_t(k) * std::size_t(ny) + std::size_t(j)) * std::size_t(nx) + std::size_t(i); };

    std::vector<double> values(std::size_t(nx) * std::size_t(ny) * std::size_t(nz));
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                values[index(i, j, k)] = field(shapes, at(i, j, k));

    // One vertex per crossed cell, at the mean of its edge crossings, then pulled onto the surface.
    std::vector<int> cellVertex(values.size(), -1);
    std::vector<Vec3d> points;
    static constexpr std::array<std::array<int, 6>, 12> edges{{{0, 0, 0, 1, 0, 0}, {0, 1, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 1},
                                                               {0, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0},
                                                               {0, 0, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 1},
                                                               {1, 0, 0, 1, 0, 1}, {0, 1, 0, 0, 1, 1}, {1, 1, 0, 1, 1, 1}}};
    for (int k = 0; k + 1 < nz; ++k)
        for (int j = 0; j + 1 < ny; ++j)
            for (int i = 0; i + 1 < nx; ++i) {
                Vec3d sum{0, 0, 0};
                int crossings = 0;
                for (const auto& e : edges) {
                    const double d0 = values[index(i + e[0], j + e[1], k + e[2])];
                    const double d1 = values[index(i + e[3], j + e[4], k + e[5])];
                    if ((d0 < 0) == (d1 < 0)) continue;
                    const double t = d0 / (d0 - d1);
                    const Vec3d p0 = at(i + e[0], j + e[1], k + e[2]), p1 = at(i + e[3], j + e[4], k + e[5]);
                    sum += p0 + (p1 - p0) * t;
                    ++crossings;
                }
                if (crossings == 0) continue;
                Vec3d p = sum * (1.0 / crossings);
                const Vec3d cellLo = at(i, j, k), cellHi = at(i + 1, j + 1, k + 1);
                for (int pass = 0; pass < 3; ++pass) {
                    const Vec3d g = gradient(shapes, p, step * 0.25);
                    const double gg = dot(g, g);
                    if (gg <= 1e-18) break;
                    p -= g * (field(shapes, p) * (2 * step * 0.25) / gg);
                    // Kept near its cell, so thin parts do not fold over.
                    p = {std::clamp(p.x, cellLo.x - 0.5 * step, cellHi.x + 0.5 * step),
                         std::clamp(p.y, cellLo.y - 0.5 * step, cellHi.y + 0.5 * step),
                         std::clamp(p.z, cellLo.z - 0.5 * step, cellHi.z + 0.5 * step)};
                }
                cellVertex[index(i, j, k)] = int(points.size());
                points.push_back(p);
            }

    // Quads around each crossed grid edge; the winding follows the field's gradient outward.
    struct Quad {
        std::array<int, 4> v;
    };
    std::vector<Quad> quads;
    for (int k = 1; k + 1 < nz; ++k)
        for (int j = 1; j + 1 < ny; ++j)
            for (int i = 1; i + 1 < nx; ++i) {
                const double d0 = values[index(i, j, k)];
                for (int axis = 0; axis < 3; ++axis) {
                    const int di = axis == 0, dj = axis == 1, dk = axis == 2;
                    const double d1 = values[index(i + di, j + dj, k + dk)];
                    if ((d0 < 0) == (d1 < 0)) continue;
                    std::array<std::array<int, 3>, 4> cells;
                    if (axis == 0)
                        cells = {{{i, j - 1, k - 1}, {i, j, k - 1}, {i, j, k}, {i, j - 1, k}}};
                    else if (axis == 1)
                        cells = {{{i - 1, j, k - 1}, {i - 1, j, k}, {i, j, k}, {i, j, k - 1}}};
                    else
                        cells = {{{i - 1, j - 1, k}, {i, j - 1, k}, {i, j, k}, {i - 1, j, k}}};
                    Quad q{};
                    bool complete = true;
                    for (int c = 0; c < 4; ++c) {
                        q.v[std::size_t(c)] = cellVertex[index(cells[std::size_t(c)][0], cells[std::size_t(c)][1], cells[std::size_t(c)][2])];
                        if (q.v[std::size_t(c)] < 0) complete = false;
                    }
                    if (!complete) continue;
                    // Inside before the edge's far end means the surface faces along the axis.
                    if (!(d0 < 0)) std::swap(q.v[1], q.v[3]);
                    quads.push_back(q);
                }
            }

    // A vertex gets one copy per swatch that uses it.
    std::vector<Vec3d> pointNormals(points.size());
    for (std::size_t v = 0; v < points.size(); ++v)
        pointNormals[v] = normalised(gradient(shapes, points[v], step * 0.5));
    std::map<std::pair<int, int>, std::uint32_t> copies;
    auto vertexOf = [&](int point, int swatch) {
        auto [it, added] = copies.try_emplace({point, swatch}, std::uint32_t(out.positions.size()));
        if (added) {
            out.positions.push_back(points[std::size_t(point)]);
            out.normals.push_back(pointNormals[std::size_t(point)]);
            out.colours.push_back(swatch);
        }
        return it->second;
    };
    // Colour borders are cut through the triangles, at the point of each edge where the swatch
    // changes, so a border follows the solids' own outline instead of stepping from cell to cell.
    std::vector<int> pointColours(points.size());
    for (std::size_t v = 0; v < points.size(); ++v)
        pointColours[v] = colour(shapes, points[v]);
    auto addPoint = [&](Vec3d p, int swatch) {
        points.push_back(p);
        pointNormals.push_back(normalised(gradient(shapes, p, step * 0.5)));
        pointColours.push_back(swatch);
        return int(points.size()) - 1;
    };
    std::map<std::pair<int, int>, int> cuts;
    auto cut = [&](int a, int b) {
        auto [it, added] = cuts.try_emplace({std::min(a, b), std::max(a, b)}, -1);
        if (!added) return it->second;
        // Halving keeps the end that still has the first point's swatch, so both triangles sharing
        // the edge find the same point whichever way round they walk it.
        Vec3d inner = points[std::size_t(std::min(a, b))], outer = points[std::size_t(std::max(a, b))];
        const int swatch = pointColours[std::size_t(std::min(a, b))];
        for (int pass = 0; pass < 12; ++pass) {
            const Vec3d middle = (inner + outer) * 0.5;
            (colour(shapes, middle) == swatch ? inner : outer) = middle;
        }
        return it->second = addPoint((inner + outer) * 0.5, swatch);
    };
    auto emit = [&](std::array<int, 3> t, int swatch) {
        for (int corner : t) out.indices.push_back(vertexOf(corner, swatch));
    };
    auto triangle = [&](std::array<int, 3> t) {
        const std::array<int, 3> c{pointColours[std::size_t(t[0])], pointColours[std::size_t(t[1])],
                                   pointColours[std::size_t(t[2])]};
        if (c[0] == c[1] && c[1] == c[2]) return emit(t, c[0]);
        if (c[0] != c[1] && c[1] != c[2] && c[0] != c[2]) {
            // Three swatches meet: each corner keeps the part nearest to it, up to the centre.
            const Vec3d centre = (points[std::size_t(t[0])] + points[std::size_t(t[1])] + points[std::size_t(t[2])]) * (1.0 / 3);
            const int m = addPoint(centre, c[0]);
            for (std::size_t k = 0; k < 3; ++k) {
                const int a = t[k], next = t[(k + 1) % 3], previous = t[(k + 2) % 3];
                emit({a, cut(a, next), m}, c[k]);
                emit({a, m, cut(a, previous)}, c[k]);
            }
            return;
        }
        // Two swatches: turn the triangle so the corner that stands alone comes first.
        std::size_t alone = c[1] == c[2] ? 0 : c[0] == c[2] ? 1 : 2;
        const int a = t[alone], b = t[(alone + 1) % 3], d = t[(alone + 2) % 3];
        const int ab = cut(a, b), ad = cut(a, d);
        emit({a, ab, ad}, pointColours[std::size_t(a)]);
        emit({ab, b, d}, pointColours[std::size_t(b)]);
        emit({ab, d, ad}, pointColours[std::size_t(b)]);
    };
    // The shorter diagonal splits the quad, which keeps creases off curved parts.
    for (const Quad& q : quads) {
        const Vec3d p0 = points[std::size_t(q.v[0])], p1 = points[std::size_t(q.v[1])];
        const Vec3d p2 = points[std::size_t(q.v[2])], p3 = points[std::size_t(q.v[3])];
        if (dot(p2 - p0, p2 - p0) <= dot(p3 - p1, p3 - p1)) {
            triangle({q.v[0], q.v[1], q.v[2]});
            triangle({q.v[0], q.v[2], q.v[3]});
        } else {
            triangle({q.v[0], q.v[1], q.v[3]});
            triangle({q.v[1], q.v[2], q.v[3]});
        }
    }
    return out;
}

} // namespace pelorix::stagegen
