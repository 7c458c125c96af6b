#pragma once
// The feed of the effects layer: the frames applied since the effects last took one, merged into one
// (their times added, their effect commands in order), with the parcel and the prey's burning read
// from the frame's props, handed to the layer the stage owns.
#include "core/FrameDescription.h"
#include "native/StageLayers.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::native {

class EffectsFeed {
  public:
    // Adds a frame to the one the effects take next.
    void queue(const FrameDescription& frame);
    // The merged frame, once; empty when no frame came since.
    std::optional<FrameDescription> take();
    const std::optional<FrameDescription>& queued() const { return queued_; }

    // Hands the frame to the layer, with the prey's body (scene points, y up) for its burn smoke.
    void send(const FrameDescription& frame, Size size, const std::string& language, std::optional<Vec3d> preyBody);

    void setLayer(std::unique_ptr<EffectsLayer> layer) { layer_ = std::move(layer); }
    EffectsLayer* layer() const { return layer_.get(); }

    // The frame's parcel: its own, else the model of its first parcel prop.
    static std::optional<std::string> parcelOf(const FrameDescription& frame);
    // Whether the first prey prop burns: a burn above a trace while it is shown and not mostly eaten.
    static bool preyBurning(const std::vector<FrameDescription::Prop>& props);

  private:
    std::optional<FrameDescription> queued_;
    std::unique_ptr<EffectsLayer> layer_;
};

} // namespace pelorix::native
