#pragma once
// The timeline of one ladder game, from the unroll to the rolled-up ladder: three attempts, the first
// two ending in a fall (a slip at the top or a knock by the user), each fall running through dizzy,
// rise and the walk back before the next attempt mounts again; the third takes the clock, climbs
// down, turns and dances. Each step gives the frame and the moments and sounds that fell due; each
// moment is told once per attempt while time moves forward.
//
// Units as in Ladder.h: seconds of the brain's clock, pet heights, pet heights per second, radians.
#include "activities/Ladder.h"
#include "activities/RunStep.h"

#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pelorix::Brain::Ladder {

class Climb {
  public:
    using Stepped = RunStep<Frame>;

    // A game starting at t0 with a rise in pet heights, the clock's side (±1), the side a slipping pet
    // falls to (−toward when absent), whether the character has falling clips of its own and the
    // walking speed back to the ladder. A rise that is not a finite number above 0 counts as 0.
    Climb(double t0, double rise, double toward, std::optional<double> away, bool clip, double walkSpeed);

    Stepped step(double x);
    Frame frame(double x) const;
    // The answer to a push at time x from a side (+ from the right); empty when none.
    std::string hit(double x, double side);

    bool fallen() const { return fall_.has_value(); }
    bool kicked() const { return fall_ && fall_->kicked; }
    double fallLength() const { return fall_ ? fall_->seconds : 0; }
    bool climbing(double x) const;
    bool winning() const { return attempt_ >= tries; }

    double speed() const { return speed_; }
    int attempt() const { return attempt_; }
    double rise() const { return rise_; }
    double mountAt() const { return mountAt_; }
    double climbAt() const { return climbAt_; }
    double topAt() const { return topAt_; }
    double slipAt() const { return slipAt_; }
    double landAt() const { return landAt_; }

  private:
    struct Fall {
        double at = 0, lift = 0, aside = 0, away = 0, pop = 0, drift = 0, tip = 0, seconds = 0;
        bool kicked = false;
        double upAt = 0, backAt = 0, holdAt = 0;
    };

    double height(double at) const;
    void letGo(double at, double way, bool knock);
    void once(const std::string& moment, const char* sound = nullptr);
    void schedule(double mountAt);
    Frame winningFrame(double x) const;
    // A time that is not a number is taken as the last step's.
    double usable(double x) const { return x == x ? x : last_; }

    double t0_ = 0;
    double rise_ = 0;
    double speed_ = 0;
    double toward_ = 1;
    double away_ = -1;
    double walk_ = walk;
    bool clip_ = false;
    int attempt_ = 1;
    double mountAt_ = 0, climbAt_ = 0, topAt_ = 0, slipAt_ = 0;
    std::vector<std::string> sounds_, moments_, pending_;
    std::optional<Fall> fall_;
    double landAt_ = std::numeric_limits<double>::infinity();
    double lastGrunt_ = -std::numeric_limits<double>::infinity();
    double last_ = 0;
    std::set<std::string> told_;
};

} // namespace pelorix::Brain::Ladder
