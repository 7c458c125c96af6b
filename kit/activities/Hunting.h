#pragma once
// The hunt: in place of a chore a prey is picked and the room beside the pet checked, the hunt laid out
// and its window widened over the ground, the timeline stepped with the pet sent to its goals, the
// prey's moments drawn as effects, and the grass and the prey handed to the renderer. It runs in the
// chores' slot, and its own state lasts as long as that run.
#include "activities/ActivityHost.h"
#include "activities/ChoreRuns.h"
#include "core/FrameDescription.h"
#include "core/Orders.h"
#include "core/StageView.h"

#include <optional>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Activity {

struct StageChores;

class Hunting {
  public:
    using View = StageView;

    explicit Hunting(StageChores& crew) : crew_(crew) {}

    std::optional<HuntRun> run;

    // Starts the hunt as the chores' run; false when there is no prey or no room.
    bool start(const View& v, Orders& o, Host& h, std::string_view kind);
    void begin(const View& v, Orders& o, Host& h);
    void frame(const View& v, Orders& o, Host& h);
    void props(const View& v, Host& h, std::vector<FrameDescription::Prop>& out) const;
    // The window laid out for the hunt, for the wish.
    std::optional<Placement::Size> shape(const View& v) const;

  private:
    void preyMoment(const View& v, Orders& o, Host& h, std::string_view name, bool calm);

    StageChores& crew_;
};

} // namespace pelorix::Brain::Activity
