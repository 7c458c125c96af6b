#pragma once
// The menu panel's window: a frameless popup under the tray item (or at the pointer when the tray
// gives no place), kept on the screen, closed by a click outside it or by Escape, drawn light or dark
// as the desktop is. Also the two things its view draws with that Qt Quick lacks: our symbols tinted
// in any colour, and the glass plate.
#include "home/MenuPanel.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickImageProvider>
#include <QQuickPaintedItem>
#include <QRect>

#include <memory>

#include <QQuickView>

namespace pelorix {

class AppModel;

// "image://symbol/<name>?<colour>": the symbol's drawing from resources/icons in one colour.
class SymbolImages final : public QQuickImageProvider {
  public:
    SymbolImages() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
    // The symbol drawn `side` pixels square in a colour; a null image for an unknown name.
    static QImage draw(const QString& name, const QColor& colour, QSize size);
};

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

class MenuPopup : public QObject {
    Q_OBJECT
  public:
    MenuPopup(AppModel& model, MenuPanel::Actions actions, QObject* parent = nullptr);
    ~MenuPopup() override;

    // Opens under the anchor (the tray item's place on screen); an empty anchor opens at the pointer.
    void open(const QRect& anchor);
    void toggle(const QRect& anchor);
    void close();
    bool isOpen() const;

    // The desktop's scheme, as whoever watches the desktop's look hands it on; the panel takes it now
    // and when it is built.
    void setDark(bool dark);

    QQuickView* view() const { return view_; }
    MenuPanel* panel() const { return panel_; }
    // Where a panel of that size opens for an anchor (or a pointer) on a screen's free area.
    static QPoint placeFor(QSize panel, const QRect& anchor, QPoint pointer, const QRect& screen);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void fit();

    AppModel& model_;
    MenuPanel::Actions actions_;
    QPointer<QQuickView> view_;
    QPointer<MenuPanel> panel_;
    QRect anchor_;
    QPoint pointer_;
    bool dark_ = false;
};

} // namespace pelorix
