#include "gl/CoarseMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace pelorix::gl {

namespace {

// Steps from a colour border whose places stay as they are, and the size (in cubes) below which a
// colour region stays whole.
constexpr int keptRing = 2;
constexpr float smallRegionCubes = 8;

std::uint32_t bits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Pieces of the mesh joined by triangles, over places rather than vertices.
class Pieces {
  public:
    explicit Pieces(std::size_t count) : up_(count) { std::iota(up_.begin(), up_.end(), std::uint32_t(0)); }
    std::uint32_t top(std::uint32_t a) {
        while (up_[a] != a) {
            up_[a] = up_[up_[a]];
            a = up_[a];
        }
        return a;
    }
    void join(std::uint32_t a, std::uint32_t b) {
        a = top(a);
        b = top(b);
        if (a != b) up_[std::max(a, b)] = std::min(a, b);
    }

  private:
    std::vector<std::uint32_t> up_;
};

struct TripleHash {
    std::size_t operator()(const std::array<std::uint32_t, 3>& t) const {
        std::uint64_t h = 1469598103934665603ull;
        for (const std::uint32_t v : t)
            h = (h ^ v) * 1099511628211ull;
        return std::size_t(h);
    }
};

// The triangles in an order that reuses the vertices just shaded, and the vertices numbered in the
// order the triangles first use them: the order that keeps a small vertex cache busy (scored by a
// vertex's place in a cache of 32 and how few triangles still want it).
void orderForCache(CoarseMesh& m) {
    const std::size_t vertices = m.positions.size() / 3, triangles = m.indices.size() / 3;
    if (triangles == 0) return;
    constexpr int cacheSize = 32;
    std::vector<std::vector<std::uint32_t>> uses(vertices);
    for (std::size_t t = 0; t < triangles; ++t)
        for (std::size_t k = 0; k < 3; ++k)
            uses[m.indices[3 * t + k]].push_back(std::uint32_t(t));
    std::vector<int> place(vertices, -1);
    std::vector<float> score(vertices);
    const auto scoreOf = [&](std::size_t v) {
        if (uses[v].empty()) return -1.0f;
        float s = 0;
        if (place[v] >= 0)
            s = place[v] < 3 ? 0.75f : std::pow(1 - float(place[v] - 3) / float(cacheSize - 3), 1.5f);
        return s + 2.0f / std::sqrt(float(uses[v].size()));
    };
    for (std::size_t v = 0; v < vertices; ++v)
        score[v] = scoreOf(v);
    std::vector<char> done(triangles, 0);
    const auto triangleScore = [&](std::size_t t) {
        return score[m.indices[3 * t]] + score[m.indices[3 * t + 1]] + score[m.indices[3 * t + 2]];
    };
    std::vector<std::uint32_t> cache, order;
    order.reserve(triangles);
    std::size_t next = 0; // where to look for a triangle when none in the cache is left
    while (order.size() < triangles) {
        std::size_t best = triangles;
        float bestScore = -1;
        for (const std::uint32_t v : cache)
            for (const std::uint32_t t : uses[v])
                if (const float s = triangleScore(t); s > bestScore) bestScore = s, best = t;
        if (best == triangles) {
            while (done[next])
                ++next;
            best = next;
        }
        done[best] = 1;
        order.push_back(std::uint32_t(best));
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t v = m.indices[3 * best + k];
            auto& u = uses[v];
            u.erase(std::find(u.begin(), u.end(), std::uint32_t(best)));
            cache.erase(std::remove(cache.begin(), cache.end(), v), cache.end());
            cache.insert(cache.begin(), v);
        }
        if (cache.size() > std::size_t(cacheSize)) {
            for (std::size_t i = std::size_t(cacheSize); i < cache.size(); ++i)
                place[cache[i]] = -1, score[cache[i]] = scoreOf(cache[i]);
            cache.resize(std::size_t(cacheSize));
        }
        for (std::size_t i = 0; i < cache.size(); ++i)
            place[cache[i]] = int(i), score[cache[i]] = scoreOf(cache[i]);
    }
    // Renumbered by first use.
    std::vector<std::uint32_t> number(vertices, std::numeric_limits<std::uint32_t>::max()), indices;
    indices.reserve(m.indices.size());
    std::uint32_t count = 0;
    std::vector<std::uint32_t> from;
    from.reserve(vertices);
    for (const std::uint32_t t : order)
        for (std::size_t k = 0; k < 3; ++k) {
            std::uint32_t& n = number[m.indices[3 * t + k]];
            if (n == std::numeric_limits<std::uint32_t>::max())
                n = count++, from.push_back(m.indices[3 * t + k]);
            indices.push_back(n);
        }
    const auto reorder = [&](auto& values, std::size_t per) {
        if (values.empty()) return;
        std::remove_reference_t<decltype(values)> out;
        out.reserve(from.size() * per);
        for (const std::uint32_t v : from)
            out.insert(out.end(), values.begin() + std::ptrdiff_t(v * per),
                       values.begin() + std::ptrdiff_t(v * per + per));
        values = std::move(out);
    };
    reorder(m.positions, 3);
    reorder(m.normals, 3);
    reorder(m.texcoords, 2);
    reorder(m.colours, 3);
    reorder(m.joints, 4);
    reorder(m.weights, 4);
    m.indices = std::move(indices);
}

} // namespace

float CoarseMesh::typicalEdge(const draw::GeometrySource& source) {
    const std::vector<float>& p = source.positions();
    const std::vector<std::uint32_t>& idx = source.indices();
    std::vector<float> lengths;
    lengths.reserve(idx.size());
    const std::size_t n = source.vertexCount();
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t a = idx[t + k], b = idx[t + (k + 1) % 3];
            if (a >= n || b >= n) continue;
            const float dx = p[3 * a] - p[3 * b], dy = p[3 * a + 1] - p[3 * b + 1],
                        dz = p[3 * a + 2] - p[3 * b + 2];
            lengths.push_back(std::sqrt(dx * dx + dy * dy + dz * dz));
        }
    if (lengths.empty()) return 0;
    const auto middle = lengths.begin() + std::ptrdiff_t(lengths.size() / 2);
    std::nth_element(lengths.begin(), middle, lengths.end());
    return *middle;
}

CoarseMesh CoarseMesh::of(const draw::GeometrySource& source, const std::vector<std::uint16_t>* joints,
                          const std::vector<float>* weights, float cube) {
    CoarseMesh out;
    const std::size_t n = source.vertexCount();
    const std::vector<float>& pos = source.positions();
    const std::vector<float>& nor = source.normals();
    const std::vector<float>& tex = source.texcoords();
    const std::vector<float>& col = source.colours();
    const bool skinned = joints && weights && joints->size() >= 4 * n && weights->size() >= 4 * n;
    if (n == 0 || !(cube > 0) || !std::isfinite(cube)) return out;

    // Places: vertices at the same point are one place.
    std::vector<std::uint32_t> placeOf(n);
    std::vector<std::uint32_t> firstAt; // a vertex at each place
    {
        std::map<std::array<std::uint32_t, 3>, std::uint32_t> places;
        for (std::size_t v = 0; v < n; ++v) {
            const std::array<std::uint32_t, 3> key{bits(pos[3 * v]), bits(pos[3 * v + 1]),
                                                   bits(pos[3 * v + 2])};
            const auto [it, added] = places.try_emplace(key, std::uint32_t(firstAt.size()));
            if (added) firstAt.push_back(std::uint32_t(v));
            placeOf[v] = it->second;
        }
    }
    const std::vector<std::uint32_t>& idx = source.indices();
    Pieces pieces(firstAt.size());
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        if (idx[t] >= n || idx[t + 1] >= n || idx[t + 2] >= n) continue;
        pieces.join(placeOf[idx[t]], placeOf[idx[t + 1]]);
        pieces.join(placeOf[idx[t]], placeOf[idx[t + 2]]);
    }

    // Each vertex's look (texture coordinates and colour), and each place's: its vertices' one look,
    // or none where colours meet.
    const bool hasNormals = nor.size() >= 3 * n, hasTex = tex.size() >= 2 * n,
               hasColours = col.size() >= 3 * n;
    std::vector<std::uint32_t> lookOf(n);
    {
        std::map<std::array<std::uint32_t, 5>, std::uint32_t> looks;
        for (std::size_t v = 0; v < n; ++v) {
            std::array<std::uint32_t, 5> look{};
            if (hasTex) look[0] = bits(tex[2 * v]), look[1] = bits(tex[2 * v + 1]);
            if (hasColours)
                look[2] = bits(col[3 * v]), look[3] = bits(col[3 * v + 1]), look[4] = bits(col[3 * v + 2]);
            lookOf[v] = looks.try_emplace(look, std::uint32_t(looks.size())).first->second;
        }
    }
    // A place's look: its vertices' one look, or none where colours meet.
    constexpr std::uint32_t border = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> placeLook(firstAt.size());
    for (std::size_t place = 0; place < firstAt.size(); ++place)
        placeLook[place] = lookOf[firstAt[place]];
    for (std::size_t v = 0; v < n; ++v)
        if (placeLook[placeOf[v]] != lookOf[v]) placeLook[placeOf[v]] = border;

    // Places that stay as they are: where colours meet, the places a few steps from there, and every
    // place of a colour region (one look, joined by triangles) only a few cubes across. Gathered,
    // a border's neighbours drag it into steps a pixel or two deep, and a small region (an eye, the
    // nose, a glint) loses its shape: the owner sees both at once.
    std::vector<char> kept(firstAt.size(), 0);
    {
        std::vector<std::vector<std::uint32_t>> next(firstAt.size());
        Pieces regions(firstAt.size());
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            if (idx[t] >= n || idx[t + 1] >= n || idx[t + 2] >= n) continue;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t a = placeOf[idx[t + k]], b = placeOf[idx[t + (k + 1) % 3]];
                next[a].push_back(b);
                next[b].push_back(a);
                if (placeLook[a] != border && placeLook[a] == placeLook[b]) regions.join(a, b);
            }
        }
        std::vector<std::uint32_t> ring;
        for (std::size_t place = 0; place < firstAt.size(); ++place)
            if (placeLook[place] == border) kept[place] = 1, ring.push_back(std::uint32_t(place));
        for (int step = 0; step < keptRing; ++step) {
            std::vector<std::uint32_t> further;
            for (const std::uint32_t a : ring)
                for (const std::uint32_t b : next[a])
                    if (!kept[b]) kept[b] = 1, further.push_back(b);
            ring = std::move(further);
        }
        std::unordered_map<std::uint32_t, draw::Box> extent;
        for (std::size_t place = 0; place < firstAt.size(); ++place) {
            if (placeLook[place] == border) continue;
            const std::uint32_t v = firstAt[place];
            extent[regions.top(std::uint32_t(place))].include(
                Vec3f{pos[3 * v], pos[3 * v + 1], pos[3 * v + 2]});
        }
        for (std::size_t place = 0; place < firstAt.size(); ++place) {
            if (placeLook[place] == border) continue;
            const draw::Box& b = extent.at(regions.top(std::uint32_t(place)));
            const float across = std::max({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z});
            if (across < smallRegionCubes * cube) kept[place] = 1;
        }
    }

    // Each place's cube: by piece, look, the way it faces (its normal's largest part and that part's
    // sign) and where it lies; a kept place is a cube of its own.
    const draw::Box& box = source.bounds();
    std::vector<std::uint32_t> cubeOf(firstAt.size());
    std::vector<std::array<double, 4>> sums; // x, y, z, count
    {
        std::map<std::array<std::int64_t, 5>, std::uint32_t> cubes;
        for (std::size_t place = 0; place < firstAt.size(); ++place) {
            const std::uint32_t v = firstAt[place];
            int facing = 0;
            if (hasNormals) {
                const float nx = nor[3 * v], ny = nor[3 * v + 1], nz = nor[3 * v + 2];
                const float ax = std::abs(nx), ay = std::abs(ny), az = std::abs(nz);
                const int axis = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
                facing = axis * 2 + ((axis == 0 ? nx : axis == 1 ? ny : nz) < 0 ? 1 : 0);
            }
            const auto cell = [&](float p, float lo) { return std::int64_t(std::floor((p - lo) / cube)); };
            const std::array<std::int64_t, 5> key =
                kept[place]
                    ? std::array<std::int64_t, 5>{-1, std::int64_t(place), 0, 0, 0}
                    : std::array<std::int64_t, 5>{std::int64_t(pieces.top(std::uint32_t(place))) * 6 + facing,
                                                  std::int64_t(placeLook[place]), cell(pos[3 * v], box.min.x),
                                                  cell(pos[3 * v + 1], box.min.y),
                                                  cell(pos[3 * v + 2], box.min.z)};
            const auto [it, added] = cubes.try_emplace(key, std::uint32_t(sums.size()));
            if (added) sums.push_back({0, 0, 0, 0});
            cubeOf[place] = it->second;
            auto& s = sums[it->second];
            s[0] += pos[3 * v];
            s[1] += pos[3 * v + 1];
            s[2] += pos[3 * v + 2];
            s[3] += 1;
        }
    }
    // Each cube's vertex: the one nearest the mean of its places.
    std::vector<std::uint32_t> chosen(sums.size(), 0);
    {
        std::vector<double> nearest(sums.size(), std::numeric_limits<double>::infinity());
        for (std::size_t place = 0; place < firstAt.size(); ++place) {
            const std::uint32_t v = firstAt[place], c = cubeOf[place];
            const auto& s = sums[c];
            const double dx = pos[3 * v] - s[0] / s[3], dy = pos[3 * v + 1] - s[1] / s[3],
                         dz = pos[3 * v + 2] - s[2] / s[3];
            const double d = dx * dx + dy * dy + dz * dz;
            if (d < nearest[c]) {
                nearest[c] = d;
                chosen[c] = v;
            }
        }
    }

    // A vertex of the copy per cube and look that lands in it.
    std::unordered_map<std::uint64_t, std::uint32_t> made;
    const auto vertex = [&](std::uint32_t v) {
        const std::uint32_t lookId = lookOf[v];
        const std::uint32_t c = cubeOf[placeOf[v]];
        const auto [it, added] =
            made.try_emplace((std::uint64_t(c) << 32) | lookId, std::uint32_t(out.positions.size() / 3));
        if (!added) return it->second;
        const std::uint32_t at = chosen[c];
        out.positions.insert(out.positions.end(), {pos[3 * at], pos[3 * at + 1], pos[3 * at + 2]});
        if (hasNormals)
            out.normals.insert(out.normals.end(), {nor[3 * at], nor[3 * at + 1], nor[3 * at + 2]});
        if (hasTex) out.texcoords.insert(out.texcoords.end(), {tex[2 * v], tex[2 * v + 1]});
        if (hasColours) out.colours.insert(out.colours.end(), {col[3 * v], col[3 * v + 1], col[3 * v + 2]});
        if (skinned) {
            out.joints.insert(out.joints.end(), joints->begin() + std::ptrdiff_t(4 * at),
                              joints->begin() + std::ptrdiff_t(4 * at + 4));
            out.weights.insert(out.weights.end(), weights->begin() + std::ptrdiff_t(4 * at),
                               weights->begin() + std::ptrdiff_t(4 * at + 4));
        }
        return it->second;
    };

    // The triangles that keep three cubes, in the mesh's own order. Several may land on the same
    // three: turned the same way they are one triangle drawn again, turned opposite ways a fold that
    // hides nothing. Each three is drawn as often as the ways it is turned do not cancel, which keeps
    // a closed surface closed.
    struct Landing {
        std::array<std::uint32_t, 3> cubes; // the least first, the other two in order
        int turn = 0;                       // +1 as listed, -1 the other way round
    };
    const auto landing = [&](std::size_t t) -> std::optional<Landing> {
        const std::uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
        if (a >= n || b >= n || c >= n) return std::nullopt;
        std::array<std::uint32_t, 3> cubes{cubeOf[placeOf[a]], cubeOf[placeOf[b]], cubeOf[placeOf[c]]};
        if (cubes[0] == cubes[1] || cubes[1] == cubes[2] || cubes[0] == cubes[2]) return std::nullopt;
        std::rotate(cubes.begin(), std::min_element(cubes.begin(), cubes.end()), cubes.end());
        if (cubes[1] < cubes[2]) return Landing{cubes, 1};
        std::swap(cubes[1], cubes[2]);
        return Landing{cubes, -1};
    };
    std::unordered_map<std::array<std::uint32_t, 3>, std::pair<int, int>, TripleHash> turns; // net, drawn
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3)
        if (const auto l = landing(t)) turns[l->cubes].first += l->turn;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const auto l = landing(t);
        if (!l) continue;
        auto& [net, drawn] = turns[l->cubes];
        if (net * l->turn <= 0 || drawn >= std::abs(net)) continue;
        ++drawn;
        out.indices.insert(out.indices.end(), {vertex(idx[t]), vertex(idx[t + 1]), vertex(idx[t + 2])});
    }
    orderForCache(out);
    return out;
}

} // namespace pelorix::gl
