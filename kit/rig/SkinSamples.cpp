/*
 * Picks a fixed set of skinned vertices once, poses them cheaply as often as wanted and measures
 * how far they went. make() copies the rest positions, joints and weights of the chosen vertices
 * out of the model, so points() later needs the model just for its skin's joint list and inverse
 * bind matrices. The caller keeps the set posed before and hands it to moved() with the new one;
 * no pose is remembered here.
 */
#include "rig/SkinSamples.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelorix {

std::optional<SkinSamples> SkinSamples::make(const GLTFModel& model) {
    const auto found = model.onlySkinnedNode();
    if (!found) return std::nullopt;
    const auto& node = model.nodes()[*found];
    if (*node.mesh >= model.meshes().size() || *node.skin >= model.skins().size()) return std::nullopt;
    const auto& mesh = model.meshes()[*node.mesh];
    if (mesh.primitives.empty()) return std::nullopt;
    const auto& p = mesh.primitives[0];
    const std::size_t n = p.vertexCount();
    // Joints without weights, or lists shorter than four per vertex, give no samples rather than a
    // read past their end.
    if (!p.joints || !p.weights || n == 0 || p.joints->size() < 4 * n || p.weights->size() < 4 * n)
        return std::nullopt;

    SkinSamples s;
    s.node_ = *found;
    s.skin_ = *node.skin;
    // Rounding up keeps the even spread at or below target: 1000 vertices give a step of 4 and 250
    // samples, 257 give a step of 2 and 129.
    const std::size_t step = (n + target - 1) / target;
    std::vector<char> taken(n, 0);
    for (std::size_t v = 0; v < n; v += step) {
        s.vertices_.push_back(v);
        taken[v] = 1;
    }
    // The spread can step over an outermost vertex, so both extremes of each axis are added. The
    // taken marks keep a vertex that is already a sample, or extreme on two axes, from entering
    // twice.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        std::size_t lowest = 0, highest = 0;
        for (std::size_t v = 1; v < n; ++v) {
            const float c = p.positions[3 * v + axis];
            if (c < p.positions[3 * lowest + axis]) lowest = v;
            if (c > p.positions[3 * highest + axis]) highest = v;
        }
        for (std::size_t v : {lowest, highest})
            if (!taken[v]) {
                s.vertices_.push_back(v);
                taken[v] = 1;
            }
    }
    for (std::size_t v : s.vertices_) {
        s.positions_.insert(s.positions_.end(), p.positions.begin() + long(3 * v),
                            p.positions.begin() + long(3 * v + 3));
        s.joints_.insert(s.joints_.end(), p.joints->begin() + long(4 * v),
                         p.joints->begin() + long(4 * v + 4));
        s.weights_.insert(s.weights_.end(), p.weights->begin() + long(4 * v),
                          p.weights->begin() + long(4 * v + 4));
    }
    return s;
}

std::vector<Vec3f> SkinSamples::points(const GLTFModel& model,
                                       const std::function<Mat4f(std::size_t)>& jointWorld) const {
    if (skin_ >= model.skins().size()) return {};
    const auto& skin = model.skins()[skin_];
    const std::size_t pairs = std::min(skin.joints.size(), skin.inverseBind.size());
    std::vector<Mat4f> skinning;
    skinning.reserve(pairs);
    for (std::size_t j = 0; j < pairs; ++j)
        skinning.push_back(jointWorld(skin.joints[j]) * skin.inverseBind[j]);

    std::vector<Vec3f> out;
    out.reserve(vertices_.size());
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const Vec3f rest{positions_[3 * i], positions_[3 * i + 1], positions_[3 * i + 2]};
        Vec3f sum{0, 0, 0};
        for (std::size_t k = 0; k < 4; ++k) {
            const float weight = weights_[4 * i + k];
            const std::size_t joint = joints_[4 * i + k];
            // A joint without a skinning matrix adds nothing, and the remaining weights are not
            // scaled up to make good for it.
            if (weight == 0 || joint >= skinning.size()) continue;
            sum += skinning[joint].transformPoint(rest) * weight;
        }
        out.push_back(sum);
    }
    return out;
}

double SkinSamples::moved(const std::vector<Vec3f>& points, const std::vector<Vec3f>* previous) {
    constexpr double never = std::numeric_limits<double>::infinity();
    if (!previous || previous->size() != points.size() || points.empty()) return never;
    double most = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double dx = double(points[i].x) - double((*previous)[i].x);
        const double dy = double(points[i].y) - double((*previous)[i].y);
        const double d = std::hypot(dx, dy);
        // A point that is not a number cannot be shown to be still.
        if (std::isnan(d)) return never;
        most = std::max(most, d);
    }
    return most;
}

double SkinSamples::stillPoints(double scale) {
    // At scale 2 half a device pixel is 0.25 points; a scale of 3 is counted as 2 and gives 0.25
    // as well. A zero, negative or non-finite scale is treated like 1.
    if (scale > 0 && std::isfinite(scale)) return stillPixels / std::min(scale, maxPixelRatio);
    return stillPixels;
}

} // namespace pelorix
