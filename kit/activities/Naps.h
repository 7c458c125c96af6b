#pragma once
// Naps: a character with a den or a cave plays it while it sleeps, holding in the scene's sleep until
// it wakes. The nap's scene plays in the chores' slot, and the nap's own state lasts as long as that
// run; what the nap decides (when it starts, when its scene begins, how it wakes, what a press on its
// prop does) is here.
#include "activities/ActivityHost.h"
#include "activities/ChoreRuns.h"
#include "core/Orders.h"
#include "core/StageView.h"

#include <optional>

namespace pelorix::Brain::Activity {

struct StageChores;

class Naps {
  public:
    using View = StageView;

    explicit Naps(StageChores& crew) : crew_(crew) {}

    std::optional<NapRun> run;

    // The pet state's sleep: a ladder climb ends, a nap starts or wakes (drawing: frames will be drawn).
    void follow(const View& v, Orders& o, Host& h, bool drawing);
    // A nap waiting to begin begins.
    void begin(const View& v, Orders& o, Host& h);
    // A point off the pet still lands on a held nap's prop.
    bool onProp(const View& v, Host& h, double x, double y) const;

  private:
    void start(const View& v, Orders& o, Host& h, bool drawing);
    void wake(const View& v, Orders& o, Host& h);

    StageChores& crew_;
};

} // namespace pelorix::Brain::Activity
