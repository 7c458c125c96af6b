#pragma once
// Our X11 layer for the pet's windows and the pointer, over xcb: a window's input region (which
// clicks it takes; an empty region lets every click through to the window below), the mouse buttons
// held anywhere on the desktop, the seconds since the user's last input (the screen saver
// extension), raw pointer motion on the root window (XInput 2), which reaches us wherever the
// pointer is and whatever window has it, and the states that keep a window off task bars and pagers.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::x11 {

// A rectangle of a window, in its own pixels (origin top left).
struct Box {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// Sets the window's input region to the union of the boxes; none: the window takes no click at all.
// Boxes are clipped to X11's 16-bit coordinates; empty ones are left out. The frames a window
// manager put a top-level window in get the same region where the window lies in them, so that they
// let the same clicks through; a window reparented later needs the region set again. False when the
// shape extension is missing or the request for the window itself failed.
bool setInputRegion(xcb_connection_t* connection, xcb_window_t window, const std::vector<Box>& boxes);
// The window's input region as the server holds it; absent when it cannot be read.
std::optional<std::vector<Box>> inputRegion(xcb_connection_t* connection, xcb_window_t window);

// Asks that the window be left off task bars and pagers (`_NET_WM_STATE_SKIP_TASKBAR` and
// `_SKIP_PAGER`): the pet's windows are part of the desktop's picture, not windows the user switches
// to. The states go into the window's property, kept beside those already there (Qt's toolkit adds
// its own to them when it maps the window); a mapped window is also asked for them through the window
// manager, as the standard wants once a window is managed. False without a connection or window.
bool keepOffTaskbar(xcb_connection_t* connection, xcb_window_t window, bool mapped);
// The window's `_NET_WM_STATE` atoms, by name; empty when it has none or cannot be read.
std::vector<std::string> windowStates(xcb_connection_t* connection, xcb_window_t window);

// Bit set of the mouse buttons held now, anywhere on the screen of `root`: bit 0 the first button,
// bit 1 the second, up to bit 4. Absent when the server does not answer.
std::optional<std::uint32_t> pressedButtons(xcb_connection_t* connection, xcb_window_t root);

// Seconds since the user's last input; absent without the screen saver extension.
std::optional<double> idleSeconds(xcb_connection_t* connection, xcb_window_t root);

// Raw pointer motion and button events of every pointer, selected on the root window.
class RawMotion {
  public:
    // Asks the server for the events; absent without XInput 2.
    static std::optional<RawMotion> start(xcb_connection_t* connection, xcb_window_t root);
    // Stops the events again.
    void stop(xcb_connection_t* connection) const;
    // Whether an event of the connection is one of ours.
    bool matches(const xcb_generic_event_t* event) const;

  private:
    RawMotion(std::uint8_t opcode, xcb_window_t root) : opcode_(opcode), root_(root) {}
    std::uint8_t opcode_ = 0;
    xcb_window_t root_ = 0;
};

} // namespace pelorix::x11
