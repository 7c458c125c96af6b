// The Home window on a real display, drawn by Qt Quick's OpenGL renderer as users see it: its still
// page is shown from one picture, its slow motions are drawn over that picture in their places in
// the page, and the window draws no frame while nothing on it moves.
#include "../../shell/Support.h"
#include "../../shell/ViewSupport.h"
#include "HomeViewApp.h"
#include "home/HomeView.h"
#include "home/MenuPanel.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QRasterWindow>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace pelorix {
namespace {

using test::find;
using test::ModelRig;
using test::pump;
using test::pumpUntil;

bool layered(QQuickItem* item) {
    auto* layer = qvariant_cast<QObject*>(item->property("layer"));
    return layer && layer->property("enabled").toBool();
}

// The item's place on the window.
QRectF placeOf(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

class HomeWindowPicture : public ::testing::Test {
  protected:
    explicit HomeWindowPicture(bool reduceMotion = false) : rig([reduceMotion] { return reduceMotion; }) {}

    void SetUp() override {
        test::makeHomeViewApplication();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(rig.startReady());
        // Asleep with someone at the computer: the page's slow motions run.
        rig.pet().onState(PetState::asleepPresent);
        rig.pet().onNeeds(Needs({{Need::hunger, 0.9}, {Need::energy, 0.9}, {Need::fun, 0.9}}));
        rig.model->renamePet("Juniper");
        MenuPanel::Actions actions{nullptr, nullptr, nullptr, nullptr, [] {}};
        view = makeHomeWindow(*rig.model, std::move(actions), false);
        ASSERT_NE(view, nullptr);
        view->setPosition(40, 40);
        view->show();
        ASSERT_TRUE(pumpUntil([this] { return view->isExposed(); }, 5000));
        pump(400);
        if (view->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
            GTEST_SKIP() << "Qt Quick draws with its software renderer here";
    }
    void TearDown() override { delete view; }

    QQuickItem* item(const char* name) { return find(view->rootObject(), QString::fromUtf8(name)); }
    QQuickItem* cards() { return item("cards"); }
    // Whether the window tells its motions that it is on the screen.
    bool onScreen() {
        const auto* panel = view->findChild<MenuPanel*>();
        return panel && panel->onScreen();
    }
    void scrollTo(double y) {
        cards()->setProperty("contentY", y);
        pump(200);
    }
    // What the window shows on the screen, as the X server has it.
    QImage shown() { return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32); }

    // Frames the window presents over a while.
    int framesOver(int ms) {
        int frames = 0;
        const auto counting = QObject::connect(view, &QQuickWindow::frameSwapped, view, [&frames] { ++frames; });
        pump(ms);
        QObject::disconnect(counting);
        return frames;
    }

    ModelRig rig;
    QQuickView* view = nullptr;
};

class StillHomeWindow : public HomeWindowPicture {
  protected:
    StillHomeWindow() : HomeWindowPicture(true) {}
};

// The motions must not lie inside the picture (each of their steps would draw it again), and must
// stand where the page keeps their places, however it is scrolled or sized.
TEST_F(HomeWindowPicture, TheSlowMotionsAreDrawnOverThePictureInTheirPlaces) {
    QQuickItem* backdrop = item("backdrop");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(layered(backdrop));
    const std::vector<std::pair<const char*, const char*>> lifted{{"heroStage", "heroSlot"}, {"sky", "skySlot"}};
    for (const auto& [name, slot] : lifted) {
        QQuickItem* moving = item(name);
        ASSERT_NE(moving, nullptr) << name;
        for (QQuickItem* up = moving; up; up = up->parentItem()) {
            EXPECT_NE(up, backdrop) << name << " is drawn into the still picture";
            EXPECT_FALSE(layered(up)) << name << " lies inside a picture: " << up->metaObject()->className();
        }
    }
    const auto inPlace = [&](const char* when) {
        for (const auto& [name, slot] : lifted)
            EXPECT_EQ(placeOf(item(name)), placeOf(item(slot))) << name << " " << when;
    };
    inPlace("at the start");
    scrollTo(130);
    inPlace("scrolled");
    view->resize(1300, 700);
    pump(300);
    inPlace("wider and lower");
    scrollTo(0);
    inPlace("scrolled back");
    // Scrolled out of sight, the motions are cut off where the page's scrolling part ends.
    const double most = cards()->property("contentHeight").toDouble() - cards()->height();
    scrollTo(most);
    const QRectF page = placeOf(cards());
    const QRectF stage = placeOf(item("heroStage"));
    EXPECT_LT(stage.bottom(), page.top());
    EXPECT_TRUE(item("moving")->clip());
    EXPECT_EQ(placeOf(item("moving")), page);
}

// Shown from the picture, the window looks as with every item drawn anew, also once a value on a
// still card has changed and the page has scrolled: the picture follows what is under it.
TEST_F(HomeWindowPicture, LooksAsDrawnItemByItem) {
    const auto compare = [&](const char* when) {
        pump(500);
        const QImage pictured = shown();
        view->rootObject()->setProperty("flattened", false);
        pump(500);
        const QImage direct = shown();
        view->rootObject()->setProperty("flattened", true);
        pump(300);
        ASSERT_EQ(pictured.size(), direct.size());
        ASSERT_FALSE(pictured.isNull());
        // The motions move on between the two pictures: only the rest is compared, in 8 × 8 blocks.
        const QRectF hero = placeOf(item("heroStage")).adjusted(-4, -20, 40, 4);
        const QRectF sky = placeOf(item("sky"));
        const int block = 8;
        int compared = 0, differ = 0;
        for (int y = 0; y + block <= direct.height(); y += block)
            for (int x = 0; x + block <= direct.width(); x += block) {
                const QRectF here(x, y, block, block);
                if (here.intersects(hero) || here.intersects(sky)) continue;
                ++compared;
                int most = 0;
                for (int j = y; j < y + block; ++j)
                    for (int i = x; i < x + block; ++i) {
                        const QRgb p = pictured.pixel(i, j), q = direct.pixel(i, j);
                        most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                         std::abs(qBlue(p) - qBlue(q))});
                    }
                if (most > 8) ++differ;
            }
        EXPECT_GT(compared, 10000) << when;
        EXPECT_LE(differ, compared / 500) << differ << " of " << compared << " blocks differ " << when;
    };
    compare("at the start");
    rig.pet().onNeeds(Needs({{Need::hunger, 0.55}, {Need::energy, 0.9}, {Need::fun, 0.9}}));
    pump(300);
    compare("after a need changed");
    scrollTo(90);
    compare("scrolled");
}

// Covered by another window, the window stops its motions and draws nothing; uncovered, it moves on.
// With a compositing manager, as desktops have, where the X server calls no window covered.
TEST_F(HomeWindowPicture, CoveredItDrawsNoFrame) {
    QProcess compositor;
    if (const QString program = QStandardPaths::findExecutable(QStringLiteral("xcompmgr")); !program.isEmpty()) {
        compositor.start(program, {});
        compositor.waitForStarted(3000);
        pump(500);
    }
    EXPECT_GT(framesOver(1500), 3);
    QRasterWindow cover;
    cover.setGeometry(QRect(view->position() - QPoint(20, 40), view->size() + QSize(40, 80)));
    cover.show();
    ASSERT_TRUE(pumpUntil([&] { return cover.isExposed(); }, 5000));
    ASSERT_TRUE(pumpUntil([&] { return !onScreen(); }, 3000))
        << "the display told nothing of the cover";
    pump(300);
    EXPECT_EQ(framesOver(1500), 0);
    cover.hide();
    ASSERT_TRUE(pumpUntil([&] { return onScreen(); }, 3000));
    EXPECT_GT(framesOver(1500), 3);
    compositor.terminate();
    compositor.waitForFinished(3000);
}

// With nobody at the computer (the pet fell asleep for it) the window stops its motions and draws
// nothing, as when covered; someone back, it moves on.
TEST_F(HomeWindowPicture, WithNobodyThereItDrawsNoFrame) {
    EXPECT_GT(framesOver(1500), 3);
    rig.pet().onState(PetState::asleepIdle);
    ASSERT_TRUE(pumpUntil([&] { return !onScreen(); }, 3000));
    pump(300);
    EXPECT_EQ(framesOver(1500), 0);
    rig.pet().onState(PetState::asleepPresent);
    ASSERT_TRUE(pumpUntil([&] { return onScreen(); }, 3000));
    EXPECT_GT(framesOver(1500), 3);
}

// A need's slow drift shows on its bar at once: a spring over a pixel or two would wake the window
// at its full rate while it settles, each frame drawing the page's picture again. A change that
// moves the bar far (a meal) still springs to its new level.
TEST_F(HomeWindowPicture, ANeedsDriftDrawsNoRunOfFrames) {
    QQuickItem* bar = item("needLevel0");
    ASSERT_NE(bar, nullptr);
    const auto needs = [this](double hunger) {
        rig.pet().onNeeds(Needs({{Need::hunger, hunger}, {Need::energy, 0.9}, {Need::fun, 0.9}}));
    };
    ASSERT_NEAR(bar->property("shown").toDouble(), 0.9, 1e-6) << "the first bar is not the hunger's";
    const int steady = framesOver(1500);
    needs(0.89);
    const int drifted = framesOver(1500);
    EXPECT_NEAR(bar->property("shown").toDouble(), 0.89, 1e-6);
    EXPECT_LE(drifted, steady + 3) << "steady " << steady;

    needs(0.3);
    pump(120);
    const double between = bar->property("shown").toDouble();
    EXPECT_GT(between, 0.3 + 0.02);
    EXPECT_LT(between, 0.89 - 0.02);
    ASSERT_TRUE(pumpUntil([bar] { return std::abs(bar->property("shown").toDouble() - 0.3) < 0.005; }, 5000));
}

// With motion reduced nothing on the window moves: once drawn, it asks for no frame at all.
TEST_F(StillHomeWindow, DrawsNoFrameWhileNothingMoves) {
    pump(500);
    EXPECT_EQ(framesOver(2000), 0);
}

} // namespace
} // namespace pelorix
