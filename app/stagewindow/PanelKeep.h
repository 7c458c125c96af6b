#pragma once
// Window managers with panels (a task bar, a top bar) may keep every window off them: a window asked
// to reach over a panel is put beside it instead, and the window reports the place it was asked for
// until the manager has answered. A window moved every frame, as the pet's is while it walks along a
// task bar, would then be drawn every frame where the manager will not let it be. Once the manager
// has been seen to keep a window off a panel, the window is asked straight for the place beside the
// panel, worked out from the screen's work area, and the picture is drawn that much further into it.
#include <QRect>

#include <array>
#include <cstddef>

namespace pelorix::native {

// Where a manager that keeps windows off the panels of a screen of `screen` with the work area
// `area` puts a window asked for `asked`: each edge that reaches over a panel (a side where the work
// area stops short of the screen) comes back to the panel's edge. A window larger than the area that
// way is left where it was asked, as is one off the screen.
QRect keptOffPanels(const QRect& asked, const QRect& screen, const QRect& area);

// What the window system has shown of the manager: whether it keeps windows off its panels.
class PanelKeep {
  public:
    // A window asked for `asked` that such a manager would put at `kept` instead.
    void asked(const QRect& asked, const QRect& kept);
    // The window is at `placed`, as the window system reports it; true when that shows, for the first
    // time, that the manager keeps windows off its panels: it is where one of the places lately
    // asked would be kept at, and not where it was asked.
    bool placed(const QRect& placed);
    bool keepsOff() const { return keepsOff_; }

  private:
    struct Asked {
        QRect asked, kept;
    };
    // The manager answers late: a window moved every frame may be told where an earlier ask put it.
    std::array<Asked, 16> recent_{};
    std::size_t next_ = 0, count_ = 0;
    bool keepsOff_ = false;
};

} // namespace pelorix::native
