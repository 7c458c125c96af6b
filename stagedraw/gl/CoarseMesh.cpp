#include "gl/CoarseMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <queue>
#include <unordered_map>

namespace pelorix::gl {

namespace {

// How far a triangle about a moved place may turn (the cosine of the angle), how far the normal of
// the vertex that takes over a corner may lie from the corner's own, and how much of a corner's skin
// (the weight on bones the other vertex does not follow as much) may differ: past these the copy
// would shade, or bend as the pet moves, visibly unlike the mesh.
constexpr double leastTurn = 0.5;
constexpr double normalDegrees = 30;
constexpr float mostSkinApart = 0.25f;

std::uint32_t bits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

struct WordsHash {
    template <std::size_t N> std::size_t operator()(const std::array<std::uint32_t, N>& t) const {
        std::uint64_t h = 1469598103934665603ull;
        for (const std::uint32_t v : t)
            h = (h ^ v) * 1099511628211ull;
        return std::size_t(h ^ (h >> 29));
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

namespace {

// A sum of squared distances to planes: what moving a place costs, in the mesh's units squared.
struct Quadric {
    std::array<double, 10> q{}; // aa ab ac ad bb bc bd cc cd dd

    void addPlane(double a, double b, double c, double d) {
        q[0] += a * a, q[1] += a * b, q[2] += a * c, q[3] += a * d, q[4] += b * b;
        q[5] += b * c, q[6] += b * d, q[7] += c * c, q[8] += c * d, q[9] += d * d;
    }
    Quadric& operator+=(const Quadric& o) {
        for (std::size_t i = 0; i < q.size(); ++i)
            q[i] += o.q[i];
        return *this;
    }
    double at(const Vec3d& p) const {
        const double x = p.x, y = p.y, z = p.z;
        return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y +
               2 * q[5] * y * z + 2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
    }
};

} // namespace

CoarseMesh CoarseMesh::of(const draw::GeometrySource& source, const std::vector<std::uint16_t>* joints,
                          const std::vector<float>* weights, float tolerance) {
    CoarseMesh out;
    const std::size_t n = source.vertexCount();
    const std::vector<float>& pos = source.positions();
    const std::vector<float>& nor = source.normals();
    const std::vector<float>& tex = source.texcoords();
    const std::vector<float>& col = source.colours();
    const bool skinned = joints && weights && joints->size() >= 4 * n && weights->size() >= 4 * n;
    if (n == 0 || !(tolerance > 0) || !std::isfinite(tolerance)) return out;
    const bool hasNormals = nor.size() >= 3 * n, hasTex = tex.size() >= 2 * n,
               hasColours = col.size() >= 3 * n;

    // Places: vertices at the same point are one place.
    std::vector<std::uint32_t> placeOf(n);
    std::vector<std::uint32_t> firstAt; // a vertex at each place
    {
        std::unordered_map<std::array<std::uint32_t, 3>, std::uint32_t, WordsHash> places;
        places.reserve(n);
        for (std::size_t v = 0; v < n; ++v) {
            const std::array<std::uint32_t, 3> key{bits(pos[3 * v]), bits(pos[3 * v + 1]),
                                                   bits(pos[3 * v + 2])};
            const auto [it, added] = places.try_emplace(key, std::uint32_t(firstAt.size()));
            if (added) firstAt.push_back(std::uint32_t(v));
            placeOf[v] = it->second;
        }
    }
    const std::size_t placeCount = firstAt.size();
    std::vector<std::vector<std::uint32_t>> verticesAt(placeCount);
    for (std::size_t v = 0; v < n; ++v)
        verticesAt[placeOf[v]].push_back(std::uint32_t(v));
    std::vector<Vec3d> at(placeCount);
    for (std::size_t p = 0; p < placeCount; ++p) {
        const std::uint32_t v = firstAt[p];
        at[p] = {pos[3 * v], pos[3 * v + 1], pos[3 * v + 2]};
    }

    // Each vertex's look (texture coordinates and colour), and each place's: its vertices' one look,
    // or none where colours meet.
    std::vector<std::uint32_t> lookOf(n);
    {
        std::unordered_map<std::array<std::uint32_t, 5>, std::uint32_t, WordsHash> looks;
        for (std::size_t v = 0; v < n; ++v) {
            std::array<std::uint32_t, 5> look{};
            if (hasTex) look[0] = bits(tex[2 * v]), look[1] = bits(tex[2 * v + 1]);
            if (hasColours)
                look[2] = bits(col[3 * v]), look[3] = bits(col[3 * v + 1]), look[4] = bits(col[3 * v + 2]);
            lookOf[v] = looks.try_emplace(look, std::uint32_t(looks.size())).first->second;
        }
    }
    constexpr std::uint32_t border = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> placeLook(placeCount);
    for (std::size_t place = 0; place < placeCount; ++place)
        placeLook[place] = lookOf[firstAt[place]];
    for (std::size_t v = 0; v < n; ++v)
        if (placeLook[placeOf[v]] != lookOf[v]) placeLook[placeOf[v]] = border;

    // The triangles, by vertex, and each place's.
    std::vector<std::array<std::uint32_t, 3>> corners;
    for (std::size_t t = 0; t + 2 < source.indices().size(); t += 3) {
        const auto& idx = source.indices();
        const std::uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        if (placeOf[a] == placeOf[b] || placeOf[b] == placeOf[c] || placeOf[a] == placeOf[c]) continue;
        corners.push_back({a, b, c});
    }
    std::vector<char> alive(corners.size(), 1);
    std::vector<std::vector<std::uint32_t>> trianglesAt(placeCount);
    for (std::size_t t = 0; t < corners.size(); ++t)
        for (const std::uint32_t v : corners[t])
            trianglesAt[placeOf[v]].push_back(std::uint32_t(t));

    // Places that stay where they are: where colours meet, so that every border keeps its line (an
    // eye, the nose, a glint keep their shape), and on an open edge of the surface, whose outline
    // nothing else holds.
    std::vector<char> kept(placeCount, 0);
    {
        // An open edge: one used more often one way round than the other.
        std::vector<std::pair<std::uint32_t, int>> turns;
        for (std::uint32_t a = 0; a < placeCount; ++a) {
            turns.clear();
            const auto turn = [&](std::uint32_t b, int by) {
                for (auto& [to, count] : turns)
                    if (to == b) return void(count += by);
                turns.emplace_back(b, by);
            };
            for (const std::uint32_t t : trianglesAt[a])
                for (std::size_t k = 0; k < 3; ++k)
                    if (placeOf[corners[t][k]] == a) {
                        turn(placeOf[corners[t][(k + 1) % 3]], 1);
                        turn(placeOf[corners[t][(k + 2) % 3]], -1);
                    }
            for (const auto& [to, count] : turns)
                if (count != 0) kept[a] = 1;
        }
        for (std::size_t place = 0; place < placeCount; ++place)
            if (placeLook[place] == border) kept[place] = 1;
    }

    // Each place's quadric: the planes of the triangles about it.
    std::vector<Quadric> quadric(placeCount);
    for (const auto& c : corners) {
        const Vec3d e = cross(at[placeOf[c[1]]] - at[placeOf[c[0]]], at[placeOf[c[2]]] - at[placeOf[c[0]]]);
        const double l = length(e);
        if (!(l > 0)) continue;
        const Vec3d u{e.x / l, e.y / l, e.z / l};
        const double d = -dot(u, at[placeOf[c[0]]]);
        for (const std::uint32_t v : c)
            quadric[placeOf[v]].addPlane(u.x, u.y, u.z, d);
    }

    const double most = double(tolerance) * double(tolerance);
    const double leastNormal = std::cos(normalDegrees * std::numbers::pi / 180);
    const auto skinApart = [&](std::uint32_t a, std::uint32_t b) {
        if (!skinned) return 0.0f;
        float apart = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            float wa = (*weights)[4 * a + i], wb = 0;
            for (std::size_t j = 0; j < 4; ++j)
                if ((*joints)[4 * b + j] == (*joints)[4 * a + i]) wb += (*weights)[4 * b + j];
            apart += std::max(wa - wb, 0.0f);
        }
        return apart;
    };
    // The vertex at place v that takes over vertex x's corners: the same look, the nearest normal.
    const auto partner = [&](std::uint32_t x, std::uint32_t v) {
        std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
        double bestDot = leastNormal;
        for (const std::uint32_t y : verticesAt[v]) {
            if (lookOf[y] != lookOf[x]) continue;
            double d = 1;
            if (hasNormals)
                d = double(nor[3 * x]) * nor[3 * y] + double(nor[3 * x + 1]) * nor[3 * y + 1] +
                    double(nor[3 * x + 2]) * nor[3 * y + 2];
            if (d >= bestDot && skinApart(x, y) <= mostSkinApart) bestDot = d, best = y;
        }
        return best;
    };
    // A place's neighbours, each once: marks by round, so that no list is sorted.
    std::vector<std::uint32_t> mark(placeCount, 0);
    std::uint32_t round = 0;
    const auto neighbours = [&](std::uint32_t u, std::vector<std::uint32_t>& into) {
        into.clear();
        ++round;
        auto& list = trianglesAt[u];
        list.erase(std::remove_if(list.begin(), list.end(), [&](std::uint32_t t) { return !alive[t]; }),
                   list.end());
        for (const std::uint32_t t : list)
            for (const std::uint32_t x : corners[t])
                if (const std::uint32_t p = placeOf[x]; p != u && mark[p] != round)
                    mark[p] = round, into.push_back(p);
    };
    // What moving place u onto place v costs: the squared distances from v to the planes about both.
    const auto error = [&](std::uint32_t u, std::uint32_t v) {
        return quadric[u].at(at[v]) + quadric[v].at(at[v]);
    };
    // Whether u may move onto v: every corner at u has a vertex at v to take it over, no triangle left
    // about u turns over or folds, and the surface stays one sheet there (the places both neighbour
    // are those of the triangles the move takes away).
    std::vector<std::uint32_t> aroundV, opposite;
    const auto allowed = [&](std::uint32_t u, std::uint32_t v, const std::vector<std::uint32_t>& aroundU) {
        opposite.clear();
        for (const std::uint32_t t : trianglesAt[u]) {
            if (!alive[t]) continue;
            const auto& c = corners[t];
            const std::array<std::uint32_t, 3> p{placeOf[c[0]], placeOf[c[1]], placeOf[c[2]]};
            if (p[0] == v || p[1] == v || p[2] == v) {
                for (const std::uint32_t q : p)
                    if (q != u && q != v) opposite.push_back(q);
                continue;
            }
            std::array<Vec3d, 3> after{at[p[0]], at[p[1]], at[p[2]]};
            const Vec3d n0 = cross(after[1] - after[0], after[2] - after[0]);
            std::array<std::uint32_t, 3> taken = c;
            for (std::size_t k = 0; k < 3; ++k)
                if (p[k] == u) {
                    after[k] = at[v];
                    taken[k] = partner(c[k], v);
                    if (taken[k] == std::numeric_limits<std::uint32_t>::max()) return false;
                }
            // A triangle whose corners follow bones apart stretches as they part: one may reach no
            // further over a bend than the tolerated skin apart.
            for (std::size_t k = 0; k < 3; ++k)
                if (p[k] == u && (skinApart(taken[k], taken[(k + 1) % 3]) > mostSkinApart ||
                                  skinApart(taken[k], taken[(k + 2) % 3]) > mostSkinApart))
                    return false;
            const Vec3d n1 = cross(after[1] - after[0], after[2] - after[0]);
            const double l0 = length(n0), l1 = length(n1);
            if (!(l1 > 1e-12 * (1 + l0)) || dot(n0, n1) < leastTurn * l0 * l1) return false;
        }
        if (opposite.empty()) return false;
        neighbours(v, aroundV);
        ++round;
        for (const std::uint32_t w : opposite)
            mark[w] = round;
        std::size_t common = 0;
        for (const std::uint32_t w : aroundV)
            if (mark[w] == round) ++common;
        ++round;
        for (const std::uint32_t w : aroundV)
            mark[w] = round;
        std::size_t shared = 0;
        for (const std::uint32_t w : aroundU)
            if (w != v && mark[w] == round) ++shared;
        return shared == common;
    };

    // Each place's cheapest move, cheapest first. Whether a move is allowed is asked only when it comes
    // up; one refused is not offered again until the place's surroundings change.
    struct Move {
        double cost;
        std::uint32_t from, to, stamp;
        bool operator>(const Move& o) const { return cost > o.cost; }
    };
    std::priority_queue<Move, std::vector<Move>, std::greater<Move>> moves;
    std::vector<std::uint32_t> stamp(placeCount, 0), aroundU, changed;
    std::vector<std::vector<std::uint32_t>> refused(placeCount);
    std::vector<char> gone(placeCount, 0);
    constexpr double none = std::numeric_limits<double>::infinity();
    std::vector<double> queuedCost(placeCount, none);
    const auto plan = [&](std::uint32_t u) {
        ++stamp[u];
        queuedCost[u] = none;
        if (kept[u] || gone[u]) return;
        neighbours(u, aroundU);
        if (aroundU.size() <= 3) return;
        const auto& no = refused[u];
        std::optional<Move> best;
        for (const std::uint32_t v : aroundU)
            if (const double e = error(u, v);
                e <= most && (!best || e < best->cost) && std::find(no.begin(), no.end(), v) == no.end())
                best = Move{e, u, v, stamp[u]};
        if (best) moves.push(*best), queuedCost[u] = best->cost;
    };
    for (std::uint32_t u = 0; u < placeCount; ++u)
        plan(u);
    while (!moves.empty()) {
        const Move m = moves.top();
        moves.pop();
        const std::uint32_t u = m.from, v = m.to;
        if (gone[u] || m.stamp != stamp[u]) continue;
        queuedCost[u] = none;
        neighbours(u, aroundU);
        if (gone[v] || error(u, v) != m.cost || !allowed(u, v, aroundU)) {
            if (!gone[v] && error(u, v) == m.cost) refused[u].push_back(v);
            plan(u);
            continue;
        }
        for (const std::uint32_t t : trianglesAt[u]) {
            if (!alive[t]) continue;
            auto& c = corners[t];
            if (placeOf[c[0]] == v || placeOf[c[1]] == v || placeOf[c[2]] == v) {
                alive[t] = 0;
                continue;
            }
            for (std::uint32_t& x : c)
                if (placeOf[x] == u) x = partner(x, v);
            trianglesAt[v].push_back(t);
        }
        trianglesAt[u].clear();
        gone[u] = 1;
        quadric[v] += quadric[u];
        neighbours(v, changed);
        refused[v].clear();
        plan(v);
        // A neighbour's queued move keeps its cost unless it is onto v, whose cost only grows, and it
        // is weighed again when it comes up. What may have changed is the move onto v (v may be new to
        // it), and the moves it was refused.
        for (const std::uint32_t w : changed) {
            if (!refused[w].empty()) {
                refused[w].clear();
                plan(w);
            } else if (!kept[w]) {
                if (const double e = error(w, v); e <= most && e < queuedCost[w]) {
                    moves.push(Move{e, w, v, stamp[w]});
                    queuedCost[w] = e;
                }
            }
        }
    }

    // The copy: the vertices the triangles left use, each with its own attributes.
    std::vector<std::uint32_t> number(n, std::numeric_limits<std::uint32_t>::max());
    for (std::size_t t = 0; t < corners.size(); ++t) {
        if (!alive[t]) continue;
        for (const std::uint32_t x : corners[t]) {
            std::uint32_t& k = number[x];
            if (k == std::numeric_limits<std::uint32_t>::max()) {
                k = std::uint32_t(out.positions.size() / 3);
                out.positions.insert(out.positions.end(), {pos[3 * x], pos[3 * x + 1], pos[3 * x + 2]});
                if (hasNormals)
                    out.normals.insert(out.normals.end(), {nor[3 * x], nor[3 * x + 1], nor[3 * x + 2]});
                if (hasTex) out.texcoords.insert(out.texcoords.end(), {tex[2 * x], tex[2 * x + 1]});
                if (hasColours)
                    out.colours.insert(out.colours.end(), {col[3 * x], col[3 * x + 1], col[3 * x + 2]});
                if (skinned) {
                    out.joints.insert(out.joints.end(), joints->begin() + std::ptrdiff_t(4 * x),
                                      joints->begin() + std::ptrdiff_t(4 * x + 4));
                    out.weights.insert(out.weights.end(), weights->begin() + std::ptrdiff_t(4 * x),
                                       weights->begin() + std::ptrdiff_t(4 * x + 4));
                }
            }
            out.indices.push_back(k);
        }
    }
    orderForCache(out);
    return out;
}

} // namespace pelorix::gl
