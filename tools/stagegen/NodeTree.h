#pragma once
// The glTF nodes of a hierarchy the description lists flat: a character's bones and a prop's parts
// both sit at model-space points and name their parent by its place in the list. One builder for both
// keeps bones and parts nesting and standing the same way.
#include "Description.h"
#include "GlbWriter.h"

#include <vector>

namespace pelorix::stagegen {

struct NodeTree {
    std::vector<gltfwrite::Node> nodes{}; // entry k's node, to be written as node first + k
    std::vector<int> tops{};              // the node numbers of the entries without a parent
};

// Each node is moved from its parent's point (a top entry from the origin); a node on that very point
// carries no translation. Its children are the entries naming it, in list order. Entry is Bone or Part.
template <class Entry> NodeTree nodeTree(const std::vector<Entry>& entries, int first) {
    NodeTree tree;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry& entry = entries[k];
        gltfwrite::Node node;
        node.name = entry.name;
        const Vec3d parentAt = entry.parent >= 0 ? entries[std::size_t(entry.parent)].at : Vec3d{0, 0, 0};
        const Vec3d t = entry.at - parentAt;
        if (t.x != 0 || t.y != 0 || t.z != 0)
            node.translation = std::array<float, 3>{float(t.x), float(t.y), float(t.z)};
        for (std::size_t q = 0; q < entries.size(); ++q)
            if (entries[q].parent == int(k)) node.children.push_back(first + int(q));
        if (entry.parent < 0) tree.tops.push_back(first + int(k));
        tree.nodes.push_back(std::move(node));
    }
    return tree;
}

} // namespace pelorix::stagegen
