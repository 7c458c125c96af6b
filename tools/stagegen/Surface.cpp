#include "Surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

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

// The sampling grid around the solids, with a margin of two steps.
struct Grid {
    Vec3d origin{};
    int nx = 0, ny = 0, nz = 0;
    double step = 0;

    Vec3d at(int i, int j, int k) const {
        return Vec3d{origin.x + i * step, origin.y + j * step, origin.z + k * step};
    }
    std::size_t index(int i, int j, int k) const {
        return (std::size_t(k) * std::size_t(ny) + std::size_t(j)) * std::size_t(nx) + std::size_t(i);
    }
    std::size_t size() const { return std::size_t(nx) * std::size_t(ny) * std::size_t(nz); }
};

// Absent when there is no solid to mesh.
std::optional<Grid> gridAround(const std::vector<Shape>& shapes, double step) {
    Vec3d lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const Shape& s : shapes) {
        if (s.paint || s.carve) continue;
        const Vec3d a = s.lower(), b = s.upper();
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    }
    if (hi.x < lo.x) return std::nullopt;
    const double margin = 2 * step;
    Grid grid;
    grid.step = step;
    // The grid starts on a whole multiple of the step, so a solid moved by whole steps meshes the same.
    grid.origin = {std::floor((lo.x - margin) / step) * step, std::floor((lo.y - margin) / step) * step,
                   std::floor((lo.z - margin) / step) * step};
    grid.nx = int(std::ceil((hi.x + margin - grid.origin.x) / step)) + 1;
    grid.ny = int(std::ceil((hi.y + margin - grid.origin.y) / step)) + 1;
    grid.nz = int(std::ceil((hi.z + margin - grid.origin.z) / step)) + 1;
    return grid;
}

std::vector<double> sampleField(const std::vector<Shape>& shapes, const Grid& grid) {
    std::vector<double> values(grid.size());
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i)
                values[grid.index(i, j, k)] = Surface::field(shapes, grid.at(i, j, k));
    return values;
}

struct CellPoints {
    std::vector<int> cellVertex; // per grid point, the point of the cell it is the low corner of, or -1
    std::vector<Vec3d> points;
};

// One vertex per crossed cell, at the mean of its edge crossings, then pulled onto the surface.
CellPoints cellPoints(const std::vector<Shape>& shapes, const Grid& grid, const std::vector<double>& values) {
    const double step = grid.step;
    CellPoints out;
    out.cellVertex.assign(values.size(), -1);
    static constexpr std::array<std::array<int, 6>, 12> edges{{{0, 0, 0, 1, 0, 0}, {0, 1, 0, 1, 1, 0}, {0, 0, 1, 1, 0, 1},
                                                               {0, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0},
                                                               {0, 0, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 1},
                                                               {1, 0, 0, 1, 0, 1}, {0, 1, 0, 0, 1, 1}, {1, 1, 0, 1, 1, 1}}};
    for (int k = 0; k + 1 < grid.nz; ++k)
        for (int j = 0; j + 1 < grid.ny; ++j)
            for (int i = 0; i + 1 < grid.nx; ++i) {
                Vec3d sum{0, 0, 0};
                int crossings = 0;
                for (const auto& e : edges) {
                    const double d0 = values[grid.index(i + e[0], j + e[1], k + e[2])];
                    const double d1 = values[grid.index(i + e[3], j + e[4], k + e[5])];
                    if ((d0 < 0) == (d1 < 0)) continue;
                    const double t = d0 / (d0 - d1);
                    const Vec3d p0 = grid.at(i + e[0], j + e[1], k + e[2]),
                                p1 = grid.at(i + e[3], j + e[4], k + e[5]);
                    sum += p0 + (p1 - p0) * t;
                    ++crossings;
                }
                if (crossings == 0) continue;
                Vec3d p = sum * (1.0 / crossings);
                const Vec3d cellLo = grid.at(i, j, k), cellHi = grid.at(i + 1, j + 1, k + 1);
                for (int pass = 0; pass < 3; ++pass) {
                    const Vec3d g = gradient(shapes, p, step * 0.25);
                    const double gg = dot(g, g);
                    if (gg <= 1e-18) break;
                    p -= g * (Surface::field(shapes, p) * (2 * step * 0.25) / gg);
                    // Kept near its cell, so thin parts do not fold over.
                    p = {std::clamp(p.x, cellLo.x - 0.5 * step, cellHi.x + 0.5 * step),
                         std::clamp(p.y, cellLo.y - 0.5 * step, cellHi.y + 0.5 * step),
                         std::clamp(p.z, cellLo.z - 0.5 * step, cellHi.z + 0.5 * step)};
                }
                out.cellVertex[grid.index(i, j, k)] = int(out.points.size());
                out.points.push_back(p);
            }
    return out;
}

struct Quad {
    std::array<int, 4> v;
};

// Quads around each crossed grid edge; the winding follows the field's gradient outward.
std::vector<Quad> edgeQuads(const Grid& grid, const std::vector<double>& values,
                            const std::vector<int>& cellVertex) {
    std::vector<Quad> quads;
    for (int k = 1; k + 1 < grid.nz; ++k)
        for (int j = 1; j + 1 < grid.ny; ++j)
            for (int i = 1; i + 1 < grid.nx; ++i) {
                const double d0 = values[grid.index(i, j, k)];
                for (int axis = 0; axis < 3; ++axis) {
                    const int di = axis == 0, dj = axis == 1, dk = axis == 2;
                    const double d1 = values[grid.index(i + di, j + dj, k + dk)];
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
                        q.v[std::size_t(c)] = cellVertex[grid.index(
                            cells[std::size_t(c)][0], cells[std::size_t(c)][1], cells[std::size_t(c)][2])];
                        if (q.v[std::size_t(c)] < 0) complete = false;
                    }
                    if (!complete) continue;
                    // Inside before the edge's far end means the surface faces along the axis.
                    if (!(d0 < 0)) std::swap(q.v[1], q.v[3]);
                    quads.push_back(q);
                }
            }
    return quads;
}

// How near either end of an edge a colour border may cross it, as a share of the edge.
constexpr double borderMargin = 0.15;

// Writes triangles into a surface, each in one swatch. A vertex gets one copy per swatch that uses it.
// Colour borders are cut through the triangles, at the point of each edge where the swatch changes, so a
// border follows the solids' own outline instead of stepping from cell to cell.
class SwatchTriangles {
  public:
    SwatchTriangles(const std::vector<Shape>& shapes, double step, std::vector<Vec3d> points, Surface& out)
        : shapes_(shapes), step_(step), points_(std::move(points)), out_(out) {
        normals_.resize(points_.size());
        for (std::size_t v = 0; v < points_.size(); ++v)
            normals_[v] = normalised(gradient(shapes_, points_[v], step_ * 0.5));
        colours_.resize(points_.size());
        for (std::size_t v = 0; v < points_.size(); ++v)
            colours_[v] = Surface::colour(shapes_, points_[v]);
    }

    // The shorter diagonal splits the quad, which keeps creases off curved parts, unless it leaves a
    // triangle far thinner than the other diagonal would (a quad folded over a sharp edge).
    void quad(const Quad& q) {
        const Vec3d p0 = points_[std::size_t(q.v[0])], p1 = points_[std::size_t(q.v[1])];
        const Vec3d p2 = points_[std::size_t(q.v[2])], p3 = points_[std::size_t(q.v[3])];
        auto area = [](Vec3d a, Vec3d b, Vec3d c) {
            const Vec3d n = cross(b - a, c - a);
            return std::sqrt(dot(n, n));
        };
        const double across02 = std::min(area(p0, p1, p2), area(p0, p2, p3));
        const double across13 = std::min(area(p0, p1, p3), area(p1, p2, p3));
        const bool shorter02 = dot(p2 - p0, p2 - p0) <= dot(p3 - p1, p3 - p1);
        if (shorter02 ? across02 >= 0.25 * across13 : across13 < 0.25 * across02) {
            triangle({q.v[0], q.v[1], q.v[2]});
            triangle({q.v[0], q.v[2], q.v[3]});
        } else {
            triangle({q.v[0], q.v[1], q.v[3]});
            triangle({q.v[1], q.v[2], q.v[3]});
        }
    }

  private:
    void triangle(std::array<int, 3> t) {
        // Two cells whose points met (the surface through a grid point) leave a quad of three corners.
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) return;
        const std::array<int, 3> c{colours_[std::size_t(t[0])], colours_[std::size_t(t[1])],
                                   colours_[std::size_t(t[2])]};
        if (c[0] == c[1] && c[1] == c[2]) return emit(t, c[0]);
        if (c[0] != c[1] && c[1] != c[2] && c[0] != c[2]) {
            // Three swatches meet: each corner keeps the part nearest to it, up to the centre.
            const Vec3d centre =
                (points_[std::size_t(t[0])] + points_[std::size_t(t[1])] + points_[std::size_t(t[2])]) *
                (1.0 / 3);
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
        emit({a, ab, ad}, colours_[std::size_t(a)]);
        emit({ab, b, d}, colours_[std::size_t(b)]);
        emit({ab, d, ad}, colours_[std::size_t(b)]);
    }

    void emit(std::array<int, 3> t, int swatch) {
        for (int corner : t)
            out_.indices.push_back(vertexOf(corner, swatch));
    }

    std::uint32_t vertexOf(int point, int swatch) {
        auto [it, added] = copies_.try_emplace({point, swatch}, std::uint32_t(out_.positions.size()));
        if (added) {
            out_.positions.push_back(points_[std::size_t(point)]);
            out_.normals.push_back(normals_[std::size_t(point)]);
            out_.colours.push_back(swatch);
        }
        return it->second;
    }

    int addPoint(Vec3d p, int swatch) {
        points_.push_back(p);
        normals_.push_back(normalised(gradient(shapes_, p, step_ * 0.5)));
        colours_.push_back(swatch);
        return int(points_.size()) - 1;
    }

    // The border point on the edge between two points of different swatches.
    int cut(int a, int b) {
        auto [it, added] = cuts_.try_emplace({std::min(a, b), std::max(a, b)}, -1);
        if (!added) return it->second;
        // Halving keeps the end that still has the first point's swatch, so both triangles sharing
        // the edge find the same point whichever way round they walk it.
        Vec3d inner = points_[std::size_t(std::min(a, b))], outer = points_[std::size_t(std::max(a, b))];
        const int swatch = colours_[std::size_t(std::min(a, b))];
        for (int pass = 0; pass < 12; ++pass) {
            const Vec3d middle = (inner + outer) * 0.5;
            (Surface::colour(shapes_, middle) == swatch ? inner : outer) = middle;
        }
        // A border that passes right by a point is kept a little off it, so the cut leaves no sliver.
        const Vec3d from = points_[std::size_t(std::min(a, b))], edge = points_[std::size_t(std::max(a, b))] - from;
        const double along = std::clamp(dot((inner + outer) * 0.5 - from, edge) / std::max(dot(edge, edge), 1e-30),
                                        borderMargin, 1 - borderMargin);
        return it->second = addPoint(from + edge * along, swatch);
    }

    const std::vector<Shape>& shapes_;
    double step_;
    std::vector<Vec3d> points_;
    std::vector<Vec3d> normals_;
    std::vector<int> colours_;
    std::map<std::pair<int, int>, std::uint32_t> copies_;
    std::map<std::pair<int, int>, int> cuts_;
    Surface& out_;
};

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
    // Inside a hollow, what is set into it afterwards shows its own colour where the point lies on
    // it; the hollow's walls keep the colour of the solid they were carved out of.
    constexpr double onSolid = 0.005;
    for (const Shape& s : shapes) {
        if (s.paint) continue;
        if (s.carve) {
            if (s.distance(p) < 0) best = onSolid;
            continue;
        }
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
    Surface out;
    const auto grid = gridAround(shapes, step);
    if (!grid) return out;
    const std::vector<double> values = sampleField(shapes, *grid);
    CellPoints cells = cellPoints(shapes, *grid, values);
    std::vector<Quad> quads = edgeQuads(*grid, values, cells.cellVertex);
    // Where the surface runs through a grid point, the cells around it can put their points on the
    // very same spot; they are one point of the surface, or the triangles between them have no area.
    const double near = step * 0.03;
    std::map<std::array<long long, 3>, std::vector<int>> at;
    std::vector<int> same(cells.points.size());
    for (std::size_t v = 0; v < cells.points.size(); ++v) {
        const Vec3d p = cells.points[v];
        const std::array<long long, 3> key{std::llround(std::floor(p.x / near)), std::llround(std::floor(p.y / near)),
                                           std::llround(std::floor(p.z / near))};
        same[v] = int(v);
        for (long long dx = -1; dx <= 1 && same[v] == int(v); ++dx)
            for (long long dy = -1; dy <= 1 && same[v] == int(v); ++dy)
                for (long long dz = -1; dz <= 1 && same[v] == int(v); ++dz)
                    if (const auto it = at.find({key[0] + dx, key[1] + dy, key[2] + dz}); it != at.end())
                        for (int other : it->second) {
                            const Vec3d d = cells.points[std::size_t(other)] - p;
                            if (dot(d, d) <= near * near) {
                                same[v] = other;
                                break;
                            }
                        }
        if (same[v] == int(v)) at[key].push_back(int(v));
    }
    for (Quad& q : quads)
        for (int& corner : q.v)
            corner = same[std::size_t(corner)];
    SwatchTriangles triangles(shapes, step, std::move(cells.points), out);
    for (const Quad& q : quads)
        triangles.quad(q);
    return out;
}

} // namespace pelorix::stagegen
