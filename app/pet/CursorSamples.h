#pragma once
// Which of the cursor feed's samples the stage hears of: those over the pet's panel (or while the pet
// or its ball is held) as the policy paces them, and the first one away from it. The last point over
// the panel stands in for the pointer when a press ends or the panel moves under it.
#include "protocol/CursorFeedPolicy.h"
#include "protocol/World.h"

#include <optional>

namespace pelorix {

class CursorSamples {
  public:
    struct Step {
        // The stage is told of this sample.
        bool tell = false;
        // The pointer is away from the pet.
        bool away = false;
        friend bool operator==(const Step&, const Step&) = default;
    };

    // A sample at `p` of a pointer over `frame` or not; `held` while the pet or its ball is pressed.
    Step sample(WorldPoint p, const WorldRect& frame, bool held, double now);
    // A new stage session: the pointer counts as away until its next sample.
    void reset();
    // The point to sample again after the panel moved under a pointer that was over it; the next
    // sample is then told whatever the pace.
    std::optional<WorldPoint> again();
    // The last point over the pet, or `pointer` when there is none.
    WorldPoint lastOr(WorldPoint pointer) const { return last_.value_or(pointer); }

    bool inside() const { return inside_; }
    const std::optional<WorldPoint>& last() const { return last_; }

  private:
    CursorFeedPolicy policy_;
    bool inside_ = false;
    std::optional<WorldPoint> last_;
};

} // namespace pelorix
