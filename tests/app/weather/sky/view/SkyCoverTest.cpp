// On an X display the sky stops when another window covers its window whole, and goes on when it
// is uncovered; a window that covers only part of it leaves it running.
#include "weather/sky/SkyView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QWindow>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace pelorix {
namespace {

// A deadline only for a sky that never gets there; a passing wait returns at once.
bool waitUntil(const std::function<bool()>& done, int ms = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(SkyCover, StopsWhileAnotherWindowCoversItWhole) {
    SkyView::registerType();
    QQuickView view;
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport Pelorix.Weather\nWeatherScene { kind: \"snow\"; level: 2 }", QUrl());
    auto* sky = qobject_cast<SkyView*>(component.create());
    ASSERT_TRUE(sky) << component.errorString().toStdString();
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setContent(QUrl(), nullptr, sky);
    view.setGeometry(100, 100, 300, 94);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return sky->moving(); }));

    QWindow part;
    part.setGeometry(100, 100, 120, 60);
    part.show();
    ASSERT_TRUE(waitUntil([&] { return part.isExposed(); }));
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(sky->moving());

    QWindow whole;
    whole.setGeometry(80, 80, 360, 140);
    whole.show();
    ASSERT_TRUE(waitUntil([&] { return !sky->onScreen(); }));
    EXPECT_FALSE(sky->moving());

    whole.hide();
    ASSERT_TRUE(waitUntil([&] { return sky->onScreen() && sky->moving(); }));
}

} // namespace
} // namespace pelorix
