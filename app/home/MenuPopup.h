#pragma once
// The menu panel's window: a frameless popup under the tray item (or at the pointer when the tray
// gives no place), kept on the screen, closed by a click outside it or by Escape, drawn light or dark
// as the desktop is.
#include "home/MenuPanel.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

#include <QQuickView>

namespace pelorix {

class AppModel;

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
    // Called when the panel closed: its view, engine and pictures go with it.
    std::function<void()> closed;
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
