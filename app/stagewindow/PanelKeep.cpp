/*
 * Predicts where a window manager would shift a window that overlaps a panel, and notices when one
 * does. Requests whose prediction differs go into a small ring, the oldest overwritten first, and
 * reported places are compared with those predictions. The first match settles the question for
 * good.
 */
#include "stagewindow/PanelKeep.h"

namespace pelorix::native {

QRect keptOffPanels(const QRect& asked, const QRect& screen, const QRect& area) {
    if (area.isEmpty() || !screen.contains(area) || !screen.intersects(asked)) return asked;
    QRect kept = asked;
    if (asked.height() <= area.height()) {
        // With the area ending at 1039 on a screen ending at 1079, a window spanning 1000 to 1099
        // moves to 940 to 1039.
        if (area.bottom() < screen.bottom() && kept.bottom() > area.bottom()) kept.moveBottom(area.bottom());
        if (area.top() > screen.top() && kept.top() < area.top()) kept.moveTop(area.top());
    }
    if (asked.width() <= area.width()) {
        if (area.right() < screen.right() && kept.right() > area.right()) kept.moveRight(area.right());
        if (area.left() > screen.left() && kept.left() < area.left()) kept.moveLeft(area.left());
    }
    return kept;
}

void PanelKeep::asked(const QRect& asked, const QRect& kept) {
    if (keepsOff_ || kept == asked) return;
    recent_[next_] = {asked, kept};
    next_ = (next_ + 1) % recent_.size();
    if (count_ < recent_.size()) ++count_;
}

bool PanelKeep::placed(const QRect& placed) {
    if (keepsOff_) return false;
    // Only places that differ from their ask are kept here.
    for (std::size_t i = 0; i < count_; ++i) {
        if (recent_[i].kept == placed) {
            keepsOff_ = true;
            return true;
        }
    }
    return false;
}

} // namespace pelorix::native
