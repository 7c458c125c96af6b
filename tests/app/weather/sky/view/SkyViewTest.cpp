// The sky item in a Qt Quick window: it animates while its window is shown, stops when the window
// is hidden, the item is hidden, the sky is pinned or motion is reduced, and shows the sky it is
// given.
#include "weather/sky/SkyView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace pelorix {
namespace {

// A deadline only for a sky that never gets there: a loaded machine draws the software scene graph
// slowly, and a passing wait returns at once.
bool pumpUntil(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void pumpFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Waits until the sky has drawn nothing for `quiet` ms: a loaded machine may still be drawing a
// frame asked for before.
bool settled(const SkyView& sky, int quiet) {
    int last = sky.frames();
    QElapsedTimer since;
    since.start();
    return pumpUntil([&] {
        if (sky.frames() != last) {
            last = sky.frames();
            since.restart();
        }
        return since.elapsed() > quiet;
    });
}

struct Shown {
    std::unique_ptr<QQuickView> view;
    SkyView* sky = nullptr;
};

Shown showSky(const char* properties) {
    SkyView::registerType();
    Shown s;
    s.view = std::make_unique<QQuickView>();
    s.view->setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(s.view->engine());
    component.setData(QByteArray("import QtQuick\nimport Pelorix.Weather\nWeatherScene { ") + properties + " }", QUrl());
    QObject* made = component.create();
    EXPECT_TRUE(made) << component.errorString().toStdString();
    s.sky = qobject_cast<SkyView*>(made);
    if (!s.sky) return s;
    s.view->setContent(QUrl(), nullptr, s.sky);
    s.view->resize(300, 94);
    s.view->show();
    return s;
}

TEST(SkyView, AnimatesOnScreenAndStopsWhenHidden) {
    Shown s = showSky("kind: \"rain\"; level: 2");
    ASSERT_TRUE(s.sky);
    ASSERT_TRUE(pumpUntil([&] { return s.sky->onScreen() && s.sky->moving(); }));
    const int before = s.sky->frames();
    ASSERT_TRUE(pumpUntil([&] { return s.sky->frames() >= before + 3; }));

    s.view->hide();
    ASSERT_TRUE(pumpUntil([&] { return !s.sky->onScreen(); }));
    EXPECT_FALSE(s.sky->moving());
    ASSERT_TRUE(settled(*s.sky, 100));
    const int hidden = s.sky->frames();
    pumpFor(250);
    EXPECT_EQ(s.sky->frames(), hidden);

    s.view->show();
    ASSERT_TRUE(pumpUntil([&] { return s.sky->onScreen() && s.sky->moving(); }));
    ASSERT_TRUE(pumpUntil([&] { return s.sky->frames() >= hidden + 3; }));
}

TEST(SkyView, StillUnderReducedMotionPinOrHiddenItem) {
    for (const char* still : {"reduceMotion: true", "pinned: true; pinHour: 23; pinTime: 12", "visible: false"}) {
        Shown s = showSky(still);
        ASSERT_TRUE(s.sky) << still;
        ASSERT_TRUE(pumpUntil([&] { return s.view->isExposed(); })) << still;
        ASSERT_TRUE(settled(*s.sky, 150)) << still;
        EXPECT_FALSE(s.sky->moving()) << still;
        const int frames = s.sky->frames();
        EXPECT_LE(frames, 2) << still;
        pumpFor(200);
        EXPECT_EQ(s.sky->frames(), frames) << still;
    }
}

TEST(SkyView, ShowsTheSkyItIsGiven) {
    // A clear noon and a clear midnight, pinned: the day is light blue above, the night dark.
    Shown day = showSky("kind: \"clear\"; level: 3; pinned: true; pinHour: 12; pinTime: 5");
    Shown night = showSky("kind: \"clear\"; level: 3; pinned: true; pinHour: 0; pinTime: 5");
    ASSERT_TRUE(day.sky && night.sky);
    ASSERT_TRUE(pumpUntil([&] { return day.sky->frames() > 0 && night.sky->frames() > 0; }));
    const QImage d = day.view->grabWindow(), n = night.view->grabWindow();
    ASSERT_FALSE(d.isNull());
    ASSERT_FALSE(n.isNull());
    const QColor top = d.pixelColor(10, 3);
    EXPECT_GT(top.blue(), 180);
    EXPECT_GT(top.blue(), top.red());
    EXPECT_LT(qGray(n.pixel(10, 3)), 60);
    EXPECT_NEAR(day.sky->night(), 0, 1e-9);
    EXPECT_NEAR(night.sky->night(), 1, 1e-9);

    // The weather changes what is drawn without a frame of motion.
    const int frames = day.sky->frames();
    day.sky->setProperty("kind", "storm");
    ASSERT_TRUE(pumpUntil([&] { return day.sky->frames() > frames; }));
    EXPECT_LT(qGray(day.view->grabWindow().pixel(10, 3)), qGray(d.pixel(10, 3)) - 40);
}

} // namespace
} // namespace pelorix
