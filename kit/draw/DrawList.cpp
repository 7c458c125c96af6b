#include "draw/DrawList.h"

#include <algorithm>
#include <cmath>

namespace pelorix::draw {

namespace {

Vec3f unit(Vec3f v) {
    const float len = length(v);
    return len > 0 && std::isfinite(len) ? v * (1 / len) : Vec3f{0, 0, 0};
}

// Walks the tree into out's lamps and the items before `count`, reusing items kept from before.
void walk(const Node& node, const Mat4f& parentWorld, DrawList& out, std::size_t& count) {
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
        if (count == out.items.size()) out.items.emplace_back();
        DrawList::Item& item = out.items[count++];
        std::vector<Mat4f> bones = std::move(item.bones);
        bones.clear();
        item = DrawList::Item{};
        item.bones = std::move(bones);
        item.node = &node;
        item.source = node.geometry->source.get();
        item.material = node.geometry->material ? node.geometry->material.get() : &DrawList::fallbackMaterial();
        item.world = world;
        item.renderingOrder = node.renderingOrder;
        item.translucent = item.material->translucent();
        // The bones are filled in after the walk, once every bone's world transform is known.
        if (node.skinner && node.skinner->fits(item.source->vertexCount())) item.skinner = node.skinner.get();
    }
    for (const auto& child : node.children())
        walk(*child, world, out, count);
}

} // namespace

const Material& DrawList::fallbackMaterial() {
    static const Material material{};
    return material;
}

DrawList DrawList::collect(const Node& root, const Node& cameraNode, double aspect) {
    DrawList out;
    collect(root, cameraNode, aspect, out);
    return out;
}

void DrawList::collect(const Node& root, const Node& cameraNode, double aspect, DrawList& out) {
    out.lamps.clear();
    std::size_t count = 0;
    const Mat4f rootParent = root.parent() ? root.parent()->worldTransform() : Mat4f::identity();
    walk(root, rootParent, out, count);
    // Items left over from a larger frame go; resizing down keeps the vector's own storage.
    out.items.resize(count);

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

    const auto before = [](const Item& a, const Item& b) {
        if (a.renderingOrder != b.renderingOrder) return a.renderingOrder < b.renderingOrder;
        if (a.translucent != b.translucent) return !a.translucent;
        if (a.translucent) return a.depth < b.depth;
        return false;
    };
    // A stable insertion sort: std::stable_sort takes a buffer from the heap on every call, and a
    // frame's list is short and mostly in order already.
    for (auto it = out.items.begin(); it != out.items.end(); ++it)
        std::rotate(std::upper_bound(out.items.begin(), it, *it, before), it, it + 1);
}

} // namespace pelorix::draw
