#pragma once
// The pet's panels on X11. The pet panel and the stage panel are one window here: the native stage's
// view, a frameless, stay-on-top, never-focused tool window with an alpha channel that the stage
// moves and sizes around the pet itself. The stage panel shows and hides it; the pet panel is the
// rectangle of the pet window inside it, and takes clicks only while its input shape (XShape) holds
// that rectangle: an empty input region lets every click through to the window below. One window
// instead of a display-wide one keeps the pixels to compose small, and with no compositor running an
// empty translucent window above the pet would hide it.
//
// The ball has a small window of its own (BallWindow).
#include "pet/PetDesktop.h"

#include <QObject>
#include <QPointer>
#include <QPainter>
#include <QRasterWindow>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <optional>

namespace pelorix {

class PetWindows final : public QObject {
  public:
    PetWindows() = default;

    // The window that draws the pet; it gets the panels' flags and shape. One that `waitsForFrame`
    // stays fully transparent each time it is shown until its first frame is on it (`presented`):
    // until then its pixels are whatever the screen or a window closed before it left there.
    void adopt(QWindow* host, bool waitsForFrame = false);
    // A widget's window that draws the pet: Qt may make that window anew (a web view does when its
    // page first draws), and each new one is adopted in turn.
    void follow(QWidget* widget);
    QWindow* host() const { return host_; }
    // The window's stage drew a frame onto it.
    void presented();
    bool revealed() const { return !waitsForFrame_ || drawn_; }

    // The pet panel's side. Its alpha is its own: the window shows the stage panel's, and the pet
    // panel's is what the stage panel returns to after a page move's fade.
    WorldRect petFrame;
    double petAlpha = 1;
    bool petShown = false;
    bool ignores = true;
    std::function<void(bool down, double x, double y)>* onButton = nullptr;
    // The pet panel's own `changed`: told when the window is exposed or covered.
    std::function<void()>* changed = nullptr;
    // The stage panel's side.
    WorldRect stageFrame;
    bool stageShown = false;
    double alpha = 1;

    void applyShape();
    void applyShown();
    void applyAlpha();
    // The input region last set, in the host's pixels; empty: clicks pass.
    bool takesClicks() const { return taking_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWindow> host_;
    QPointer<QWidget> widget_;
    bool waitsForFrame_ = false;
    bool drawn_ = false;
    bool taking_ = false;
    // The region last given to the host, relative to it: the stage moves its view every frame while
    // the pet walks, and an unchanged region is not sent again.
    std::optional<std::optional<QRect>> applied_;
};

// The pet panel or the stage panel over the shared windows.
class HostedPanel final : public PetPanel {
  public:
    HostedPanel(std::shared_ptr<PetWindows> windows, bool stage);
    ~HostedPanel() override;
    WorldRect frame() const override;
    void setFrame(const WorldRect& frame) override;
    bool visible() const override;
    bool exposed() const override;
    void orderFront() override;
    void orderOut() override;
    bool ignoresMouse() const override { return stage_ || windows_->ignores; }
    void setIgnoresMouse(bool ignores) override;
    double alpha() const override { return stage_ ? windows_->alpha : windows_->petAlpha; }
    void setAlpha(double alpha) override;
    bool overFullScreen() const override { return over_; }
    void setOverFullScreen(bool over) override { over_ = over; }

    PetWindows& windows() { return *windows_; }

  private:
    std::shared_ptr<PetWindows> windows_;
    bool stage_;
    bool over_ = false;
};

// The ball's window: a yellow-green disc with two light seams, in a square panel.
class BallWindow final : public QRasterWindow, public PetPanel {
  public:
    BallWindow(const WorldRect& frame, double alpha);
    WorldRect frame() const override;
    void setFrame(const WorldRect& frame) override;
    bool visible() const override { return isVisible(); }
    void orderFront() override;
    void orderOut() override { hide(); }
    bool ignoresMouse() const override { return ignores_; }
    void setIgnoresMouse(bool ignores) override;
    double alpha() const override { return opacity(); }
    void setAlpha(double alpha) override { setOpacity(alpha); }
    bool overFullScreen() const override { return over_; }
    void setOverFullScreen(bool over) override { over_ = over; }
    void drawBall(const BallLook& look) override;
    const BallLook& look() const { return look_; }
    // Paints the ball into a painter of the window's size.
    void render(QPainter& painter) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void applyShape();
    bool ignores_ = true;
    bool over_ = false;
    BallLook look_;
};

// The flags every pet window gets; it is kept off task bars and pagers as well.
void configurePanel(QWindow& window);
// Sets the window's X11 input region to the rectangle (world points), or to nothing. A window a
// window manager framed after this needs it again: the panels set it anew when they are exposed.
void setInput(QWindow& window, const std::optional<WorldRect>& rect);

} // namespace pelorix
