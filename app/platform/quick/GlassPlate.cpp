/*
 * Paints a glass card from back to front: the shadows, a thin veil, the white fill, the diagonal
 * wash and last the rim. Each paint asks glass() for its numbers from the dark and lift
 * properties, so none are kept between paints. A changed property emits changed, which schedules
 * the next paint.
 */
#include "platform/quick/GlassPlate.h"

#include "platform/quick/GlassLayers.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pelorix {

GlassPlate::GlassPlate(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &GlassPlate::changed, this, [this] { update(); });
}

namespace {

// Replaces the colour's own alpha instead of scaling it, so a translucent tint is painted as
// strong as an opaque one.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

// A soft shadow: the shape drawn again and again, each time a little wider and fainter, which on
// Qt Quick's software backend too reads as a blur of that radius.
void shadow(QPainter& painter, const QRectF& plate, double radius, const QColor& colour, double opacity,
            double blur, double offset) {
    if (opacity <= 0) return;
    // At least three rings, however small the blur. A blur of 4 gives four, the widest reaching 4
    // * 0.6 = 2.4 beyond the plate.
    const int steps = std::max(3, static_cast<int>(std::ceil(blur)));
    painter.setPen(Qt::NoPen);
    for (int i = steps; i >= 1; --i) {
        const double grow = blur * i / steps;
        // The widest ring is the faintest: opacity 0.25 in 4 steps gives an alpha of about 0.021
        // at i = 4 and 0.086 at i = 1. The rings overlap, so their alphas build up towards the
        // plate.
        const double share = opacity * 2.2 / (steps * 1.6) * (1.0 - static_cast<double>(i - 1) / steps);
        painter.setBrush(withAlpha(colour, share));
        const QRectF r = plate.adjusted(-grow * 0.6, -grow * 0.6 + offset, grow * 0.6, grow * 0.6 + offset);
        painter.drawRoundedRect(r, radius + grow * 0.6, radius + grow * 0.6);
    }
}

} // namespace

void GlassPlate::paint(QPainter* painter) {
    const GlassLayers g = pelorix::glass(dark_, lift_);
    const QRectF plate = QRectF(0, 0, width(), height()).adjusted(pad_, pad_, -pad_, -pad_);
    if (plate.width() <= 0 || plate.height() <= 0) return;
    // Capped at half the shorter side: a plate 20 high gets a radius of at most 10.
    const double r = std::min({radius_, plate.width() / 2, plate.height() / 2});
    painter->setRenderHint(QPainter::Antialiasing);

    if (!dark_) shadow(*painter, plate, r, Qt::black, g.shade, g.shadeBlur, g.shadeOffset);
    shadow(*painter, plate, r, tint_, g.glow, g.glowBlur, g.glowOffset);

    QPainterPath shape;
    shape.addRoundedRect(plate, r, r);
    // The thin material: a faint veil of the window's own colour.
    painter->fillPath(shape, dark_ ? QColor(255, 255, 255, 14) : QColor(250, 249, 247, 120));
    if (g.white > 0) painter->fillPath(shape, withAlpha(Qt::white, g.white));
    QLinearGradient wash(plate.topLeft(), plate.bottomRight());
    wash.setColorAt(0, withAlpha(tint_, g.washFrom));
    wash.setColorAt(1, withAlpha(tint_, g.washTo));
    painter->fillPath(shape, wash);

    QLinearGradient rim(plate.topLeft(), plate.bottomLeft());
    rim.setColorAt(0, withAlpha(Qt::white, g.borderTop));
    if (g.borderMiddle >= 0) rim.setColorAt(0.5, withAlpha(Qt::white, g.borderMiddle));
    rim.setColorAt(1, withAlpha(tint_, g.borderTint));
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QBrush(rim), 1));
    // The pen straddles its path, so moving the path in by half its width keeps the whole stroke
    // inside the plate.
    painter->drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
}

} // namespace pelorix
