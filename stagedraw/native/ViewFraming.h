#pragma once
// Where the drawn view lies on the page around the pet window: the window's corner as last placed,
// the view's frame as last set, and the window's place inside the view. A view is laid a pixel larger
// than the window and kept while a dragged window stays inside it, so that dragging does not resize
// the view each frame.
#include "protocol/World.h"
#include "scene/StageGeometry.h"

#include <limits>
#include <optional>

namespace pelorix::native {

// The view's size in points and the window area's offset inside it, from the view's top left.
struct Laid {
    Size size;
    Point inView;
    friend bool operator==(const Laid&, const Laid&) = default;
};

class ViewFraming {
  public:
    // The view's frame about `window` (page points) at time t, at `scale` pixels per point; lays the
    // window inside it.
    Rect frame(const Rect& window, double t, double scale);
    // The window took a new size: without a page the view is the window itself.
    void resized(Size size);
    // While a frame is held the view only follows the window: the frame to move it to, if it moved.
    std::optional<Rect> follow(const Rect& window);
    // The window's rectangle on the page, once both the page and the window's corner are known.
    std::optional<Rect> windowRect(Size size) const;
    // A rectangle of the page (y upward from its bottom) in world points (y downward).
    WorldRect toWorld(const Rect& frame, double windowHeight) const;
    // Whether the view as last set has the laid size.
    bool viewLaid() const { return view_ && view_->size() == laid_.size; }

    void setPage(std::optional<WorldRect> page) { page_ = page; }
    void setCorner(Point corner) { corner_ = corner; }
    void setView(const Rect& view) { view_ = view; }
    void setLaid(const Laid& laid) { laid_ = laid; }

    const Laid& laid() const { return laid_; }
    const std::optional<Rect>& view() const { return view_; }
    const std::optional<Point>& corner() const { return corner_; }

  private:
    Laid laid_;
    std::optional<WorldRect> page_;
    std::optional<Rect> view_; // as last set (page points)
    std::optional<Point> corner_;
    std::optional<Rect> lastWindow_;
    Point movedAt_{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
};

} // namespace pelorix::native
