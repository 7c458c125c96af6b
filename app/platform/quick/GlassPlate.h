#pragma once
// The glass plate every window's view stands its cards on, which Qt Quick lacks: a painted item that
// QML knows as GlassPlate of Pelorix.Home, once the window that shows it has registered it.
#include <QColor>
#include <QObject>
#include <QQuickPaintedItem>

namespace pelorix {

// The translucent card background: tinted wash, bright rim and a soft tinted shadow. The item is
// larger than the plate by `pad` on every side, where its shadow falls.
class GlassPlate : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor tint MEMBER tint_ NOTIFY changed)
    Q_PROPERTY(double radius MEMBER radius_ NOTIFY changed)
    Q_PROPERTY(double lift MEMBER lift_ NOTIFY changed)
    Q_PROPERTY(bool dark MEMBER dark_ NOTIFY changed)
    Q_PROPERTY(double pad MEMBER pad_ NOTIFY changed)
  public:
    explicit GlassPlate(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
  Q_SIGNALS:
    void changed();

  private:
    QColor tint_ = Qt::gray;
    double radius_ = 14;
    double lift_ = 0;
    bool dark_ = false;
    double pad_ = 12;
};

} // namespace pelorix
