/*
 * Decides the tray item's look and enabled commands from plain values, keeping no state.
 */
#include "home/MenuBarLook.h"

namespace pelorix::MenuBarLook {

// The label is returned untranslated; MenuBarMark::refresh translates it in the "Menu" context.
Look of(const Needs& needs, bool redAvailable) {
    if (needs.anyLow() && redAvailable) return {true, QT_TRANSLATE_NOOP("Menu", "Pelorix needs something")};
    return {false, "Pelorix"};
}

Commands commands(bool updatesLive, bool updatesCanCheck, bool hasSettings, bool hasFeedback) {
    return {updatesLive && updatesCanCheck, hasSettings, hasFeedback};
}

} // namespace pelorix::MenuBarLook
