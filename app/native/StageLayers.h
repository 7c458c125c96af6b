#pragma once
// What the stage hands on to the drawing of effects and of worn items, which are built beside it.
// The stage owns at most one of each; without one, the effects of a frame are dropped once handed
// over and no item is worn.
#include "draw/Node.h"
#include "core/FrameDescription.h"
#include "model/Math.h"
#include "native/StageGeometry.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::gl {
class GlRenderer;
}

namespace pelorix::native {

class ModelCache;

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
    // Whether any effect is still to be seen: frames are not held while one is.
    virtual bool active() const = 0;
    // The burn smoke of the prey: dt, whether it burns, and where its body is (scene points, y up).
    virtual void burn(double dt, bool burning, std::optional<Vec3d> body) = 0;
    // Draws what lies over the scene into the renderer's frame: the window area's origin and size in
    // pixels of that frame.
    virtual void drawOverlays(gl::GlRenderer& renderer, PixelPoint origin, PixelSize size) = 0;
};

// The items the pet wears, hung on the bones of its model.
class WornItems {
  public:
    virtual ~WornItems() = default;

    using Mount = std::function<draw::Node*(std::string_view point)>;
    // Puts on what the frame asks (loading each model once from the stage folder), takes off the rest.
    virtual void dress(const std::vector<FrameDescription::Wear>& asked, const Mount& mount,
                       const std::filesystem::path& root, double now) = 0;
    virtual void undress() = 0;
    // Advances the items' pop-in; true while one still moves.
    virtual bool step(double now) = 0;
    // Takes the stage's one model cache in place of its own.
    virtual void shareModels(std::shared_ptr<ModelCache> models) { (void)models; }
    // Called whenever an item's model has arrived or failed.
    std::function<void()> changed;
};

} // namespace pelorix::native
