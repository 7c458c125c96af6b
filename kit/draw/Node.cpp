/*
 * Keeps each node's local matrix in step with its position, orientation and scale, and maintains
 * the tree the nodes form. A node owns its children and points back at its parent without owning
 * it, so moving a node hands its ownership over. World transforms are worked out on each call by
 * walking up the parents, boxes by walking down the children.
 */
#include "draw/Node.h"

#include <algorithm>

namespace pelorix::draw {

void Node::compose() {
    transform_ = Mat4f::compose(position_, orientation_, scale_);
}

void Node::setPosition(Vec3f p) {
    position_ = p;
    compose();
}

void Node::setOrientation(Quatf q) {
    orientation_ = q.normalized();
    compose();
}

void Node::setScale(Vec3f s) {
    scale_ = s;
    compose();
}

void Node::setTransform(const Mat4f& m) {
    transform_ = m;
    position_ = m.position();
    Mat3f r = m.upper3();
    Vec3f s{length(r.columns[0]), length(r.columns[1]), length(r.columns[2])};
    // A mirrored matrix keeps its mirror in the x scale so the rest stays a rotation.
    if (dot(cross(r.columns[0], r.columns[1]), r.columns[2]) < 0) s.x = -s.x;
    // Dividing by a negative x scale also flips that column, which makes the three a proper
    // rotation. A zero column can't be normalised and stays as it is; the orientation then falls
    // back to identity.
    for (std::size_t c = 0; c < 3; ++c)
        if (s[c] != 0) r.columns[c] = r.columns[c] * (1 / s[c]);
    scale_ = s;
    orientation_ = (s.x != 0 && s.y != 0 && s.z != 0) ? r.quaternion() : Quatf{};
}

Node* Node::addChild(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

Node* Node::adopt(Node& child) {
    // Refuses this node itself and its ancestors, since a node placed under its own descendant
    // would close a loop that no root owns.
    for (const Node* at = this; at; at = at->parent_)
        if (at == &child) return nullptr;
    if (child.parent_ == nullptr) return nullptr;
    return addChild(child.removeFromParent());
}

std::unique_ptr<Node> Node::removeFromParent() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    // Ownership is taken out before the erase, which would otherwise destroy this node.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

Node* Node::childNamed(std::string_view wanted, bool recursively) const {
    // All direct children are tried before any deeper node, so a later child wins over an earlier
    // child's descendant.
    for (const auto& c : children_)
        if (c->name == wanted) return c.get();
    if (recursively)
        for (const auto& c : children_)
            if (Node* found = c->childNamed(wanted, true)) return found;
    return nullptr;
}

Mat4f Node::worldTransform() const {
    Mat4f m = transform_;
    for (const Node* at = parent_; at; at = at->parent_)
        m = at->transform_ * m;
    return m;
}

Mat4f Node::convertTransform(const Mat4f& m, const Node* to) const {
    const Mat4f world = worldTransform() * m;
    return to ? to->worldTransform().inverse() * world : world;
}

Vec3f Node::convertPosition(Vec3f p, const Node* to) const {
    return convertTransform(Mat4f::translation(p), to).position();
}

Box Node::boundingBox() const {
    Box box;
    if (geometry && geometry->source) box.include(geometry->source->bounds());
    // Each child's box is brought into this node's space; this node's own transform is not
    // applied.
    for (const auto& c : children_)
        box.include(c->boundingBox().transformed(c->transform_));
    return box;
}

} // namespace pelorix::draw
