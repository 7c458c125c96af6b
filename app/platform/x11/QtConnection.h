#pragma once
// The X11 connection the Qt application opened, for our X11 layer's calls from Qt code; none while
// the application runs on another platform or before it has started. Header only, so the X11
// layer's own library stays free of Qt.
#include <QGuiApplication>
#include <xcb/xcb.h>

namespace pelorix::x11 {

inline xcb_connection_t* qtConnection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace pelorix::x11
