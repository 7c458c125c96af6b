#include "pet/qt/MarkWindow.h"

#include "pet/qt/PetWindows.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QSurfaceFormat>

#include <cmath>

namespace pelorix {

MarkWindow::MarkWindow(bool label) : label_(label) {
    QSurfaceFormat format;
    format.setAlphaBufferSize(8);
    setFormat(format);
    configurePanel(*this);
    if (!label_) {
        // The status mark tells of the friend, not of the pet itself: it keeps to the desktop, below
        // ordinary windows, rather than floating over the window the user works in.
        setFlag(Qt::WindowStaysOnTopHint, false);
        setFlag(Qt::WindowStaysOnBottomHint, true);
    }
    setFlag(Qt::WindowTransparentForInput, true);
    resize(label ? 120 : 18, label ? 22 : 18);
    create();
}

WorldRect MarkWindow::frame() const {
    const QRect g = geometry();
    return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

void MarkWindow::setFrame(const WorldRect& frame) {
    if (!std::isfinite(frame.x) || !std::isfinite(frame.y) || !std::isfinite(frame.w) || !std::isfinite(frame.h))
        return;
    setGeometry(int(std::lround(std::clamp(frame.x, -32767.0, 32767.0))),
                int(std::lround(std::clamp(frame.y, -32767.0, 32767.0))),
                int(std::lround(std::clamp(frame.w, 1.0, 32767.0))), int(std::lround(std::clamp(frame.h, 1.0, 32767.0))));
    update();
}

void MarkWindow::orderFront() {
    show();
    // Without a window manager to keep it in the layer below, it goes to the bottom of the stack.
    if (label_) raise();
    else lower();
    setInput(*this, std::nullopt);
}

void MarkWindow::showSymbol(const MarkSymbol& symbol) {
    if (symbol == symbol_) return;
    symbol_ = symbol;
    update();
}

void MarkWindow::showCaption(const std::string& text, std::uint32_t color) {
    text_ = QString::fromStdString(text);
    color_ = color;
    update();
}

QFont MarkWindow::captionFont() {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(std::max(8.0, font.pointSizeF() - 2));
    font.setWeight(QFont::DemiBold);
    return font;
}

WorldPoint MarkWindow::fit(const std::string& text) const {
    const QFontMetricsF metrics(captionFont());
    return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

void MarkWindow::render(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, width(), height());
    if (label_) {
        QColor plate = QGuiApplication::palette().color(QPalette::Window);
        plate.setAlphaF(0.85f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(plate);
        painter.drawRoundedRect(box, 6, 6);
        painter.setFont(captionFont());
        painter.setPen(QColor::fromRgb(color_));
        const QRectF inner = box.adjusted(6, 0, -6, 0);
        // Drawn as plain text: a name holding markup shows as typed.
        // (The window's width is the fitted width rounded to whole points: a point of slack.)
        const QFontMetricsF metrics(captionFont());
        const QString shown = metrics.horizontalAdvance(text_) <= inner.width() + 1
                                  ? text_
                                  : metrics.elidedText(text_, Qt::ElideRight, inner.width());
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, shown);
        return;
    }
    if (symbol_.name.empty()) return;
    const QColor tint = QColor::fromRgb(symbol_.color);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    // The symbol at 0.6 of the mark's side, centred.
    const double s = std::min(width(), height()) * 0.6;
    const QPointF c(width() / 2.0, height() / 2.0);
    const QRectF sq(c.x() - s / 2, c.y() - s / 2, s, s);
    if (symbol_.name == "circle.fill") {
        painter.drawEllipse(sq);
    } else if (symbol_.name == "moon.fill") {
        QPainterPath moon;
        moon.addEllipse(sq);
        QPainterPath bite;
        bite.addEllipse(sq.translated(s * 0.38, -s * 0.22));
        painter.drawPath(moon.subtracted(bite));
    } else if (symbol_.name == "bell.fill") {
        QPainterPath bell;
        bell.moveTo(sq.left() + s * 0.1, sq.top() + s * 0.78);
        bell.quadTo(sq.left() + s * 0.22, sq.top() + s * 0.6, sq.left() + s * 0.22, sq.top() + s * 0.4);
        bell.cubicTo(sq.left() + s * 0.22, sq.top() + s * 0.05, sq.right() - s * 0.22, sq.top() + s * 0.05,
                     sq.right() - s * 0.22, sq.top() + s * 0.4);
        bell.quadTo(sq.right() - s * 0.22, sq.top() + s * 0.6, sq.right() - s * 0.1, sq.top() + s * 0.78);
        bell.closeSubpath();
        painter.drawPath(bell);
        painter.drawEllipse(QPointF(c.x(), sq.top() + s * 0.9), s * 0.12, s * 0.12);
    } else if (symbol_.name == "person.2.fill") {
        for (const double dx : {-0.22, 0.22}) {
            const double x = c.x() + dx * s;
            painter.drawEllipse(QPointF(x, sq.top() + s * 0.25), s * 0.17, s * 0.17);
            painter.drawRoundedRect(QRectF(x - s * 0.26, sq.top() + s * 0.5, s * 0.52, s * 0.45), s * 0.2, s * 0.2);
        }
    }
}

void MarkWindow::exposeEvent(QExposeEvent* event) {
    QRasterWindow::exposeEvent(event);
    // A window manager may have put the window in a frame of its own since the region was set.
    if (isExposed()) setInput(*this, std::nullopt);
}

void MarkWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    render(painter);
}

} // namespace pelorix
