#pragma once
// The waterfall prop of the native stage: its rocks, pebbles, pool and ripple rings are nodes of the
// scene graph; its water (a falling sheet drawn as two layered ribbons, and the spray as instanced
// quads) is drawn into the renderer's frame after the scene, against the scene's depth, by
// drawWater. The props call update once per frame with the prop's numbers and the pet's head and
// hips, and drawWater once per drawn frame.
#include "draw/Node.h"
#include "effects/FallsLook.h"
#include "core/FrameDescription.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace pelorix::gl {
class GlRenderer;
}

namespace pelorix::scene {

class NativeFalls {
  public:
    // height: the falls' height in points; random: the spray's source (the system's by default).
    explicit NativeFalls(double height, Brain::Random random = {});
    ~NativeFalls();
    NativeFalls(const NativeFalls&) = delete;
    NativeFalls& operator=(const NativeFalls&) = delete;

    // Hands the prop's node over to a parent, once.
    draw::Node* hang(draw::Node& parent);
    draw::Node* node() const { return node_; }

    // numbers: the prop's numbers; head and hips in shares of the height in the falls' frame.
    void update(const FrameDescription::Numbers& numbers, double now, std::optional<std::array<double, 2>> head,
                std::optional<std::array<double, 2>> hips);
    // Draws the water into the renderer's last frame; false when nothing could be drawn.
    bool drawWater(gl::GlRenderer& renderer);

    const double height;
    Brain::FallsLook::Motion motion;
    std::vector<std::shared_ptr<draw::Material>> materials; // follow the prop's opacity
    struct RingNode {
        draw::Node* node = nullptr;
        std::shared_ptr<draw::Material> material;
    };
    std::vector<RingNode> rings;
    double lastNow = -1e300;
    int sprayDrawn = 0; // points in the last spray draw

  private:
    struct Gl;
    std::unique_ptr<draw::Node> owned_;
    draw::Node* node_ = nullptr;
    Brain::FallsLook::Ribbon ribbon_;
    std::vector<float> points_;
    std::unique_ptr<Gl> gl_;
    const void* context_ = nullptr;
};

} // namespace pelorix::scene
