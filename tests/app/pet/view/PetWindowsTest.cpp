// The pet's shared window: a stage window shows nothing until the stage's first frame is on it, so the
// pixels left on the screen by a window closed before it (the splash) never show through.
#include "App.h"
#include "pet/qt/PetWindows.h"

#include <QCoreApplication>
#include <QWindow>
#include <gtest/gtest.h>

namespace pelorix {
namespace {

TEST(PetWindows, AStageWindowStaysTransparentUntilItsFirstFrame) {
    (void)viewtest::app();
    QWindow window;
    window.resize(64, 64);
    PetWindows windows;
    windows.alpha = 0.8;
    windows.stageShown = true;
    windows.adopt(&window, true);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.opacity(), 0);
    // The stage panel's alpha changes meanwhile (a page move); it stays hidden all the same.
    windows.alpha = 0.9;
    windows.applyAlpha();
    EXPECT_EQ(window.opacity(), 0);
    windows.presented();
    EXPECT_DOUBLE_EQ(window.opacity(), 0.9);
    windows.presented();
    EXPECT_DOUBLE_EQ(window.opacity(), 0.9);

    // A window made anew has none of the pet's pixels: hidden again until its next frame.
    window.destroy();
    window.create();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.opacity(), 0);
    windows.presented();
    EXPECT_DOUBLE_EQ(window.opacity(), 0.9);

    // A window that draws on its own (the web view) shows at once.
    QWindow web;
    web.resize(64, 64);
    windows.adopt(&web);
    EXPECT_DOUBLE_EQ(web.opacity(), 0.9);
    windows.adopt(nullptr);
}

TEST(PetWindows, AStagePanelFadedForAPageMoveShowsAgainAtThePetPanelsAlpha) {
    (void)viewtest::app();
    QWindow window;
    window.resize(64, 64);
    auto windows = std::make_shared<PetWindows>();
    HostedPanel pet(windows, false), stage(windows, true);
    pet.setAlpha(1);
    stage.setAlpha(1);
    windows->stageShown = true;
    windows->adopt(&window);
    stage.setAlpha(0);
    EXPECT_EQ(window.opacity(), 0);
    EXPECT_EQ(pet.alpha(), 1);
    stage.setAlpha(pet.alpha());
    EXPECT_DOUBLE_EQ(window.opacity(), 1);
    windows->adopt(nullptr);
}

} // namespace
} // namespace pelorix
