// The friend's mark and caption on a virtual X display: shown in the pet window's corner and across
// its top, clicks pass through both, and a caption holding markup shows as typed.
#include "App.h"
#include "pet/PetMark.h"
#include "pet/qt/MarkWindow.h"
#include "pet/qt/QtPetDesktop.h"
#include "platform/x11/X11Input.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace pelorix {
namespace {

TEST(MarkWindow, TheMarkAndCaptionShowOnThePetAndPassClicks) {
    viewtest::app();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    QtPetDesktop desktop;
    auto pet = desktop.makePanel(PetDesktop::PanelKind::ball, {300, 300, 200, 200}, 1.0);
    pet->orderFront();
    PetMark mark(desktop);
    mark.waiting = true;
    mark.attach(pet.get());
    mark.felt("<i>Ana</i> & Co", "tickle", Accent::violet);
    QCoreApplication::processEvents();
    auto* status = dynamic_cast<MarkWindow*>(mark.mark());
    auto* label = dynamic_cast<MarkWindow*>(mark.label());
    ASSERT_TRUE(status && label);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->geometry(), QRect(478, 304, 18, 18));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->geometry().y(), 326);
    EXPECT_LE(label->geometry().width(), 260);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    EXPECT_TRUE(x11::inputRegion(x11->connection(), xcb_window_t(status->winId()))->empty());
    EXPECT_TRUE(x11::inputRegion(x11->connection(), xcb_window_t(label->winId()))->empty());

    // A picture of both over a pet-sized plate, for a look.
    QImage picture(200, 80, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0x3A, 0x4A, 0x5A));
    QPainter painter(&picture);
    painter.translate(200 - 22, 4);
    status->render(painter);
    painter.resetTransform();
    painter.translate(100 - label->width() / 2.0, 26);
    label->render(painter);
    painter.end();
    EXPECT_NE(picture.pixel(187, 13), QColor(0x3A, 0x4A, 0x5A).rgb());
    if (const char* out = std::getenv("PELORIX_PICTURES"))
        picture.scaled(600, 240).save(QString::fromLocal8Bit(out) + QStringLiteral("/marks.png"));
}

} // namespace
} // namespace pelorix
