// Poses of a model: local transforms for a clip at a time, world transforms through the node tree,
// node positions, the skinned bounding box and lookups by name. Nothing here changes the model.
#include "model/GLTFModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix {

namespace {

// The value at 0 is the limit of sin(x) / x and avoids 0 / 0.
float sinc(float x) {
    return x == 0 ? 1.0f : std::sin(x) / x;
}

// Spherical interpolation on the shorter arc, from a at f = 0 to b at f = 1.
Quatf slerp(Quatf a, Quatf b, float f) {
    // Single-key, step and clamped samples arrive with f = 0 and get their own key back, merely
    // normalised.
    if (f == 0) return a.normalized();
    a = a.normalized();
    b = b.normalized();
    // q and −q are the same rotation; flipping b when the dot product is negative picks the nearer
    // of the two.
    if (!(dot(a, b) >= 0)) b = -b;
    // Half the angle comes from the lengths of difference and sum, which stays accurate for nearly
    // equal rotations, where an arc cosine loses digits. After the flip theta is at most a quarter
    // turn, so sinc(theta) is never near 0.
    const float theta = 2 * std::atan2(length(a.vec() - b.vec()), length(a.vec() + b.vec()));
    const float s = 1 - f;
    // The usual weight sin(s·theta) / sin(theta), rewritten so that theta = 0 needs no special
    // case: with f = 0.25 the weights are then simply 0.75 and 0.25.
    const float wa = sinc(s * theta) * s / sinc(theta);
    const float wb = sinc(f * theta) * f / sinc(theta);
    return Quatf::of(a.vec() * wa + b.vec() * wb).normalized();
}

// No bounds check: values must hold at least 3 · (key + 1) floats. Key 2 reads elements 6 to 8.
Vec3f keyVec3(const std::vector<float>& values, std::size_t key) {
    return {values[3 * key], values[3 * key + 1], values[3 * key + 2]};
}

Quatf keyQuat(const std::vector<float>& values, std::size_t key) {
    return {values[4 * key], values[4 * key + 1], values[4 * key + 2], values[4 * key + 3]};
}

} // namespace

// Finds the key at or before time by binary search, and how far time has moved towards the next
// one. The times must ascend. With times 0, 1, 3 and time 2 the result is index 1, fraction 0.5,
// or fraction 0 for a step channel.
GLTFModel::Key GLTFModel::key(std::span<const float> times, float time, bool step) {
    const std::size_t n = times.size();
    // Written as a negation so that a NaN time also lands on the first key.
    if (n == 0 || !(time > times[0])) return {0, 0};
    if (times[n - 1] <= time) return {n - 1, 0};
    std::size_t lo = 0, hi = n - 1;
    // Throughout, times[lo] <= time < times[hi]. When several keys share the searched time, the
    // last of them is chosen.
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (time >= times[mid])
            lo = mid;
        else
            hi = mid;
    }
    if (step) return {lo, 0};
    const float d = times[hi] - times[lo];
    if (!(d > 0)) return {lo, 0};
    return {lo, (time - times[lo]) / d};
}

// Gives one matrix per node, in node order. With a clip, every component starts from the node's
// rest value, so whatever no channel drives stays at rest.
std::vector<Mat4f> GLTFModel::local(const Clip* clip, double time) const {
    const std::size_t n = nodes_.size();
    std::vector<Mat4f> out;
    out.reserve(n);
    if (!clip) {
        for (const Node& node : nodes_)
            out.push_back(node.rest());
        return out;
    }
    std::vector<Vec3f> translations(n), scales(n);
    std::vector<Quatf> rotations(n);
    for (std::size_t i = 0; i < n; ++i) {
        translations[i] = nodes_[i].translation;
        rotations[i] = nodes_[i].rotation;
        scales[i] = nodes_[i].scale;
    }
    // Key times are floats, so the search compares in the same precision.
    const float t = float(time);
    for (const Channel& channel : clip->channels) {
        const std::size_t width = channel.path == Path::rotation ? 4 : 3;
        const std::size_t keys = channel.times.size();
        // A channel that does not fit this model (a clip of another model) is passed over.
        if (channel.node >= n || keys == 0 || channel.values.size() < keys * width) continue;
        const Key k = key(channel.times, t, channel.step);
        // On the last key the neighbour is that key itself, which keeps the read inside values.
        const std::size_t j = std::min(k.index + 1, keys - 1);
        switch (channel.path) {
        case Path::translation:
        case Path::scale: {
            const Vec3f a = keyVec3(channel.values, k.index);
            const Vec3f b = keyVec3(channel.values, j);
            const Vec3f v = a + (b - a) * k.fraction;
            (channel.path == Path::translation ? translations : scales)[channel.node] = v;
            break;
        }
        case Path::rotation:
            rotations[channel.node] =
                slerp(keyQuat(channel.values, k.index), keyQuat(channel.values, j), k.fraction);
            break;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Node& node = nodes_[i];
        // A node stored with a matrix keeps it, even when a channel drives that node.
        out.push_back(node.matrix ? *node.matrix : compose(translations[i], rotations[i], scales[i]));
    }
    return out;
}

// Nodes may be listed in any order, children before parents included; each is computed once and
// reused by its descendants. The parent links must form no loop, or the walk upwards would not
// end.
std::vector<Mat4f> GLTFModel::world(std::span<const Mat4f> locals) const {
    const std::size_t n = nodes_.size();
    // A locals list shorter than the node list is accepted; the nodes beyond it count as identity.
    const auto localOf = [&](std::size_t i) { return i < locals.size() ? locals[i] : Mat4f::identity(); };
    std::vector<Mat4f> out(n);
    std::vector<char> done(n, 0);
    std::vector<std::size_t> chain;
    for (std::size_t i = 0; i < n; ++i) {
        if (done[i]) continue;
        // Walk up to the nearest computed ancestor (or the root), then multiply back down.
        chain.clear();
        std::optional<std::size_t> base;
        for (std::size_t at = i;;) {
            chain.push_back(at);
            const auto parent = parents_[at];
            if (!parent) break;
            if (done[*parent]) {
                base = *parent;
                break;
            }
            at = *parent;
        }
        // chain.back() is the topmost node still to compute, and base, when set, is its parent.
        Mat4f m = base ? out[*base] * localOf(chain.back()) : localOf(chain.back());
        // For a chain 5, 3, 1 with root 1 this stores L1, then L1·L3, then L1·L3·L5. The topmost
        // node already has its matrix in m, so its multiplication is skipped.
        for (std::size_t k = chain.size(); k-- > 0;) {
            if (k + 1 < chain.size()) m = m * localOf(chain[k]);
            out[chain[k]] = m;
            done[chain[k]] = 1;
        }
    }
    return out;
}

std::vector<Vec3f> GLTFModel::positions(const Clip* clip, double time) const {
    const std::vector<Mat4f> w = world(local(clip, time));
    std::vector<Vec3f> out;
    out.reserve(w.size());
    for (const Mat4f& m : w)
        out.push_back(m.position());
    return out;
}

// Poses the model and visits every vertex of every node that has a mesh, so the cost grows with
// the vertex count. Absent when no vertex was counted.
std::optional<GLTFModel::Bounds> GLTFModel::bounds(const Clip* clip, double time) const {
    const std::vector<Mat4f> w = world(local(clip, time));
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starts inside out so that the first vertex sets both corners; if it is still inside out at
    // the end, nothing was included.
    Vec3f lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    const auto include = [&](Vec3f q) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (q[c] < lo[c]) lo[c] = q[c];
            if (q[c] > hi[c]) hi[c] = q[c];
        }
    };
    std::vector<Mat4f> jointMatrices;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        if (!node.mesh || *node.mesh >= meshes_.size()) continue;
        const bool skinned = node.skin && *node.skin < skins_.size();
        jointMatrices.clear();
        if (skinned) {
            const Skin& skin = skins_[*node.skin];
            // A joint without an inverse bind matrix, or the reverse, gets no entry; influences
            // that name it are passed over below.
            const std::size_t count = std::min(skin.joints.size(), skin.inverseBind.size());
            // The inverse bind matrix takes a vertex into the joint's own space and the joint's
            // world matrix places it from there. The mesh node's own transform therefore plays no
            // part for skinned vertices.
            for (std::size_t k = 0; k < count; ++k)
                jointMatrices.push_back(w[skin.joints[k]] * skin.inverseBind[k]);
        }
        for (const Primitive& p : meshes_[*node.mesh].primitives) {
            const std::size_t n = p.vertexCount();
            // Skinning needs both lists, four entries per vertex each; anything less is placed unskinned.
            const bool useSkin =
                skinned && p.joints && p.weights && p.joints->size() >= 4 * n && p.weights->size() >= 4 * n;
            for (std::size_t v = 0; v < n; ++v) {
                const Vec3f pos{p.positions[3 * v], p.positions[3 * v + 1], p.positions[3 * v + 2]};
                if (!useSkin) {
                    include(w[i].transformPoint(pos));
                    continue;
                }
                Vec3f q{0, 0, 0};
                for (std::size_t s = 0; s < 4; ++s) {
                    const float weight = (*p.weights)[4 * v + s];
                    const std::size_t joint = (*p.joints)[4 * v + s];
                    // The sum is not divided by the total weight. Joints that put the vertex at x
                    // = 1 and x = 3 with weights 0.75 and 0.25 give 0.75 + 0.75 = 1.5.
                    if (weight == 0 || joint >= jointMatrices.size()) continue;
                    q += jointMatrices[joint].transformPoint(pos) * weight;
                }
                include(q);
            }
        }
    }
    if (hi.x < lo.x) return std::nullopt;
    return Bounds{lo, hi};
}

// An entry in byName_ wins; bySanitizedName_ is asked only when the first lookup finds nothing.
std::optional<std::size_t> GLTFModel::node(std::string_view name) const {
    if (const auto it = byName_.find(name); it != byName_.end()) return it->second;
    if (const auto it = bySanitizedName_.find(name); it != bySanitizedName_.end()) return it->second;
    return std::nullopt;
}

// Absent both when no node has a mesh and a skin and when a second one turns up, so a result is
// always unambiguous.
std::optional<std::size_t> GLTFModel::onlySkinnedNode() const {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (!nodes_[i].mesh || !nodes_[i].skin) continue;
        if (found) return std::nullopt;
        found = i;
    }
    return found;
}

// The first clip in list order wins when names repeat. The pointer leads into the model's own
// list, so it must not outlive the model; null when no name matches.
const GLTFModel::Clip* GLTFModel::clip(std::string_view name) const {
    for (const Clip& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

} // namespace pelorix
