#pragma once
// One node of the scene graph: a name, visibility, a local transform (position, orientation and
// scale, or a whole matrix), children it owns, and what it carries: a geometry with an optional
// skinner, a light or a camera. A hidden node hides everything under it. Rendering order decides
// when a node's geometry draws relative to others (lower first).
#include "draw/Box.h"
#include "draw/Camera.h"
#include "draw/Geometry.h"
#include "draw/Light.h"
#include "draw/Skinner.h"
#include "model/Math.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::draw {

class Node {
  public:
    explicit Node(std::string nodeName = {}) : name(std::move(nodeName)) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    bool hidden = false;
    int renderingOrder = 0;
    std::shared_ptr<Geometry> geometry{};
    std::shared_ptr<Skinner> skinner{};
    std::optional<Light> light{};
    std::optional<Camera> camera{};

    Vec3f position() const { return position_; }
    Quatf orientation() const { return orientation_; }
    Vec3f scale() const { return scale_; }
    const Mat4f& transform() const { return transform_; }
    void setPosition(Vec3f p);
    void setOrientation(Quatf q);
    void setScale(Vec3f s);
    // Keeps the matrix as given; position, orientation and scale become its parts (shear is lost
    // from them, not from the matrix, until one of them is set).
    void setTransform(const Mat4f& m);

    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // Takes the node as the last child (leaving any parent it had) and answers it.
    Node* addChild(std::unique_ptr<Node> child);
    // Moves a node of this tree (not an ancestor of this node) under this node.
    Node* adopt(Node& child);
    // Leaves the parent; the caller then owns the node. Null for a node without a parent.
    std::unique_ptr<Node> removeFromParent();
    // The first node of that name among the children, depth first when recursive.
    Node* childNamed(std::string_view name, bool recursively = true) const;

    // Local to world: the parents' transforms, outermost first, then this node's.
    Mat4f worldTransform() const;
    // A point or transform of this node's space in another node's space (null: the world).
    Vec3f convertPosition(Vec3f p, const Node* to) const;
    Mat4f convertTransform(const Mat4f& m, const Node* to) const;
    // The box, in this node's space, of its own geometry and that of every node under it, hidden or
    // not; skinned geometry counts at its bind pose. Empty when nothing has vertices.
    Box boundingBox() const;

  private:
    void compose();

    Vec3f position_{0, 0, 0};
    Quatf orientation_{0, 0, 0, 1};
    Vec3f scale_{1, 1, 1};
    Mat4f transform_{};
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
};

} // namespace pelorix::draw
