// The friend's mark and caption on a virtual X display: shown in the pet window's corner and across
// its top, clicks pass through both, and a caption holding markup shows as typed.
#include "App.h"
#include "pet/PetMark.h"
#include "pet/qt/MarkWindow.h"
#include "pet/qt/QtPetDesktop.h"
#include "platform/x11/X11Input.h"

#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <QThread>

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

// The status mark tells of the friend: it must not float over the window the user works in (the
// Settings window opened over the pet, say).
TEST(MarkWindow, TheStatusMarkStaysBelowAnOrdinaryWindow) {
    viewtest::app();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    QtPetDesktop desktop;
    auto pet = desktop.makePanel(PetDesktop::PanelKind::ball, {300, 300, 200, 200}, 1.0);
    pet->orderFront();
    QRasterWindow settings;
    settings.setGeometry(350, 250, 400, 300);
    settings.show();
    for (int i = 0; i < 100 && !settings.isExposed(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    PetMark mark(desktop);
    mark.shown = PetMark::Shown::here;
    mark.attach(pet.get());
    auto* status = dynamic_cast<MarkWindow*>(mark.mark());
    ASSERT_TRUE(status);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    ASSERT_TRUE(status->isVisible());
    ASSERT_TRUE(QRect(350, 250, 400, 300).intersects(status->geometry()));
    // The root's children, bottom to top.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    ASSERT_TRUE(tree);
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    int count = xcb_query_tree_children_length(tree);
    // Each window as the root sees it: itself, or the frame a window manager put it in.
    const auto place = [&](xcb_window_t w) {
        for (int depth = 0; depth < 8; ++depth) {
            for (int i = 0; i < count; ++i)
                if (kids[i] == w) return i;
            xcb_query_tree_reply_t* up = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
            if (!up) return -1;
            w = up->parent;
            std::free(up);
        }
        return -1;
    };
    const int markAt = place(xcb_window_t(status->winId()));
    const int settingsAt = place(xcb_window_t(settings.winId()));
    std::free(tree);
    ASSERT_GE(markAt, 0);
    ASSERT_GE(settingsAt, 0);
    EXPECT_LT(markAt, settingsAt);
    // Shown again (the pet moved), it still does not come up over the window.
    mark.update();
    status->orderFront();
    QCoreApplication::processEvents();
    tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    ASSERT_TRUE(tree);
    kids = xcb_query_tree_children(tree);
    count = xcb_query_tree_children_length(tree);
    EXPECT_LT(place(xcb_window_t(status->winId())), place(xcb_window_t(settings.winId())));
    std::free(tree);
}

} // namespace
} // namespace pelorix
