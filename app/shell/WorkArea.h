#pragma once
// Where a window opens: inside the desktop's work area (the screen less its panels and trays, as
// the window manager tells it through _NET_WORKAREA and the panels' struts), never under a panel.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWindow;

namespace pelorix::WorkArea {

// The window's frame (its content plus the decoration around it) shrunk to the area where it is
// larger, then moved inside it by the least distance.
QRect fit(const QRect& frame, const QRect& area);
// A frame of this size in the middle of the area (shrunk to it where larger).
QRect centred(QSize frame, const QRect& area);

// Where a window comes back to from the place it was left at: its frame (`frame`, as the window
// system drew it round `content`; none kept: the content alone) moved inside the area by the least
// distance and shrunk where larger, so its title bar is never under a panel; answered as the content
// rectangle.
QRect kept(const QRect& content, const QRect& frame, const QRect& area);

// The window's content rectangle for a frame place, given the frame's margins.
inline QRect content(const QRect& frame, const QMargins& margins) { return frame.marginsRemoved(margins); }

// Places a window inside its screen's work area: centred when `centre`, else moved in by the least
// distance. Its frame counts where the window system has told it.
void place(QWindow& window, bool centre);

// Escape and Ctrl+W (the desktop's Close keys) close the window, as in other desktop apps; a field
// that uses one of the keys itself keeps it.
void closeOnKeys(QWindow& window);

} // namespace pelorix::WorkArea
