/*
 * Speaks to the X server over xcb: sets and reads where a window takes input, keeps a window off
 * the taskbar and pager, and reads buttons, idle time and raw input. Questions to the server wait
 * for their reply, which Reply then frees. A null connection gives false, an empty list or
 * nullopt, depending on the call. RawMotion has an order: start() selects the events and keeps the
 * extension's opcode, matches() recognises events by it, and stop() takes the selection back.
 */
#include "platform/x11/X11Input.h"

#include <xcb/screensaver.h>
#include <xcb/shape.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pelorix::x11 {

namespace {

// xcb allocates replies and errors with malloc, so they need free() and not delete.
struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, Free>;

// The data belongs to the connection, which caches it, so it must not be freed here.
bool has(xcb_connection_t* connection, xcb_extension_t* extension) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
    return data && data->present;
}

// The protocol has signed 16-bit positions and unsigned 16-bit sizes. Clamping keeps a larger
// value at the limit, where a plain cast would wrap it round to a wrong place.
std::int16_t coordinate(std::int64_t v) { return std::int16_t(std::clamp<std::int64_t>(v, -32768, 32767)); }
std::uint16_t side(std::int64_t v) { return std::uint16_t(std::clamp<std::int64_t>(v, 0, 65535)); }

} // namespace

// An empty list, or one with only empty boxes, sets an empty region: the window then takes no
// clicks and they go to what lies below.
bool setInputRegion(xcb_connection_t* connection, xcb_window_t window, const std::vector<Box>& boxes) {
    if (!connection || !window || !has(connection, &xcb_shape_id)) return false;
    std::vector<xcb_rectangle_t> rects;
    for (const Box& b : boxes) {
        if (b.w <= 0 || b.h <= 0) continue;
        const std::int16_t x = coordinate(b.x), y = coordinate(b.y);
        // Sizes are measured from the clamped corner, so the far edge stays in place: a box at x
        // -40000, 50000 wide, ends at 10000 and becomes x -32768, width 42768. One that ends
        // before -32768 gets width 0 and is dropped. The sums are in 64 bits so that they can't
        // overflow an int.
        const std::uint16_t w = side(std::int64_t(b.x) + b.w - x), h = side(std::int64_t(b.y) + b.h - y);
        if (w > 0 && h > 0) rects.push_back({x, y, w, h});
    }
    // The checked request waits for the server's verdict, so an error is returned here and doesn't
    // turn up later among the connection's events.
    const auto set = [&](xcb_window_t target, std::int16_t dx, std::int16_t dy) {
        const xcb_void_cookie_t cookie =
            xcb_shape_rectangles_checked(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                                         target, dx, dy, std::uint32_t(rects.size()), rects.data());
        return Reply<xcb_generic_error_t>(xcb_request_check(connection, cookie)) == nullptr;
    };
    if (!set(window, 0, 0)) return false;
    // A window manager puts a managed window into frames of its own, and not every one carries the
    // window's input region over to them: a frame left whole takes every click over the window's
    // rectangle, and the window below never gets it. So each window between ours and the root gets
    // the same region, moved to where ours lies in it. A frame gone meanwhile is no failure of ours.
    xcb_window_t child = window;
    // The climb stops after eight windows at most, even if the tree changes meanwhile.
    for (int depth = 0; depth < 8; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, child), nullptr));
        // The root itself must not be shaped, so the walk ends below it.
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root) break;
        const xcb_window_t parent = tree->parent;
        // Always measured from our window, not from child, because the boxes are in our window's
        // coordinates. If it lies 4 right and 24 down in the frame, the region is shifted by (4,
        // 24).
        Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, parent, 0, 0), nullptr));
        if (!at || !set(parent, at->dst_x, at->dst_y)) break;
        child = parent;
    }
    return true;
}

// An empty vector is a real answer, a window that takes no input; nullopt means the region could
// not be read.
std::optional<std::vector<Box>> inputRegion(xcb_connection_t* connection, xcb_window_t window) {
    if (!connection || !window || !has(connection, &xcb_shape_id)) return std::nullopt;
    Reply<xcb_shape_get_rectangles_reply_t> reply(xcb_shape_get_rectangles_reply(
        connection, xcb_shape_get_rectangles(connection, window, XCB_SHAPE_SK_INPUT), nullptr));
    if (!reply) return std::nullopt;
    std::vector<Box> boxes;
    // Points into the reply's memory, so the reply has to outlive the loop.
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply.get());
    const int n = xcb_shape_get_rectangles_rectangles_length(reply.get());
    for (int i = 0; i < n; ++i) boxes.push_back({r[i].x, r[i].y, r[i].width, r[i].height});
    return boxes;
}

namespace {

// The 0 asks the server to create the atom if nobody has yet, so NONE here means that the request
// failed.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<xcb_atom_t> stateAtoms(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state) {
    // Reads up to 1024 32-bit units, that is 1024 atoms, and leaves the property in place.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    // A window without the property answers with type NONE and format 0, which counts as no
    // states.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return {};
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length comes in bytes: 12 bytes are 3 atoms.
    const int n = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::vector<xcb_atom_t>(data, data + std::max(0, n));
}

} // namespace

// True means that the requests were handed to xcb, not that a window manager acted on them.
bool keepOffTaskbar(xcb_connection_t* connection, xcb_window_t window, bool mapped) {
    if (!connection || !window) return false;
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skip[] = {atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"), atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || skip[0] == XCB_ATOM_NONE || skip[1] == XCB_ATOM_NONE) return false;
    // A window mapped a moment ago may not be managed yet: its manager reads the property when it
    // takes the window on, and the message reaches only a manager that already has it.
    std::vector<xcb_atom_t> atoms = stateAtoms(connection, window, state);
    for (const xcb_atom_t a : skip)
        if (std::find(atoms.begin(), atoms.end(), a) == atoms.end()) atoms.push_back(a);
    // Replacing writes the whole list, so the states read above are written back with the two new
    // ones; without them a window would lose, say, its place above others.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        std::uint32_t(atoms.size()), atoms.data());
    if (!mapped) return true;
    // Asked only for the root of the window's own screen, which the message has to go to.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree) return false;
    // xcb_send_event reads 32 bytes, exactly the size of this struct; zeroing it leaves the unused
    // fields 0.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = state;
    message.data.data32[0] = 1; // add
    message.data.data32[1] = skip[0];
    message.data.data32[2] = skip[1];
    message.data.data32[3] = 1; // from an application
    // The two masks are those a window manager selects on the root, so the event reaches it there
    // and not the window named inside.
    xcb_send_event(connection, 0, tree->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    return true;
}

// A state whose name can't be fetched is left out, so the list may be shorter than the property.
std::vector<std::string> windowStates(xcb_connection_t* connection, xcb_window_t window) {
    if (!connection || !window) return {};
    std::vector<std::string> names;
    for (const xcb_atom_t a : stateAtoms(connection, window, atom(connection, "_NET_WM_STATE"))) {
        Reply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, a), nullptr));
        // The name has no closing zero, so its length must be passed along.
        if (name)
            names.emplace_back(xcb_get_atom_name_name(name.get()), std::size_t(xcb_get_atom_name_name_length(name.get())));
    }
    return names;
}

// Bit 0 of the result stands for button 1: a mask of 0x0500 gives 0x05, buttons 1 and 3 held.
std::optional<std::uint32_t> pressedButtons(xcb_connection_t* connection, xcb_window_t root) {
    if (!connection || !root) return std::nullopt;
    Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
    if (!reply) return std::nullopt;
    // The key and button mask keeps buttons 1 to 5 in bits 8 to 12.
    return std::uint32_t(reply->mask >> 8) & 0x1f;
}

std::optional<double> idleSeconds(xcb_connection_t* connection, xcb_window_t root) {
    if (!connection || !root || !has(connection, &xcb_screensaver_id)) return std::nullopt;
    Reply<xcb_screensaver_query_info_reply_t> reply(
        xcb_screensaver_query_info_reply(connection, xcb_screensaver_query_info(connection, root), nullptr));
    if (!reply) return std::nullopt;
    // The server counts in milliseconds: 1500 becomes 1.5.
    return reply->ms_since_user_input / 1000.0;
}

namespace {

bool select(xcb_connection_t* connection, xcb_window_t root, std::uint32_t mask) {
    // The request takes the mask words from right behind the head, so the two must stay adjacent
    // in this order; the 1 in the head is the number of those words.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } events{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
    const xcb_void_cookie_t cookie = xcb_input_xi_select_events_checked(connection, root, 1, &events.head);
    Reply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
    return !error;
}

} // namespace

std::optional<RawMotion> RawMotion::start(xcb_connection_t* connection, xcb_window_t root) {
    if (!connection || !root) return std::nullopt;
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, &xcb_input_id);
    if (!data || !data->present) return std::nullopt;
    // A connection that already told the server its XInput version (Qt's does) may not name an older
    // one: the answer is then an error, and the selection below still works.
    Reply<xcb_generic_error_t> refused;
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 0), &error));
    refused.reset(error);
    // No version at all is let through, as that is the refused case; only a server that names a
    // major version below 2 ends the start.
    if (version && version->major_version < 2) return std::nullopt;
    const std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                               XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    if (!select(connection, root, mask)) return std::nullopt;
    // The server assigns the opcode at run time, so it is kept here for matches() to compare.
    return RawMotion(data->major_opcode, root);
}

// An empty mask drops the selection. The server keeps selections per client, so this needs the
// connection that start() was given.
void RawMotion::stop(xcb_connection_t* connection) const {
    if (connection) select(connection, root_, 0);
}

bool RawMotion::matches(const xcb_generic_event_t* event) const {
    // The top bit only marks an event sent by another client, so it is masked off before the type
    // is compared.
    if (!event || (event->response_type & 0x7f) != XCB_GE_GENERIC) return false;
    const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    // Event numbers are unique only within their extension, so the opcode has to be checked before
    // event_type means anything.
    if (ge->extension != opcode_) return false;
    return ge->event_type == XCB_INPUT_RAW_MOTION || ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS ||
           ge->event_type == XCB_INPUT_RAW_BUTTON_RELEASE;
}

} // namespace pelorix::x11
