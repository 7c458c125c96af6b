#pragma once
// The stage-up overlay's window on X11: a frameless, stay-on-top, never-focused window with an
// alpha channel over one whole screen, with an empty input region so every click passes. It steps
// its particle sky each frame and paints it with QPainter (sparks added, confetti laid over).
//
// Without a compositor a translucent window is drawn opaque and would black out the screen, so the
// desktop makes none then (`composited`).
#include "pet/OverlaySky.h"
#include "pet/StageUpOverlay.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QRasterWindow>
#include <QTimer>

namespace pelorix {

class OverlayWindow final : public QRasterWindow, public OverlayDrawing {
  public:
    // Over the screen holding the point (world points), else the primary screen, else 800 × 600.
    OverlayWindow(WorldPoint at, double alpha, std::uint32_t seed);
    ~OverlayWindow() override;

    // Whether a compositing manager runs on the X display.
    static bool composited();

    double width() const override { return geometry_.width(); }
    double height() const override { return geometry_.height(); }
    WorldPoint origin() const override { return {double(geometry_.x()), double(geometry_.y() + geometry_.height())}; }
    void add(const Emitter& emitter) override;
    void rocket(const OverlayRocket& rocket) override;
    void fade(double seconds) override;
    void close() override;

    const OverlaySky& sky() const { return sky_; }
    // Steps the sky by the time since the last frame and paints.
    void frame();
    // Paints the current sky into an image of the window's size (for the tests' pictures).
    void render(QPainter& painter);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

  private:
    const QImage& sprite(ParticleImage image, std::uint32_t color);

    QRect geometry_;
    OverlaySky sky_;
    QTimer ticks_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    bool closed_ = false;
    QHash<quint64, QImage> sprites_;
};

} // namespace pelorix
