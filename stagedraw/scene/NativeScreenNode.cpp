/*
 * Builds a textured quad and keeps its picture and visibility in step with the screen object it
 * holds. The constructor makes a hidden node, hang passes its ownership to a parent, and update
 * goes on writing through the plain pointer, so a parent that took the node must outlive the calls
 * to update.
 */
#include "scene/NativeScreenNode.h"

#include "draw/Geometry.h"
#include "draw/GeometrySource.h"

namespace pelorix::scene {

NativeScreenNode::NativeScreenNode(double w, double h, Brain::Random random)
    : screen(std::move(random)), owned_(std::make_unique<draw::Node>("pelorix.screen")) {
    const auto x = float(w / 2), y = float(h / 2);
    auto source = std::make_shared<const draw::GeometrySource>(
        std::vector<float>{-x, -y, 0, x, -y, 0, x, y, 0, -x, y, 0}, std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
        // The picture's top row at the plane's top edge.
        std::vector<float>{0, 1, 1, 1, 1, 0, 0, 0}, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    material_ = std::make_shared<draw::Material>();
    material_->name = "screen";
    material_->lighting = draw::Material::Lighting::constant;
    material_->blend = draw::Material::Blend::replace;
    auto geometry = std::make_shared<draw::Geometry>();
    geometry->source = std::move(source);
    geometry->material = material_;
    owned_->geometry = std::move(geometry);
    owned_->hidden = true;
    node_ = owned_.get();
}

// A second call attaches nothing, whatever parent it names, and returns the same node.
draw::Node* NativeScreenNode::hang(draw::Node& parent) {
    if (owned_) parent.addChild(std::move(owned_));
    return node_;
}

void NativeScreenNode::update(bool on, double channel, double now, draw::Canvas& canvas) {
    // The material's picture is replaced only when the screen's update returns true; otherwise the
    // previous one stays.
    if (screen.update(on, channel, now, canvas)) material_->diffuseImage = screen.image;
    node_->hidden = !screen.on;
}

} // namespace pelorix::scene
