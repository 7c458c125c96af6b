#pragma once
// Our symbols (resources/icons, compiled into this library) drawn in any colour, which Qt Quick
// lacks: the image provider every window's view reads "image://symbol/..." from.
#include <QColor>
#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

namespace pelorix {

// "image://symbol/<name>?<colour>": the symbol's drawing from resources/icons in one colour.
class SymbolImages final : public QQuickImageProvider {
  public:
    SymbolImages() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
    // The symbol drawn `side` pixels square in a colour; a null image for an unknown name.
    static QImage draw(const QString& name, const QColor& colour, QSize size);
};

} // namespace pelorix
