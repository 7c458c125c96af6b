#pragma once
// What the stage hands on to the drawing of effects and of worn items, which are built beside it.
// The stage owns at most one of each; without one, the effects of a frame are dropped once handed
// over and no item is worn. The effects layer's interface lies below, in scene/EffectsLayer.h,
// beside the layer that implements it.
#include "core/FrameDescription.h"
#include "draw/Node.h"
#include "scene/EffectsLayer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace pelorix::native {

class ModelCache;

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
