#pragma once
// What the tray item shows, decided without a GUI: the plain mark or its red copy with the
// matching accessible label, and which of its menu's commands can be used now.
#include "petlife/Needs.h"

#include <QtGlobal>

#include <cstdint>
#include <string>

namespace pelorix::MenuBarLook {

struct Look {
    bool red = false;
    std::string label;
    friend bool operator==(const Look&, const Look&) = default;
};

// The red mark while a shown need is low and the red copy exists; the plain one otherwise.
Look of(const Needs& needs, bool redAvailable);

struct Commands {
    bool checkForUpdates = false;
    bool settings = false;
    bool feedback = false;
    friend bool operator==(const Commands&, const Commands&) = default;
};

// "Check for Updates…" needs a live checker that can check now; "Settings…" and "Send Feedback…"
// need their windows.
Commands commands(bool updatesLive, bool updatesCanCheck, bool hasSettings, bool hasFeedback);

// The plain mark's colour (0xRRGGBB) on the tray's panel: near black on a light panel, near white
// on a dark one, so it reads like the tray's other symbols.
constexpr std::uint32_t markInk(bool darkPanel) { return darkPanel ? 0xF2F2F2 : 0x282828; }

inline constexpr const char* checkForUpdatesTitle = QT_TRANSLATE_NOOP("Menu", "Check for Updates\u2026");
inline constexpr const char* settingsTitle = QT_TRANSLATE_NOOP("Menu", "Settings\u2026");
inline constexpr const char* feedbackTitle = QT_TRANSLATE_NOOP("Menu", "Send Feedback\u2026");
inline constexpr const char* quitTitle = QT_TRANSLATE_NOOP("Menu", "Quit");
inline constexpr const char* homeTitle = QT_TRANSLATE_NOOP("Menu", "Open Pelorix");

} // namespace pelorix::MenuBarLook
