/*
 * Computes the turns that open a mouth and the skin weights for an added jaw joint. make() takes
 * the vertices into the carrier bone's space, links them with edges(), asks foldShares() how far
 * each one follows the jaw, and splits the carrier's weight accordingly. foldShares() measures
 * against the frame from hinge to lip and runs walk() twice, once from each side of the mouth, to
 * sort the vertices close to the fold. Where the input doesn't fit, the result is absent and the
 * model is left unchanged.
 */
#include "rig/Jaw.h"

#include "character/Slots.h"
#include "platform/NumberText.h"
#include "rig/Procedural.h"
#include "rig/WingRig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <queue>
#include <unordered_map>

namespace pelorix {

namespace {

// The distance of a vertex that no walk reached; foldShares() tests for it with isfinite.
constexpr double unreached = std::numeric_limits<double>::infinity();

} // namespace

// The brain's character reader refuses exactly the same jaws (with a sentence); this reader keeps
// only whether it refused.
std::optional<Jaw> Jaw::read(const nlohmann::json* value) {
    if (!value || !value->is_object() || value->empty()) return std::nullopt;
    const auto checked = Brain::Slots::readJaw(value);
    // Both a refusal and a reading that holds no jaw end as absent.
    if (!checked || !checked.value()) return std::nullopt;
    const Brain::Slots::Jaw& j = *checked.value();
    Jaw jaw;
    jaw.bone = j.bone;
    jaw.lip = Brain::Slots::toVec3d(j.lip);
    jaw.axis = Brain::Slots::toVec3d(j.axis);
    jaw.open = j.open;
    if (j.hinge) jaw.hinge = Brain::Slots::toVec3d(*j.hinge);
    if (j.upper) jaw.upper = Upper{j.upper->bone, Brain::Slots::toVec3d(j.upper->axis), j.upper->open};
    return jaw;
}

namespace {

// Quaternion of a turn about the axis, built from half the angle: open 0.6 at opening 0.5 turns by
// 0.3, so h is 0.15. The axis must have unit length for the result to be a unit quaternion.
// Negative and NaN openings count as closed.
Quatd turnBy(Vec3d axis, double open, double opening) {
    const double c = opening > 0 ? std::min(opening, 1.0) : 0;
    const double h = c * open * 0.5;
    const double s = std::sin(h);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

} // namespace

Quatd Jaw::lowerTurn(double opening) const {
    return turnBy(axis, open, opening);
}

std::optional<Quatd> Jaw::upperTurn(double opening) const {
    if (!upper) return std::nullopt;
    return turnBy(upper->axis, upper->open, opening);
}

// Coordinates in the plane across the axis: how far p lies to the under side of the hinge and how
// far toward the lip. Any offset along the axis is dropped.
Jaw::Frame::Place Jaw::Frame::place(Vec3d p) const {
    const Vec3d q = p - hinge;
    return {dot(under, q), dot(forward, q)};
}

std::optional<Jaw::Frame> Jaw::frame(Vec3d hinge, Vec3d lip, Vec3d axis) {
    const Vec3d d = lip - hinge;
    // Takes out the part along the axis, which must have unit length, so the forward direction and
    // the length lie in the plane in which the jaw turns.
    const Vec3d e = d - axis * dot(d, axis);
    const double len = length(e);
    // A lip on the axis gives no forward direction. The negated test also catches NaN.
    if (!(len > 0)) return std::nullopt;
    const Vec3d f = e * (1 / len);
    return Frame{len, hinge, f, cross(axis, f)};
}

double Jaw::share(Vec3d p, Vec3d hinge, Vec3d lip, Vec3d axis) {
    return Procedural::jawShare(p, hinge, lip, axis);
}

// Six decimals with halves rounded away from zero: 0.0078125 gives 0.007813 and −0.0078125 gives
// −0.007813. edges() uses the text as a key for equal positions.
std::string Jaw::toFixed6(double x) {
    // Covers negative zero too, so both zeros give the same text without a minus sign.
    if (x == 0) return "0.000000";
    const double t = std::fabs(x) * 1e6;
    // Only values within a millionth of a half in the seventh decimal need the digit work below;
    // others, and NaN, go straight to fixedDecimals.
    if (!(std::fabs(t - std::floor(t) - 0.5) <= 1e-6)) return NumberText::fixedDecimals(x, 6);
    const std::string text = NumberText::fixedDecimals(std::fabs(x), 20);
    const std::size_t point = text.find('.');
    if (point == std::string::npos || text.size() < point + 8) return NumberText::fixedDecimals(x, 6);
    // The digits without their point: those before it, then the first six after it. whole
    // remembers where the point goes back.
    std::string digits = text.substr(0, point) + text.substr(point + 1, 6);
    std::size_t whole = point;
    if (text[point + 7] >= '5') {
        std::size_t i = digits.size();
        // Carries the rounding to the left. Digits 9999999 with whole 1 become 10000000 with whole
        // 2, written as 10.000000.
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
                if (i == 0) {
                    digits.insert(digits.begin(), '1');
                    ++whole;
                }
            } else {
                ++digits[i];
                break;
            }
        }
    }
    std::string out = x < 0 ? "-" : "";
    out += whole == 0 ? "0" : digits.substr(0, whole);
    out += '.';
    out += digits.substr(whole);
    return out;
}

// Gives the sides of each triangle, so a side shared by two triangles appears twice, which doesn't
// alter shortest distances. Vertices at the same position to six decimals are also linked to the
// first of them: 3, 8 and 11 in one place give (3, 8) and (3, 11). Without these links a walk
// would stop at seams, where a mesh repeats its vertices.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Jaw::edges(const std::vector<float>& positions,
                                                                const std::vector<std::uint32_t>& indices) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        out.insert(out.end(), {{a, b}, {b, c}, {c, a}});
    }
    std::unordered_map<std::string, std::uint32_t> first;
    const std::size_t n = positions.size() / 3;
    for (std::size_t v = 0; v < n; ++v) {
        const std::string key = toFixed6(positions[3 * v]) + "," + toFixed6(positions[3 * v + 1]) + "," +
                                toFixed6(positions[3 * v + 2]);
        const auto [it, fresh] = first.emplace(key, std::uint32_t(v));
        if (!fresh) out.emplace_back(it->second, std::uint32_t(v));
    }
    return out;
}

// Dijkstra's shortest paths from all the starting vertices at once. Lengths must not be negative.
// A vertex that fails `through` still receives a distance, but the walk doesn't go on past it.
std::vector<double> Jaw::walk(std::size_t count, const std::vector<std::vector<std::uint32_t>>& neighbours,
                              const std::vector<std::vector<double>>& lengths,
                              const std::function<bool(std::size_t)>& from,
                              const std::function<bool(std::size_t)>& through) {
    std::vector<double> distance(count, unreached);
    std::vector<char> taken(count, 0);
    using Entry = std::pair<double, std::size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap;
    for (std::size_t v = 0; v < count; ++v)
        if (from(v)) {
            distance[v] = 0;
            heap.push({0, v});
        }
    while (!heap.empty()) {
        const auto [d, v] = heap.top();
        heap.pop();
        // A vertex is pushed again each time its distance improves; the first entry popped is the
        // shortest and the rest are stale.
        if (taken[v]) continue;
        taken[v] = 1;
        // Distance 0 lets the starting vertices pass, since in foldShares() they lie outside the
        // band and would fail `through`.
        if (!(distance[v] == 0 || through(v))) continue;
        if (v >= neighbours.size() || v >= lengths.size()) continue;
        const auto& next = neighbours[v];
        const auto& step = lengths[v];
        for (std::size_t k = 0; k < next.size() && k < step.size(); ++k) {
            const std::size_t n = next[k];
            if (n >= count) continue;
            const double reach = distance[v] + step[k];
            if (reach < distance[n]) {
                distance[n] = reach;
                heap.push({reach, n});
            }
        }
    }
    return distance;
}

// Gives each vertex its share of the jaw's turn. Near the fold the lips lie so close that position
// alone can't tell them apart, so there the distance along the surface to either side decides.
// Without a usable frame, all shares are 0.
std::vector<double> Jaw::foldShares(const std::vector<Vec3d>& points,
                                    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges,
                                    Vec3d hinge, Vec3d lip, Vec3d axis) {
    const std::size_t n = points.size();
    const auto f = frame(hinge, lip, axis);
    if (!f) return std::vector<double>(n, 0.0);
    std::vector<Frame::Place> places;
    places.reserve(n);
    for (const Vec3d& p : points)
        places.push_back(f->place(p));
    std::vector<std::vector<std::uint32_t>> neighbours(n);
    std::vector<std::vector<double>> lengths(n);
    for (const auto& [a, b] : edges) {
        // Edges that name a vertex beyond the points are skipped.
        if (a >= n || b >= n) continue;
        const double len = length(points[a] - points[b]);
        neighbours[a].push_back(b);
        lengths[a].push_back(len);
        neighbours[b].push_back(a);
        lengths[b].push_back(len);
    }
    const double L = f->length;
    // The band's half height grows with the distance from hinge to lip, so it fits a jaw of any
    // size.
    const double band = foldBand * L;
    const auto through = [&](std::size_t v) { return std::fabs(places[v].below) <= band; };
    // `up` measures from the vertices above the band and `down` from those below it; both walks go
    // on only through vertices inside the band.
    const auto up = walk(n, neighbours, lengths, [&](std::size_t v) { return places[v].below < -band; }, through);
    const auto down = walk(n, neighbours, lengths, [&](std::size_t v) { return places[v].below > band; }, through);
    std::vector<double> out(n);
    for (std::size_t v = 0; v < n; ++v) {
        const double plain = share(points[v], hinge, lip, axis);
        if (std::fabs(places[v].below) > band) {
            out[v] = plain;
        } else if (std::isfinite(up[v]) && std::isfinite(down[v]) && up[v] + down[v] > 0) {
            // r runs from 0 at the upper side to 1 at the lower one: up 1 and down 3 give 0.25.
            const double r = up[v] / (up[v] + down[v]);
            // The first factor is centred on r = 0.5 and foldBlend sets its width. The argument of
            // the second goes from 0 at blendBehind * L behind the hinge to 1 at the hinge, so the
            // share fades out toward the back of the mouth.
            out[v] = Procedural::smoothstep((r - (0.5 - foldBlend)) / (2 * foldBlend)) *
                     Procedural::smoothstep((places[v].ahead + blendBehind * L) / (blendBehind * L));
        } else {
            out[v] = plain;
        }
    }
    return out;
}

std::optional<Jaw::Made> Jaw::make(const GLTFModel& model, const std::vector<std::uint16_t>& joints,
                                   const std::vector<float>& weights, std::size_t bones) const {
    if (!hinge) return std::nullopt;
    const auto carrier = model.node(bone);
    if (!carrier) return std::nullopt;
    const auto skinned = model.onlySkinnedNode();
    if (!skinned) return std::nullopt;
    const auto& node = model.nodes()[*skinned];
    const auto& mesh = model.meshes()[*node.mesh];
    const auto& skin = model.skins()[*node.skin];
    if (mesh.primitives.size() != 1) return std::nullopt;
    const auto& primitive = mesh.primitives[0];
    const auto at = std::find(skin.joints.begin(), skin.joints.end(), *carrier);
    if (at == skin.joints.end()) return std::nullopt;
    // m is the carrier's position in the skin's joint list, which is what the vertex joint lists
    // hold, not its node index.
    const auto m = std::size_t(at - skin.joints.begin());
    if (m >= skin.inverseBind.size()) return std::nullopt;

    // Four entries per vertex, every joint one of the bones the lists were made for: the skin's own
    // and those an earlier rig step (the wings) added after them. The made joint comes after all of
    // them, so it never shares an index with one of the skin's.
    const std::size_t n = primitive.vertexCount();
    // The new joint's index is `bones` itself, which has to fit in the 16 bits of a joint entry.
    if (joints.size() != 4 * n || weights.size() != 4 * n || bones > 0xFFFF) return std::nullopt;
    if (bones < skin.joints.size()) return std::nullopt;
    if (std::any_of(joints.begin(), joints.end(), [&](std::uint16_t j) { return j >= bones; }))
        return std::nullopt;

    const Mat4d bind = WingRig::toDouble(skin.inverseBind[m]);
    Made made;
    made.carrier = *carrier;
    made.hinge = hinge->as<float>();
    made.index = bones;
    // Shifts the carrier's inverse bind so that the new joint's origin is the hinge. Placed at the
    // hinge under the carrier and not turned, the joint moves vertices just as the carrier does,
    // so a closed mouth keeps its shape.
    made.inverseBind = WingRig::toFloat(Mat4d::translation(-*hinge) * bind);

    std::vector<Vec3d> points;
    points.reserve(n);
    for (std::size_t v = 0; v < n; ++v) {
        const Vec3d p{double(primitive.positions[3 * v]), double(primitive.positions[3 * v + 1]),
                      double(primitive.positions[3 * v + 2])};
        // Hinge, lip and axis are given in the carrier's space, so the points have to be in it as
        // well.
        points.push_back(bind.transformPoint(p));
    }
    const auto shares = foldShares(points, edges(primitive.positions, primitive.indices), *hinge, lip, axis);

    // Starts from copies: vertices skipped below keep their joints and weights exactly.
    made.joints = joints;
    made.weights = weights;
    struct Sum {
        std::size_t joint;
        double weight;
    };
    std::vector<Sum> sums;
    for (std::size_t v = 0; v < n; ++v) {
        const double sv = shares[v];
        bool onCarrier = false;
        for (std::size_t s = 0; s < 4; ++s)
            if (joints[4 * v + s] == m && weights[4 * v + s] > 0) onCarrier = true;
        // Only a vertex that the carrier holds and the jaw moves is rewritten, so at least one
        // positive weight remains to divide by.
        if (!onCarrier || !(sv > 0)) continue;
        sums.clear();
        // Adds up the weights of a joint that a vertex lists more than once.
        const auto add = [&](std::size_t joint, double w) {
            for (Sum& e : sums)
                if (e.joint == joint) {
                    e.weight += w;
                    return;
                }
            sums.push_back({joint, w});
        };
        for (std::size_t s = 0; s < 4; ++s) {
            const double w = weights[4 * v + s];
            if (!(w > 0)) continue;
            const std::size_t j = joints[4 * v + s];
            if (j == m) {
                // A carrier weight of 0.8 with a share of 0.25 leaves 0.6 on the carrier and gives
                // 0.2 to the new joint.
                add(m, (1 - sv) * w);
                add(bones, sv * w);
            } else {
                add(j, w);
            }
        }
        // A share of 1 leaves the carrier nothing; its empty entry must not take up one of the
        // four places.
        std::erase_if(sums, [](const Sum& e) { return !(e.weight > 0); });
        // Heaviest first, and the lower index first among equals, which makes the choice of the
        // four kept entries repeatable.
        std::stable_sort(sums.begin(), sums.end(), [](const Sum& a, const Sum& b) {
            return a.weight > b.weight || (a.weight == b.weight && a.joint < b.joint);
        });
        // The split can make five entries, and the lightest is dropped. Weights 0.4 (carrier),
        // 0.3, 0.2 and 0.1 with a share of 0.5 become 0.3, 0.2, 0.2, 0.2 and 0.1; the first four
        // add up to 0.9 and are divided by it so that they sum to 1 again.
        double total = 0;
        for (std::size_t i = 0; i < sums.size() && i < 4; ++i)
            total += sums[i].weight;
        for (std::size_t i = 0; i < 4; ++i) {
            const bool kept = i < sums.size();
            made.joints[4 * v + i] = kept ? std::uint16_t(sums[i].joint) : 0;
            made.weights[4 * v + i] = kept ? float(sums[i].weight / total) : 0;
        }
        ++made.moved;
    }
    return made;
}

} // namespace pelorix
