/*
 * Measures models in their rest pose in two ways: whether each mesh primitive is a closed surface
 * without slivers, and how a worn item sits on a body. The first welds vertices by place, counts
 * directed edges and compares triangle areas with the median. The second needs a BodySurface built
 * beforehand from the posed body; seatOf brings the item's vertices into the body's space and asks
 * that surface for each one's distance. The results are text lines or the numbers of a Seat, and
 * judging a Seat is left to the caller.
 */
#include "ItemChecks.h"

#include "character/Wardrobe.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace pelorix::stagegen {
namespace {

std::string decimals(double v, int places) {
    return NumberText::fixedDecimals(v, places);
}

// The world matrix of every node in the rest pose.
std::vector<Mat4f> restWorld(const GLTFModel& model) {
    return model.world(model.local(nullptr, 0));
}

// The faults of one primitive placed by its node's matrix: edges not shared by exactly two
// triangles once each way (after welding the copies a colour border makes of a vertex), and
// triangles below the sliver area.
std::vector<std::string> primitiveFaults(const GLTFModel::Primitive& prim, const Mat4f& world) {
    std::vector<Vec3f> points(prim.vertexCount());
    Vec3f lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (std::size_t v = 0; v < points.size(); ++v) {
        points[v] = world.transformPoint({prim.positions[3 * v], prim.positions[3 * v + 1], prim.positions[3 * v + 2]});
        lo = {std::min(lo.x, points[v].x), std::min(lo.y, points[v].y), std::min(lo.z, points[v].z)};
        hi = {std::max(hi.x, points[v].x), std::max(hi.y, points[v].y), std::max(hi.z, points[v].z)};
    }
    // The floor of 1e-9 keeps the welding unit above zero when all points coincide.
    const double extent = std::max({double(hi.x - lo.x), double(hi.y - lo.y), double(hi.z - lo.z), 1e-9});
    // Copies of a point (one per colour at a border) are one vertex of the surface.
    std::map<std::tuple<long, long, long>, std::uint32_t> welded;
    std::vector<std::uint32_t> id(points.size());
    const double unit = extent * 1e-6;
    for (std::size_t v = 0; v < points.size(); ++v) {
        // Rounding to a millionth of the extent makes the welding independent of the model's
        // scale: at an extent of 2, points are compared in steps of 0.000002.
        const auto key = std::make_tuple(std::lround(points[v].x / unit), std::lround(points[v].y / unit),
                                         std::lround(points[v].z / unit));
        // A new place takes the next free number; a known one keeps the number of its first
        // vertex.
        id[v] = welded.try_emplace(key, std::uint32_t(welded.size())).first->second;
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    std::vector<double> areas;
    for (std::size_t t = 0; t + 2 < prim.indices.size(); t += 3) {
        const std::uint32_t a = prim.indices[t], b = prim.indices[t + 1], c = prim.indices[t + 2];
        areas.push_back(0.5 * double(length(cross(points[b] - points[a], points[c] - points[a]))));
        // Edges are counted by welded ids and by direction. An edge whose two ends were welded
        // into one is left out, since it would be its own reverse.
        for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
            if (id[p] != id[q]) ++directed[{id[p], id[q]}];
    }
    std::vector<double> sorted = areas;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    // The median, unlike the mean, is hardly moved by a few very large or tiny triangles.
    const double typical = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    std::size_t slivers = 0;
    double smallest = 1e30;
    for (double area : areas) {
        smallest = std::min(smallest, area);
        if (area < sliverArea * typical) ++slivers;
    }
    std::size_t open = 0, twisted = 0;
    for (const auto& [edge, count] : directed) {
        // Two neighbours that agree run their shared edge in opposite directions, 3 to 7 and 7 to
        // 3, each counted once. If one is flipped, 3 to 7 counts twice and is twisted; without a
        // neighbour, 7 to 3 is missing and the edge is open.
        const auto back = directed.find({edge.second, edge.first});
        const int reverse = back == directed.end() ? 0 : back->second;
        if (count > 1) ++twisted;
        else if (reverse == 0) ++open;
    }
    std::vector<std::string> out;
    if (open > 0) out.push_back(std::to_string(open) + " edges on a hole");
    if (twisted > 0) out.push_back(std::to_string(twisted) + " edges shared by more than two triangles or turned the wrong way");
    // A sliver is only counted when its area is below a share of the median, so the median is
    // above zero here and the division holds.
    if (slivers > 0)
        out.push_back(std::to_string(slivers) + " sliver triangles (the smallest " +
                      decimals(100 * smallest / typical, 2) + " % of the typical one)");
    return out;
}

} // namespace

std::vector<std::string> meshFaults(const GLTFModel& model) {
    std::vector<std::string> out;
    const auto world = restWorld(model);
    for (std::size_t n = 0; n < model.nodes().size(); ++n) {
        const auto& node = model.nodes()[n];
        if (!node.mesh) continue;
        const auto& mesh = model.meshes()[*node.mesh];
        // Each primitive is welded on its own, so a surface split over two primitives reports its
        // seam as a hole in both.
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p)
            for (const auto& why : primitiveFaults(mesh.primitives[p], world[n]))
                out.push_back((node.name.empty() ? mesh.name : node.name) + " (" + std::to_string(p) + "): " + why);
    }
    return out;
}

BodySurface::BodySurface(std::vector<Vec3f> points, std::vector<Vec3f> normals, double cell)
    : points_(std::move(points)), normals_(std::move(normals)), cell_(cell) {
    Vec3f lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const auto& p : points_) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    origin_ = lo;
    // The extra cell takes the points on the upper border: an extent of 1.0 with cells of 0.3
    // gives 4 cells, and the farthest point falls into index 3.
    nx_ = int((hi.x - lo.x) / cell_) + 1;
    ny_ = int((hi.y - lo.y) / cell_) + 1;
    nz_ = int((hi.z - lo.z) / cell_) + 1;
    buckets_.resize(std::size_t(nx_) * std::size_t(ny_) * std::size_t(nz_));
    for (std::size_t v = 0; v < points_.size(); ++v) {
        const int i = int((points_[v].x - lo.x) / cell_), j = int((points_[v].y - lo.y) / cell_),
                  k = int((points_[v].z - lo.z) / cell_);
        // x runs fastest, then y, then z; signedDistance must use the same order.
        buckets_[(std::size_t(k) * std::size_t(ny_) + std::size_t(j)) * std::size_t(nx_) + std::size_t(i)].push_back(
            std::uint32_t(v));
    }
}

double BodySurface::signedDistance(Vec3f p) const {
    // The point may lie outside the grid, so floor is used: half a cell below the origin is cell
    // -1, not 0.
    const int ci = int(std::floor((p.x - origin_.x) / cell_)), cj = int(std::floor((p.y - origin_.y) / cell_)),
              ck = int(std::floor((p.z - origin_.z) / cell_));
    double best = 1e30;
    std::uint32_t nearest = 0;
    // Rings of cells outward until the nearest found lies closer than the next ring can hold.
    for (int r = 0; r < std::max({nx_, ny_, nz_}) + std::abs(ci) + std::abs(cj) + std::abs(ck); ++r) {
        // Ring r lies at least r - 1 cells away. With cells of 0.1 and a best of 0.15, ring 2 is
        // still searched and ring 3 is not.
        if (best < double(r - 1) * cell_) break;
        for (int k = ck - r; k <= ck + r; ++k)
            for (int j = cj - r; j <= cj + r; ++j)
                for (int i = ci - r; i <= ci + r; ++i) {
                    // Only the shell of the cube is new; its inside was searched by the smaller
                    // rings.
                    if (std::max({std::abs(i - ci), std::abs(j - cj), std::abs(k - ck)}) != r) continue;
                    if (i < 0 || j < 0 || k < 0 || i >= nx_ || j >= ny_ || k >= nz_) continue;
                    for (std::uint32_t v : buckets_[(std::size_t(k) * std::size_t(ny_) + std::size_t(j)) * std::size_t(nx_) +
                                                    std::size_t(i)]) {
                        const double d = double(length(p - points_[v]));
                        if (d < best) {
                            best = d;
                            nearest = v;
                        }
                    }
                }
    }
    return dot(p - points_[nearest], normals_[nearest]) < 0 ? -best : best;
}

Seat seatOf(const GLTFModel& item, const BodySurface& body, const Mat4f& boneRest, double height,
            const std::array<double, 3>& at, const std::array<double, 3>& turn, double size) {
    // Only the bone's position enters, not its rotation. At height 2, a bone at y 1.5 and an
    // offset of 0.1 put the item at y 1.7.
    const auto m = Brain::Wardrobe::compose({turn[0], turn[1], turn[2]}, height * size,
                                            {height * at[0] + double(boneRest.position().x),
                                             height * at[1] + double(boneRest.position().y),
                                             height * at[2] + double(boneRest.position().z)});
    std::vector<float> column(m.begin(), m.end());
    const Mat4f mount = Mat4f::fromColumnMajor(column.data());
    const auto world = restWorld(item);
    Seat seat;
    seat.gap = 1e30;
    Vec3f lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    std::size_t count = 0, sunk = 0;
    constexpr double tolerance = 0.01; // pet heights
    for (std::size_t n = 0; n < item.nodes().size(); ++n) {
        if (!item.nodes()[n].mesh) continue;
        for (const auto& prim : item.meshes()[*item.nodes()[n].mesh].primitives)
            for (std::size_t v = 0; v < prim.vertexCount(); ++v) {
                const Vec3f p = mount.transformPoint(
                    world[n].transformPoint({prim.positions[3 * v], prim.positions[3 * v + 1], prim.positions[3 * v + 2]}));
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                const double d = body.signedDistance(p) / height;
                // Vertices inside the body count as distance 0, so a single one makes the gap 0.
                seat.gap = std::min(seat.gap, std::max(d, 0.0));
                // At height 2, a vertex 0.03 deep gives d = -0.015 and counts as sunk; one 0.01
                // deep gives -0.005 and does not.
                if (d < -tolerance) ++sunk;
                ++count;
            }
    }
    // The extent is taken along the axes after mounting, so the turn affects it as well as the
    // size.
    seat.size = std::max({double(hi.x - lo.x), double(hi.y - lo.y), double(hi.z - lo.z)}) / height;
    // The share is of vertices, not of area, so densely meshed regions weigh more.
    seat.sunk = count ? double(sunk) / double(count) : 0;
    return seat;
}

} // namespace pelorix::stagegen
