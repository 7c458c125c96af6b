#pragma once
// Where the web stage's view stands. The view is a window of its own, as large as the stage's frame
// around the pet and moved with it, like the native stage's window; the page inside draws the frame
// at its offset from the view's top left. The page asks the host for each new view; the host takes
// only views this rule makes, moves its window there and tells the page where it put it.
#include "protocol/World.h"

#include <cstdint>
#include <optional>

namespace pelorix::ViewPlace {

// The window system places windows on whole points within 16-bit coordinates.
inline constexpr double reach = 32767;

// The view that holds `frame` (world points): whole points, the frame's top left rounded down and
// its far edges up. Nothing for a frame that is not finite, has no area or reaches beyond `reach`.
std::optional<WorldRect> around(const WorldRect& frame);

// Whether the host takes an asked view: one that `around` makes of itself.
bool acceptable(const WorldRect& view);

// Where the page draws a frame inside a view whose top left is at `origin`.
WorldPoint offset(const WorldRect& frame, WorldPoint origin);

// The page's side: the views it asked for and what the host told of them.
class Asks {
  public:
    struct Ask {
        std::uint64_t number = 0;
        WorldRect view;
        friend bool operator==(const Ask&, const Ask&) = default;
    };

    // The view for the frame the page draws next: an ask when it differs from the last one asked.
    std::optional<Ask> follow(const WorldRect& frame);
    // The host put the view of ask `number` with its top left at `origin`.
    void told(double number, WorldPoint origin);
    // Where the view's top left stands as the page draws: the host's word on the latest ask; before
    // that word comes, where the latest ask puts it, so that a moving pet is not drawn a frame behind
    // its window. Nothing before the first ask.
    std::optional<WorldPoint> origin() const;

  private:
    std::optional<Ask> last_;
    std::optional<WorldPoint> told_; // the host's word on the last ask
};

} // namespace pelorix::ViewPlace
