#pragma once
// The eyelids of one shown character: a small domed disc before each eye, hung on the model's eye
// bone, that slides down over the eye as the closing grows. The disc carries a picture of the lid
// colour with a lash line, fading out toward its rim.
#include "draw/Image.h"
#include "draw/Node.h"
#include "model/GLTFModel.h"
#include "rig/Eyelids.h"

#include <optional>
#include <vector>

namespace pelorix {

class NativeLids {
  public:
    // Hangs the discs under the eye bone's node of `nodes` (one node per model node); nothing when
    // the model has no node of the bone's name.
    static std::optional<NativeLids> make(const Eyelids& eyes, const GLTFModel& model,
                                          const std::vector<draw::Node*>& nodes);

    // 0 open, 1 shut; other values are clamped. Nearly open lids are hidden.
    void set(double closing);

    // The lid picture: 96 × 96, the lid colour at 90 % brightness with the lash line, opaque up to
    // 0.34 of the side from the centre and transparent from half the side on.
    static draw::Image texture(const Eyelids& eyes);

    const Eyelids& eyes() const { return eyes_; }
    const std::vector<draw::Node*>& holders() const { return holders_; }
    const std::vector<draw::Node*>& lids() const { return lids_; }

  private:
    explicit NativeLids(Eyelids eyes) : eyes_(std::move(eyes)) {}

    Eyelids eyes_;
    std::vector<draw::Node*> holders_; // one per eye, under the eye bone; hidden while open
    std::vector<draw::Node*> lids_;    // the disc of each holder
};

} // namespace pelorix
