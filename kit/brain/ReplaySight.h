#pragma once
// What a replay sees of the pet, since no renderer draws it: the character's model in its idle pose,
// seen from the front, standing on the drawn window's feet at the height the stage shows it. Its
// zones are the character's own, placed on that pose; a point picks the pet when it lies inside the
// box the pose fills. Enough for a script to poke the head or stroke the back where a user would.
#include "brain/StageSetup.h"
#include "brain/StageSight.h"
#include "character/Zones.h"
#include "core/Placement.h"

#include <optional>
#include <string_view>
#include <vector>

namespace pelorix::Brain {

class ReplaySight {
  public:
    // None when the folder holds no readable model or zones for the character.
    static std::optional<ReplaySight> of(const StageSetup::Files& stage, std::string_view character);

    // The sight of the pet drawn in a window whose feet point is (drawn.ax, drawn.ay), `height`
    // points tall.
    StageSight at(const Placement::Drawn& drawn, double height) const;

  private:
    std::vector<Zones::WorldZone> zones_;
    // The idle pose's extent in model units, feet at y = 0.
    double left_ = 0, right_ = 0, top_ = 0;
};

} // namespace pelorix::Brain
