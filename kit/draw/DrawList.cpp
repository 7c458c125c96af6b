#include "draw/DrawList.h"

#include <algorithm>
#include <cmath>

namespace pelorix::draw {

namespace {

Vec3f unit(Vec3f v) {
    const float len = length(v);
    return len > 0 && std::isfinite(len) ? v * (1 / len) : Vec3f{0, 0, 0};
}

void walk(const Node& node, const Mat4f& parentWorld, DrawList& out) {
    if (node.hidden) return;
    const Mat4f world = parentWorld * node.transform();
    if (node.light) {
        const Light& l = *node.light;
        DrawList::Lamp lamp{l.kind, l.color * (l.intensity / 1000), {0, 0, 0}};
        if (l.kind == Light::Kind::directional) {
            const Vec4f forward = world * Vec4f{0, 0, -1, 0};
            lamp.toward = unit(forward.xyz());
        }
        out.lamps.push_back(lamp);
    }
    if (node.geometry && node.geometry->source && !node.geometry->source->indices().empty()) {
        DrawList::Item item;
        item.node = &node;
        item.source = node.geometry->source.get();
        item.material = node.geometry->material ? node.geometry->material.get() : &DrawList::fallbackMaterial();
        item.world = world;
        item.renderingOrder = node.renderingOrder;
        item.translucent = item.material->translucent();
        if (node.skinner && node.skinner->fits(item.source->vertexCount())) {
            item.skinner = node.skinner.get();
            // Filled in after the walk, once every bone's world transform is known.
        }
        out.items.push_back(std::move(item));
    }
    for (const auto& child : node.children())
        walk(*child, world, out);
}

} // namespace

const Material& DrawList::fallbackMaterial() {
    static const Material material{};
    return material;
}

DrawList DrawList::collect(const Node& root, const Node& cameraNode, double aspect) {
    DrawList out;
    const Mat4f rootParent = root.parent() ? root.parent()->worldTransform() : Mat4f::identity();
    walk(root, rootParent, out);

    const Mat4f cameraWorld = cameraNode.worldTransform();
    out.view = cameraWorld.inverse();
    out.projection = (cameraNode.camera ? *cameraNode.camera : Camera{}).projection(aspect);
    out.eye = unit((cameraWorld * Vec4f{0, 0, 1, 0}).xyz());

    for (Item& item : out.items) {
        if (item.skinner) {
            const Skinner& s = *item.skinner;
            item.bones.reserve(s.bones.size());
            for (std::size_t b = 0; b < s.bones.size(); ++b)
                item.bones.push_back((s.bones[b] ? s.bones[b]->worldTransform() : Mat4f::identity()) *
                                     s.inverseBinds[b]);
        }
        // Skinned vertices land near their bones, so the bind-pose centre is only a guide there;
        // the geometry's own centre carried by its node serves both.
        const Vec3f centre = item.world.transformPoint(item.source->bounds().center());
        item.depth = out.view.transformPoint(centre).z;
    }

    std::stable_sort(out.items.begin(), out.items.end(), [](const Item& a, const Item& b) {
        if (a.renderingOrder != b.renderingOrder) return a.renderingOrder < b.renderingOrder;
        if (a.translucent != b.translucent) return !a.translucent;
        if (a.translucent) return a.depth < b.depth;
        return false;
    });
    return out;
}

} // namespace pelorix::draw
