// Our X11 layer against a real (virtual) X server: input regions set and read back, buttons held
// through XTest, the idle time, and raw motion seen on the root window.
#include "platform/x11/X11Input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <xcb/xtest.h>

namespace pelorix::x11 {
namespace {

struct Display : ::testing::Test {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;

    std::vector<xcb_window_t> made;

    // One connection for the whole program: a virtual server resets when its last client leaves.
    static xcb_connection_t* shared() {
        static xcb_connection_t* connection = std::getenv("DISPLAY") ? xcb_connect(nullptr, nullptr) : nullptr;
        return connection && !xcb_connection_has_error(connection) ? connection : nullptr;
    }
    void SetUp() override {
        c = shared();
        if (!c) GTEST_SKIP() << "no X display";
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    void TearDown() override {
        for (const xcb_window_t w : made) xcb_destroy_window(c, w);
        if (c) xcb_flush(c);
    }
    xcb_window_t window(std::int16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h) {
        const xcb_window_t id = xcb_generate_id(c);
        const std::uint32_t values[] = {1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, root, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, id);
        made.push_back(id);
        xcb_flush(c);
        return id;
    }
    // A window inside `parent`, as a window manager's frame holds a managed window.
    xcb_window_t childOf(xcb_window_t parent, std::int16_t x, std::int16_t y, std::uint16_t w, std::uint16_t h) {
        const xcb_window_t id = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, id, parent, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(c, id);
        xcb_flush(c);
        return id;
    }
    // The root's child that takes a click at the point: the pointer is moved there first, since the
    // server finds the window under it as it moves.
    xcb_window_t under(std::int16_t x, std::int16_t y) {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, x, y, 0);
        xcb_flush(c);
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
            xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr), &std::free);
        return reply ? reply->child : xcb_window_t(XCB_WINDOW_NONE);
    }
    void press(std::uint8_t type, std::uint8_t detail) {
        xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_flush(c);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
};

TEST_F(Display, AnInputRegionIsSetReadBackAndEmptied) {
    const xcb_window_t w = window(10, 10, 200, 100);
    ASSERT_TRUE(setInputRegion(c, w, {{20, 30, 40, 50}}));
    EXPECT_EQ(inputRegion(c, w), (std::vector<Box>{{20, 30, 40, 50}}));
    ASSERT_TRUE(setInputRegion(c, w, {}));
    EXPECT_EQ(inputRegion(c, w), std::vector<Box>{});
    // Empty boxes are left out and huge ones kept within X11's 16 bits.
    ASSERT_TRUE(setInputRegion(c, w, {{0, 0, 0, 5}, {-100000, -100000, 300000, 300000}}));
    const auto region = inputRegion(c, w);
    ASSERT_TRUE(region);
    ASSERT_EQ(region->size(), 1u);
    EXPECT_EQ((*region)[0].x, -32768);
}

TEST_F(Display, AFramedWindowLetsClicksOutsideItsRegionThroughItsFrame) {
    const xcb_window_t below = window(100, 100, 400, 300);
    // A frame as a window manager makes one, a frame inside it, and the window within.
    const xcb_window_t frame = window(100, 100, 400, 300);
    const xcb_window_t inner = childOf(frame, 0, 0, 400, 300);
    const xcb_window_t w = childOf(inner, 5, 7, 390, 290);
    ASSERT_EQ(under(300, 250), frame);

    ASSERT_TRUE(setInputRegion(c, w, {}));
    EXPECT_EQ(under(300, 250), below);
    EXPECT_EQ(inputRegion(c, frame), std::vector<Box>{});

    ASSERT_TRUE(setInputRegion(c, w, {{10, 20, 30, 40}}));
    EXPECT_EQ(inputRegion(c, inner), (std::vector<Box>{{15, 27, 30, 40}}));
    EXPECT_EQ(inputRegion(c, frame), (std::vector<Box>{{15, 27, 30, 40}}));
    EXPECT_EQ(under(100 + 5 + 10 + 1, 100 + 7 + 20 + 1), frame);
    EXPECT_EQ(under(300, 250), below);
}

TEST_F(Display, ButtonsHeldAnywhereAreSeen) {
    EXPECT_EQ(pressedButtons(c, root), 0u);
    press(XCB_BUTTON_PRESS, 1);
    EXPECT_EQ(pressedButtons(c, root), 1u);
    press(XCB_BUTTON_RELEASE, 1);
    EXPECT_EQ(pressedButtons(c, root), 0u);
}

TEST_F(Display, IdleTimeGrowsAndInputResetsIt) {
    const auto idle = idleSeconds(c, root);
    ASSERT_TRUE(idle);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GE(*idleSeconds(c, root), 0.25);
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, 50, 60, 0);
    xcb_flush(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    EXPECT_LT(*idleSeconds(c, root), 0.25);
}

TEST_F(Display, RawMotionArrivesOnTheRootWhereverThePointerIs) {
    const auto motion = RawMotion::start(c, root);
    ASSERT_TRUE(motion);
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, 300, 200, 0);
    xcb_flush(c);
    bool seen = false;
    for (int i = 0; i < 200 && !seen; ++i) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(c), &std::free);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        seen = motion->matches(event.get());
    }
    EXPECT_TRUE(seen);
    motion->stop(c);
}

} // namespace
} // namespace pelorix::x11
