// The ball's window on a virtual X display: it draws the disc of the ball's radius with its seams,
// and takes clicks only within reach of its centre (the corners of its square let clicks through).
#include "App.h"
#include "pet/qt/PetWindows.h"
#include "platform/x11/X11Input.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace pelorix {
namespace {

bool inside(const std::vector<x11::Box>& boxes, int x, int y) {
    for (const auto& b : boxes)
        if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return true;
    return false;
}

TEST(BallWindow, DrawsTheBallAndTakesClicksWithinReachOnly) {
    viewtest::app();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    BallWindow window({100, 100, 36, 36}, 1.0);
    BallLook look;
    look.show({true, 118, 118, 10, 1, true});
    window.drawBall(look);
    window.orderFront();
    window.setIgnoresMouse(false);
    QCoreApplication::processEvents();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const auto region = x11::inputRegion(x11->connection(), xcb_window_t(window.winId()));
    ASSERT_TRUE(region);
    EXPECT_TRUE(inside(*region, 18, 18));
    EXPECT_TRUE(inside(*region, 1, 18));
    EXPECT_FALSE(inside(*region, 2, 2)); // a corner, about 22 points from the centre
    window.setIgnoresMouse(true);
    EXPECT_TRUE(x11::inputRegion(x11->connection(), xcb_window_t(window.winId()))->empty());

    QImage picture(36, 36, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    window.render(painter);
    painter.end();
    EXPECT_EQ(qAlpha(picture.pixel(18, 3)), 0);  // outside the radius of 10
    EXPECT_EQ(qAlpha(picture.pixel(18, 13)), 255);
    EXPECT_EQ(QColor(picture.pixel(18, 18)).green(), 217);
    if (const char* out = std::getenv("PELORIX_PICTURES"))
        picture.scaled(288, 288).save(QString::fromLocal8Bit(out) + QStringLiteral("/ball.png"));
}

} // namespace
} // namespace pelorix
