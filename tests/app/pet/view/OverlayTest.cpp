// The stage-up overlay's window on a virtual X display with a compositing manager: it covers the
// pet's screen, lets every click through, draws the show's effects where the pet is, and frees its
// window when it closes. Without a compositor no overlay is made (it would black out the screen).
#include "App.h"
#include "pet/qt/OverlayWindow.h"
#include "pet/qt/QtPetDesktop.h"
#include "platform/x11/X11Input.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace pelorix {
namespace {

void pumpEvents(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

xcb_connection_t* connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A compositing manager for the life of the value.
class Compositor {
  public:
    Compositor() {
        process_.start(QStringLiteral("xcompmgr"), {});
        process_.waitForStarted(3000);
        for (int i = 0; i < 100 && !OverlayWindow::composited(); ++i)
            pumpEvents(0.02);
    }
    ~Compositor() {
        process_.terminate();
        process_.waitForFinished(3000);
    }

  private:
    QProcess process_;
};

TEST(OverlayWindow, CoversThePetsScreenPassesClicksDrawsAndFreesItsWindow) {
    viewtest::app();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    Compositor compositor;
    ASSERT_TRUE(OverlayWindow::composited()) << "xcompmgr did not start";
    QtPetDesktop desktop;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto drawing = desktop.overlay({double(screen.center().x()), double(screen.bottom() - 100)}, 1.0);
    ASSERT_TRUE(drawing);
    auto* window = dynamic_cast<OverlayWindow*>(drawing.get());
    ASSERT_NE(window, nullptr);
    pumpEvents(0.2);
    EXPECT_EQ(window->geometry(), screen);
    EXPECT_TRUE(window->isVisible());
    const auto region = x11::inputRegion(connection(), xcb_window_t(window->winId()));
    ASSERT_TRUE(region);
    EXPECT_TRUE(region->empty());

    int closes = 0;
    StageUpOverlay overlay([](double s, std::function<void()> f) {
        QTimer::singleShot(int(s * 1000), qApp, std::move(f));
    }, std::move(drawing), StageUpOverlay::palette("fox"), false, 10.5, 11);
    overlay.onClose = [&closes] { ++closes; };
    // A pet of 180 points standing on the bottom edge in the middle.
    const WorldRect pet{screen.center().x() - 90.0, screen.bottom() - 180.0, 180, 180};
    overlay.glow(pet, 1.8);
    pumpEvents(1.75);
    overlay.confetti({pet.x + 90, pet.y + 100});
    for (int i = 0; i < 3; ++i)
        overlay.firework(i, 9);
    pumpEvents(0.9);
    EXPECT_GT(window->sky().live(), 500u);

    QImage picture(screen.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0x5C, 0x6B, 0x7A));
    QPainter painter(&picture);
    window->render(painter);
    painter.end();
    if (const char* out = std::getenv("PELORIX_PICTURES")) {
        picture.save(QString::fromLocal8Bit(out) + QStringLiteral("/overlay-render.png"));
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     QString::fromLocal8Bit(out) + QStringLiteral("/overlay-screen.png")});
    }
    // Sparks and confetti around the pet: bright, coloured pixels where the background was grey.
    int changed = 0;
    for (int y = int(pet.y) - 200; y < int(pet.y + pet.h); y += 4)
        for (int x = int(pet.x) - 200; x < int(pet.x + pet.w) + 200; x += 4)
            if (picture.pixel(x, y) != QColor(0x5C, 0x6B, 0x7A).rgb()) ++changed;
    EXPECT_GT(changed, 100);

    overlay.fade(0.3);
    pumpEvents(0.5);
    EXPECT_TRUE(overlay.closed());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(overlay.drawing(), nullptr);
}

TEST(OverlayWindow, WithoutACompositorNoOverlayIsMade) {
    viewtest::app();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    if (OverlayWindow::composited()) GTEST_SKIP() << "a compositor runs";
    QtPetDesktop desktop;
    EXPECT_EQ(desktop.overlay({10, 10}, 1.0), nullptr);
}

} // namespace
} // namespace pelorix
