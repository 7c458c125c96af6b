/*
 * The portal's stated preference wins; the palette decides only without one.
 */
#include "pet/DesktopLook.h"

namespace pelorix {

bool DesktopLook::darkFrom(std::optional<std::int64_t> scheme, bool paletteDark) {
    if (scheme == 1) return true;
    if (scheme == 2) return false;
    return paletteDark;
}

} // namespace pelorix
