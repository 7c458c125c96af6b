#pragma once
// The ladder game's own timer: a game falls due between one and three hours after the last.
#include "protocol/Brain.h"

namespace pelorix::Brain::Ladder {

class Clock {
  public:
    // Draws once from `random`, which the clock keeps for its whole life.
    Clock(double now, Random random);

    // Whether a game is due now and may start; when so, the next one is drawn.
    bool due(double now, bool can);
    void reset(double now);
    // Seconds until the next game, never below 0.
    double left(double now) const;
    double dueAt() const { return dueAt_; }

  private:
    void draw(double now);

    double dueAt_ = 0;
    Random random_;
};

} // namespace pelorix::Brain::Ladder
