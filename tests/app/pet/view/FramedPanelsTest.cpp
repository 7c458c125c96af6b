// The pet's windows put into a frame after they showed, as a window manager does with the windows it
// manages: the frame lets through the clicks the window lets through, so a frame left whole by a
// window manager that does not carry input regions over never takes the clicks meant for the windows
// below it (a button under the pet's empty corners).
#include "App.h"
#include "pet/qt/MarkWindow.h"
#include "pet/qt/OverlayWindow.h"
#include "pet/qt/PetWindows.h"
#include "platform/x11/X11Input.h"

#include <QRasterWindow>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelorix {
namespace {

xcb_connection_t* framedConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

std::vector<x11::Box> framedRegion(xcb_window_t window) {
    return x11::inputRegion(framedConnection(), window).value_or(std::vector<x11::Box>{{-1, -1, -1, -1}});
}

bool pumpFramedUntil(const std::function<bool()>& done, double seconds = 3) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Moves the shown window into a new frame of the same place and size, as a window manager does when
// the window maps; answers the frame.
xcb_window_t frameAround(QWindow& window) {
    xcb_connection_t* c = framedConnection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const QRect g = window.geometry();
    const xcb_window_t frame = xcb_generate_id(c);
    const std::uint32_t values[] = {1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, root, std::int16_t(g.x()), std::int16_t(g.y()),
                      std::uint16_t(g.width()), std::uint16_t(g.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, frame);
    xcb_reparent_window(c, xcb_window_t(window.winId()), frame, 0, 0);
    xcb_flush(c);
    return frame;
}

struct FramedPanel {
    const char* name;
    // Makes the panel and shows it; answers its window.
    std::function<QWindow*(std::vector<std::shared_ptr<void>>& keep)> show;
};

// The pet's window over a stage of 300 x 200 with the pet at (500, 350), taking clicks on the pet or
// none. `madeFirst`: its X window is made before it takes the pet windows' flags, as the stage's is.
QWindow* petWindow(std::vector<std::shared_ptr<void>>& keep, bool taking, bool madeFirst = false) {
    auto window = std::make_shared<QRasterWindow>();
    auto windows = std::make_shared<PetWindows>();
    keep = {window, windows};
    window->setGeometry(400, 300, 300, 200);
    if (madeFirst) window->create();
    windows->petFrame = {500, 350, 80, 120};
    windows->petShown = taking;
    windows->ignores = !taking;
    windows->stageShown = true;
    windows->adopt(window.get());
    return window.get();
}

// Every kind of the pet's windows, each made and shown as the program shows it.
std::vector<FramedPanel> framedPanels() {
    return {
        {"the pet's window, which takes clicks on the pet only", [](auto& keep) { return petWindow(keep, true); }},
        {"the pet's window letting every click through", [](auto& keep) { return petWindow(keep, false); }},
        {"the stage's window, made before it took the pet windows' flags",
         [](auto& keep) { return petWindow(keep, true, true); }},
        {"the ball, which takes clicks within reach of its centre",
         [](auto& keep) {
             auto ball = std::make_shared<BallWindow>(WorldRect{100, 100, 36, 36}, 1.0);
             keep = {ball};
             ball->orderFront();
             ball->setIgnoresMouse(false);
             return static_cast<QWindow*>(ball.get());
         }},
        {"a friend's mark",
         [](auto& keep) {
             auto mark = std::make_shared<MarkWindow>(true);
             keep = {mark};
             mark->setFrame({200, 200, 120, 22});
             mark->orderFront();
             return static_cast<QWindow*>(mark.get());
         }},
        {"the stage-up overlay over the whole screen",
         [](auto& keep) {
             auto overlay = std::make_shared<OverlayWindow>(WorldPoint{10, 10}, 1.0, 7u);
             keep = {overlay};
             return static_cast<QWindow*>(overlay.get());
         }},
    };
}

TEST(FramedPanels, AFrameAroundAPetWindowLetsThroughWhatTheWindowLetsThrough) {
    viewtest::app();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    const std::vector<FramedPanel> panels = framedPanels();
    for (const FramedPanel& panel : panels) {
        SCOPED_TRACE(panel.name);
        std::vector<std::shared_ptr<void>> keep;
        QWindow* window = panel.show(keep);
        ASSERT_TRUE(pumpFramedUntil([&] { return window->isExposed(); }));
        const auto own = framedRegion(xcb_window_t(window->winId()));
        const QRect whole(QPoint(), window->size());
        ASSERT_NE(own, (std::vector<x11::Box>{{0, 0, whole.width(), whole.height()}})) << "takes every click";

        const xcb_window_t frame = frameAround(*window);
        EXPECT_TRUE(pumpFramedUntil([&] { return framedRegion(frame) == own; }))
            << "the frame holds " << framedRegion(frame).size() << " boxes, the window " << own.size();
        EXPECT_EQ(framedRegion(xcb_window_t(window->winId())), own);
        keep.clear();
        xcb_destroy_window(framedConnection(), frame);
        xcb_flush(framedConnection());
    }
}

// The pet's windows are part of the desktop's picture: none of them gets a task bar button or a place
// in a pager, also after it was hidden and shown again (a window manager drops a hidden window's
// states, and the toolkit writes back only its own).
TEST(FramedPanels, EveryPetWindowStaysOffTaskBarsEachTimeItShows) {
    viewtest::app();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    const auto states = [](QWindow* w) { return x11::windowStates(framedConnection(), xcb_window_t(w->winId())); };
    const auto has = [](const std::vector<std::string>& all, const char* name) {
        return std::find(all.begin(), all.end(), name) != all.end();
    };
    for (const FramedPanel& panel : framedPanels()) {
        SCOPED_TRACE(panel.name);
        std::vector<std::shared_ptr<void>> keep;
        QWindow* window = panel.show(keep);
        ASSERT_TRUE(pumpFramedUntil([&] { return window->isExposed(); }));
        for (int shown = 1; shown <= 2; ++shown) {
            SCOPED_TRACE(shown == 1 ? "first shown" : "shown again");
            const auto now = states(window);
            EXPECT_TRUE(has(now, "_NET_WM_STATE_SKIP_TASKBAR"));
            EXPECT_TRUE(has(now, "_NET_WM_STATE_SKIP_PAGER"));
            EXPECT_TRUE(has(now, "_NET_WM_STATE_ABOVE")) << "the toolkit's own state was lost";
            window->hide();
            ASSERT_TRUE(pumpFramedUntil([&] { return !window->isExposed(); }));
            xcb_intern_atom_reply_t* state = xcb_intern_atom_reply(
                framedConnection(), xcb_intern_atom(framedConnection(), 0, 13, "_NET_WM_STATE"), nullptr);
            ASSERT_TRUE(state);
            xcb_delete_property(framedConnection(), xcb_window_t(window->winId()), state->atom);
            std::free(state);
            window->show();
            ASSERT_TRUE(pumpFramedUntil([&] { return window->isExposed(); }));
        }
    }
}

} // namespace
} // namespace pelorix
