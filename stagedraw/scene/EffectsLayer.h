#pragma once
// What the native stage hands the drawing of effects: the interface the scene's effects layer
// implements. It lies here, beside that layer and below the stage, and keeps the stage's namespace,
// as its other layer (native/StageLayers.h) does. The stage owns at most one; without one, the
// effects of a frame are dropped once handed over.
#include "core/FrameDescription.h"
#include "draw/Node.h"
#include "model/Math.h"
#include "scene/StageGeometry.h"

#include <optional>
#include <string>

namespace pelorix::gl {
class GlRenderer;
}

namespace pelorix::native {

// The effects over the pet: they take every frame's effect commands (with the flame, smoke and
// parcel the stage filled in), run their simulations and draw themselves into the frame.
class EffectsLayer {
  public:
    virtual ~EffectsLayer() = default;

    // The scene the effects are drawn over, given once by the stage that takes the layer (it outlives
    // the layer): the weather warms its key light.
    virtual void attach(draw::Node& scene) { (void)scene; }
    virtual void setLanguage(const std::string& language) = 0;
    // One merged frame for a stage of the given size in points.
    virtual void take(const FrameDescription& frame, Size size) = 0;
    // Whether any effect is still to be seen.
    virtual bool active() const = 0;
    // Whether what is seen of the effects changes by itself: frames are not held while it does. A
    // speech bubble fully shown stays as it is.
    virtual bool moving() const { return active(); }
    // The burn smoke of the prey: dt, whether it burns, and where its body is (scene points, y up).
    virtual void burn(double dt, bool burning, std::optional<Vec3d> body) = 0;
    // Draws what lies over the scene into the renderer's frame: the window area's origin and size in
    // pixels of that frame.
    virtual void drawOverlays(gl::GlRenderer& renderer, PixelPoint origin, PixelSize size) = 0;
};

} // namespace pelorix::native
