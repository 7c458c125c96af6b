#pragma once
// A round plate with a colour running from its top to its bottom and a rim, which QML knows as Disc
// of Pelorix.Home, once the window that shows it has registered it. A Rectangle as round as it is
// wide draws that too, but Qt Quick's software renderer fills a rounded rectangle's gradient with
// hard edges: painted, the disc's edge is as smooth on either renderer.
#include <QColor>
#include <QObject>
#include <QQuickPaintedItem>

namespace pelorix {

class Disc : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor topColor MEMBER top_ NOTIFY changed)
    Q_PROPERTY(QColor bottomColor MEMBER bottom_ NOTIFY changed)
    Q_PROPERTY(QColor rimColor MEMBER rim_ NOTIFY changed)
    Q_PROPERTY(double rimWidth MEMBER rimWidth_ NOTIFY changed)
  public:
    explicit Disc(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
  Q_SIGNALS:
    void changed();

  private:
    QColor top_ = Qt::gray;
    QColor bottom_ = Qt::gray;
    QColor rim_ = Qt::transparent;
    double rimWidth_ = 0;
};

} // namespace pelorix
