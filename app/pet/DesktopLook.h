#pragma once
// How the desktop asks things to look: a dark or a light appearance, and whether motion is to be
// reduced. The desktop portal's settings say both; a desktop whose portal states no colour scheme
// is dark when its palette is.
#include <cstdint>
#include <optional>

namespace pelorix {

struct DesktopLook {
    bool dark = false;
    bool reduceMotion = false;
    friend bool operator==(const DesktopLook&, const DesktopLook&) = default;

    // The portal's "org.freedesktop.appearance" "color-scheme": 1 prefers dark, 2 prefers light, any
    // other value (0 among them) states no preference.
    static bool darkFrom(std::optional<std::int64_t> scheme, bool paletteDark);
    // The portal's "org.gnome.desktop.interface" "enable-animations": motion is reduced only when
    // the desktop turned its animations off.
    static bool reducedFrom(std::optional<bool> animations) { return animations && !*animations; }
};

} // namespace pelorix
