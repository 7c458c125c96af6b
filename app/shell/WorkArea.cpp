#include "shell/WorkArea.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <algorithm>

namespace pelorix::WorkArea {

QRect fit(const QRect& frame, const QRect& area) {
    if (area.isEmpty()) return frame;
    const QSize size = frame.size().boundedTo(area.size());
    const int x = std::clamp(frame.x(), area.left(), area.right() + 1 - size.width());
    const int y = std::clamp(frame.y(), area.top(), area.bottom() + 1 - size.height());
    return {QPoint(x, y), size};
}

QRect centred(QSize frame, const QRect& area) {
    const QSize size = frame.boundedTo(area.size());
    return {QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2), size};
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
    window.setGeometry(QRect(inner.topLeft(), inner.size().expandedTo(least)));
}

void closeOnKeys(QWindow& window) {
    // Two shortcuts of the same keys would be ambiguous, and neither would fire.
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close))
        if (!keys.contains(key)) keys.append(key);
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, &window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &window, [&window] { window.close(); });
    }
}

} // namespace pelorix::WorkArea
