#pragma once
// The level-up show on the stage: the shell asks for a phase (the pet glows before it grows, then the
// grown pet arrives) and each frame's record gets the ring around the pet until the phase is done.
// Nothing shows under reduced motion, in low power or while the pet is hidden.
#include "activities/LevelUp.h"
#include "core/FrameDescription.h"
#include "core/StageView.h"
#include "platform/Plane.h"

#include <optional>
#include <string_view>

namespace pelorix::Brain::Activity {

class LevelUpShow {
  public:
    // The shell's "levelup" with its phase.
    void start(const StageView& v, std::string_view phase, bool lowPower);
    // The ring of this frame's record; none while no phase runs.
    std::optional<FrameDescription::Grow> record(double now);
    bool active() const { return levelup_.active(); }

  private:
    LevelUp levelup_;
    std::optional<Plane::Point> ring_;
};

} // namespace pelorix::Brain::Activity
