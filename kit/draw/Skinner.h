#pragma once
// Bends a geometry by its bones: every vertex follows up to four bones, each with a weight, through
// the bone's inverse bind matrix. Bones are nodes of the same tree as the skinned node; the tree owns
// them, and a bone must stay in the tree while the skinner is drawn.
#include "model/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pelorix::draw {

class Node;

struct Skinner {
    std::vector<const Node*> bones{};
    std::vector<Mat4f> inverseBinds{}; // one per bone
    std::shared_ptr<const std::vector<std::uint16_t>> joints{}; // four bone numbers per vertex
    std::shared_ptr<const std::vector<float>> weights{};        // four weights per vertex

    // Whether the lists cover every vertex of a geometry; a skinner that does not is not applied.
    bool fits(std::size_t vertexCount) const {
        return joints && weights && joints->size() >= 4 * vertexCount && weights->size() >= 4 * vertexCount &&
               !bones.empty() && inverseBinds.size() == bones.size();
    }
};

} // namespace pelorix::draw
