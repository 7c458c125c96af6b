/*
 * Works out window rectangles that stay within a screen's available area, and closes a window on
 * certain key presses. The fitting is done on outer frames, but Qt sets a window's geometry by its
 * content, so the margins are added first and the same ones taken off afterwards. The key handling
 * is separate: an event filter sees each press before the window does and swallows those that
 * close it.
 */
#include "shell/WorkArea.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>

namespace pelorix::WorkArea {

QRect fit(const QRect& frame, const QRect& area) {
    if (area.isEmpty()) return frame;
    const QSize size = frame.size().boundedTo(area.size());
    // The size is bounded first, so the upper limit can't fall below the lower one, which
    // std::clamp requires. With an area from x 0 to 1919, an 800 wide frame at 1500 moves to 1120.
    const int x = std::clamp(frame.x(), area.left(), area.right() + 1 - size.width());
    const int y = std::clamp(frame.y(), area.top(), area.bottom() + 1 - size.height());
    return {QPoint(x, y), size};
}

QRect centred(QSize frame, const QRect& area) {
    const QSize size = frame.boundedTo(area.size());
    return {QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2), size};
}

QRect kept(const QRect& content, const QRect& frame, const QRect& area) {
    // A frame that doesn't enclose the content would give negative margins, so the content is then
    // fitted alone.
    const bool framed = frame.isValid() && frame.contains(content);
    const QMargins margins = framed ? QMargins(content.left() - frame.left(), content.top() - frame.top(),
                                               frame.right() - content.right(), frame.bottom() - content.bottom())
                                    : QMargins();
    return fit(content.marginsAdded(margins), area).marginsRemoved(margins);
}

void place(QWindow& window, bool centre) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Before its first showing a window has no frame yet; once shown, its frame counts.
    const QMargins margins = window.frameMargins();
    const QRect frame = window.geometry().marginsAdded(margins);
    const QRect placed = centre ? centred(frame.size(), area) : fit(frame, area);
    const QSize least = window.minimumSize();
    const QRect inner = content(placed, margins);
    // The minimum size wins over the area: the top left corner stays put, so a large minimum can
    // reach past the right or bottom edge.
    window.setGeometry(QRect(inner.topLeft(), inner.size().expandedTo(least)));
}

namespace {

// Watches the window's key presses before its view: QShortcut does not serve a Qt Quick window in
// a widgets application (its shortcuts match widget windows only).
class CloseKeys final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool close = (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) ||
                           (key->key() == Qt::Key_W && mods == Qt::ControlModifier) ||
                           key->matches(QKeySequence::Close);
        if (!close) return false;
        if (auto* window = qobject_cast<QWindow*>(watched)) window->close();
        return true;
    }
};

} // namespace

void closeOnKeys(QWindow& window) {
    // The window is the filter's parent and so deletes it.
    window.installEventFilter(new CloseKeys(&window));
}

} // namespace pelorix::WorkArea
