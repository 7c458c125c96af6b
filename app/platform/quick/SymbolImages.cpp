/*
 * Turns a symbol's id into an image: requestImage() splits the id into name and colour and settles
 * the size, then draw() renders the SVG resource and recolours it.
 */
#include "platform/quick/SymbolImages.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace pelorix {

QImage SymbolImages::draw(const QString& name, const QColor& colour, QSize size) {
    QFile file(QStringLiteral(":/icons/") + name + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QSvgRenderer renderer(file.readAll());
    // Data that isn't valid SVG gives a null image, just as a missing file does.
    if (!renderer.isValid()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // Every symbol is drawn in one colour: what it covers takes the asked colour, keeping its alpha.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

QImage SymbolImages::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // For "gear?red" the mark is at 4, the name is "gear" and the colour red. No mark, or a colour
    // Qt can't parse, means black.
    const qsizetype mark = id.indexOf(QLatin1Char('?'));
    const QString name = mark < 0 ? id : id.left(mark);
    QColor colour = mark < 0 ? QColor(Qt::black) : QColor(id.mid(mark + 1));
    if (!colour.isValid()) colour = Qt::black;
    // Each side is settled by itself: a request of 1000 by 0 becomes 512 by 32.
    const QSize side(requestedSize.width() > 0 ? std::min(requestedSize.width(), 512) : 32,
                     requestedSize.height() > 0 ? std::min(requestedSize.height(), 512) : 32);
    QImage image = draw(name, colour, side);
    // Qt Quick reports a null image as a failed load; a clear one just shows nothing.
    if (image.isNull()) {
        image = QImage(side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    if (size) *size = image.size();
    return image;
}

} // namespace pelorix
