#pragma once
// The stage's scene graph. The root holds the camera, the lights, the body chain feet > squash >
// turn > fit, the props holder's node and the alarm clock's node. feet places the body in the window,
// squash squashes and tilts it, turn turns it about the vertical axis and fit scales the model to the
// pet's height; the loaded model's root hangs under fit. Scene points have y upward from the window
// area's bottom.
#include "draw/Node.h"
#include "scene/StageGeometry.h"

#include <memory>

namespace pelorix::native {

class StageNodes {
  public:
    // The graph, lit, with `alarm` (the alarm clock's own node) hung under the root.
    explicit StageNodes(std::unique_ptr<draw::Node> alarm);
    StageNodes(const StageNodes&) = delete;
    StageNodes& operator=(const StageNodes&) = delete;

    // The camera looks straight at a window area of `size` points, its bottom left at the origin.
    void frameWindow(Size size);

    draw::Node& scene() { return *scene_; }
    const draw::Node& scene() const { return *scene_; }
    draw::Node& camera() { return *camera_; }
    const draw::Node& camera() const { return *camera_; }
    draw::Node& feet() { return *feet_; }
    const draw::Node& feet() const { return *feet_; }
    draw::Node& squash() { return *squash_; }
    const draw::Node& squash() const { return *squash_; }
    draw::Node& turn() { return *turn_; }
    const draw::Node& turn() const { return *turn_; }
    draw::Node& fit() { return *fit_; }
    const draw::Node& fit() const { return *fit_; }
    draw::Node& props() { return *props_; }
    const draw::Node& alarm() const { return *alarm_; }

  private:
    std::unique_ptr<draw::Node> scene_;
    draw::Node* camera_ = nullptr;
    draw::Node* feet_ = nullptr;
    draw::Node* squash_ = nullptr;
    draw::Node* turn_ = nullptr;
    draw::Node* fit_ = nullptr;
    draw::Node* props_ = nullptr;
    draw::Node* alarm_ = nullptr;
};

} // namespace pelorix::native
