#pragma once
// The furniture chores. The shell asks for an activity ("toilet", "fridge", "bed", "bench", "tv" or
// "bath"): the answer comes at once, or the ask waits in a queue that is tried again; the pet walks to
// a spot, plays the furniture scene frame by frame with its moments and presses on the prop or the
// pet, and the shell hears how it ended. The run is the one slot of the activities' scenes: a nap or
// a hunt runs in it too, and whatever ends a chore ends them. The chores also hold the height asked for
// while a hunt or a ladder climb runs, and the narrow window a hunt shrinks back through.
#include "activities/ActivityHost.h"
#include "activities/ChoreRuns.h"
#include "core/FrameDescription.h"
#include "core/Orders.h"
#include "core/StageView.h"
#include "platform/Plane.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Activity {

struct StageChores;

class Chores {
  public:
    using View = StageView;
    using Point = Plane::Point;

    explicit Chores(StageChores& crew) : crew_(crew) {}

    std::optional<ChoreRun> run;
    ChoreState state;

    // The shell's "activity": the answer at once ("started", "declined"); a queued ask counts as started.
    std::string activity(const View& v, Orders& o, Host& h, std::string_view kind);
    // A come: answers true when the chore ignores it (its scene plays); otherwise the chore ends first.
    bool come(const View& v, Orders& o, Host& h);
    // The pet state changed from `was`: a chore pauses while the pet is hidden and ends when it sleeps.
    void stateHeard(const View& v, Orders& o, Host& h, std::optional<PetState> was);
    void begin(const View& v, Orders& o, Host& h);
    void end(const View& v, Orders& o, Host& h, std::string_view reason);
    // The frame step after the walker: the queue, then the running chore.
    void frame(const View& v, Orders& o, Host& h, double dt);
    void moment(const View& v, Orders& o, Host& h, std::string_view name);
    void props(const View& v, Host& h, std::vector<FrameDescription::Prop>& out) const;

    // The pointer and the button on the prop or the pet while a chore runs.
    std::optional<bool> cursor(const View& v, Host& h, double x, double y);
    bool button(const View& v, Orders& o, Host& h, bool down, double x, double y);
    bool onProp(const View& v, Host& h, double x, double y) const;

    // A shrink that ran out, and the height held back, applied once nothing holds it.
    void sizeAfter(const View& v, Orders& o);
    // A new height: answers true when a running hunt or ladder holds it back (a game holds it too).
    bool holdSize(const View& v, double height);
    // The shell placed a window of this size; answers whether the wish must be sent again.
    bool placed(double w, double h);
    // A chore's shrink holding the window, or the room a scene on the prop's edge needs.
    std::optional<Placement::Size> ownShape(const View& v) const;

    // What the running chore shows.
    bool hidesPet() const;
    std::optional<double> lift() const;
    std::optional<double> shownPropHeight() const;

  private:
    std::string tryNow(const View& v, Orders& o, Host& h, std::string_view kind);
    void later(const View& v, Orders& o, Host& h);
    void playStep(const View& v, Orders& o, Host& h, double dt);
    void wayLine(Orders& o, Host& h);
    bool onPet(Host& h, double x, double y) const;

    StageChores& crew_;
};

} // namespace pelorix::Brain::Activity
