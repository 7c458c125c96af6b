#include "platform/quick/Disc.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace pelorix {

Disc::Disc(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &Disc::changed, this, [this] { update(); });
}

void Disc::paint(QPainter* painter) {
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty()) return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, top_);
    fill.setColorAt(1, bottom_);
    const double rim = std::clamp(rimWidth_, 0.0, std::min(box.width(), box.height()) / 2);
    // The rim lies over the fill's edge as a Rectangle's border does: inside the disc, not beside it.
    QPainterPath inner;
    inner.addEllipse(box.adjusted(rim, rim, -rim, -rim));
    painter->fillPath(inner, fill);
    if (rim > 0 && rim_.alpha() > 0) {
        QPainterPath ring;
        ring.addEllipse(box);
        painter->fillPath(ring.subtracted(inner), rim_);
    }
}

} // namespace pelorix
