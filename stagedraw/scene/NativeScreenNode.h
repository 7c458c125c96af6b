#pragma once
// The television's screen in the scene: a flat plane w × h (points, facing +z, centred on its node)
// showing the screen's last picture unlit, hidden while the screen is off.
#include "draw/Node.h"
#include "draw/Painter.h"
#include "effects/NativeScreen.h"

#include <memory>

namespace pelorix::scene {

class NativeScreenNode {
  public:
    NativeScreenNode(double w, double h, Brain::Random random);

    // Hands the plane's node over to a parent, once; the screen keeps driving it.
    draw::Node* hang(draw::Node& parent);
    // Once per frame: the screen's on state, its channel and the frame time.
    void update(bool on, double channel, double now, draw::Canvas& canvas);

    Brain::NativeScreen screen;
    draw::Node* node() const { return node_; }
    const std::shared_ptr<draw::Material>& material() const { return material_; }

  private:
    std::unique_ptr<draw::Node> owned_;
    draw::Node* node_ = nullptr;
    std::shared_ptr<draw::Material> material_;
};

} // namespace pelorix::scene
