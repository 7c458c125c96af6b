#pragma once
// The ladder game: its own timer, when a game may start (on the timer, in place of the television, or
// when asked), the walk to the spot under the menu-bar clock, the climb in a tall column window frame
// by frame, the pet's acts and lines at each moment, the user's pushes, and the end.
#include "activities/ActivityHost.h"
#include "activities/ChoreRuns.h"
#include "activities/LadderClimb.h"
#include "core/FrameDescription.h"
#include "core/Orders.h"
#include "core/StageView.h"
#include "platform/Plane.h"

#include <optional>
#include <string_view>
#include <vector>

namespace pelorix::Brain::Activity {

struct StageChores;

class LadderGame {
  public:
    using View = StageView;
    using Point = Plane::Point;

    explicit LadderGame(StageChores& crew) : crew_(crew) {}

    std::optional<LadderRun> run;
    LadderState state;

    // The game's timer, after speech in the frame step.
    void clockFrame(const View& v, Orders& o, Host& h);
    bool start(const View& v, Orders& o, Host& h, bool fun);
    // A television asked for may be a ladder game; answers whether one started.
    bool forFun(const View& v, Orders& o, Host& h, std::string_view kind);
    // The shell's "ladder".
    void asked(const View& v, Orders& o, Host& h);
    void end(const View& v, Orders& o, Host& h, bool done);
    // The ladder put away while the game goes on.
    void stow(const View& v, Orders& o, Host& h);
    // The frame step after the walker.
    void frame(const View& v, Orders& o, Host& h, double dt);
    // The floor line at the anchor, which a climb or everyday life's fall stands the feet on.
    void onFloor(const View& v, Host& h, double anchorY);
    void props(const View& v, std::vector<FrameDescription::Prop>& out) const;

    // A push: a click beside the pet or a swipe across it, while the climb plays.
    bool playing() const { return run && run->step == LadderRun::Step::play; }
    void click(const View& v, Orders& o, Host& h, double x, double y);
    void swipe(const View& v, Orders& o, double x, double at, bool on);

    // The column window's feet and shape, and which way the ladder leans.
    std::optional<Point> feet() const;
    std::optional<Placement::Size> shape(const View& v) const;
    std::optional<double> toward() const;
    void seeHips(std::optional<double> x) { state.hips = x; }

  private:
    bool mayStart(const View& v, Host& h) const;
    void begin(const View& v, Orders& o, Host& h);
    void climbFrame(const View& v, Orders& o, Host& h, const Ladder::Frame& f, double dt);
    void moment(const View& v, Orders& o, Host& h, std::string_view name);
    void hit(const View& v, Orders& o, double side);

    StageChores& crew_;
};

} // namespace pelorix::Brain::Activity
