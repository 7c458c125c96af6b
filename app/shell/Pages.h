#pragma once
// The view logic of the splash, the Welcome page and the delete page: their texts, colours and
// timings, in plain C++ so they are tested without a screen. The views (QML) draw what these say.
#include "storage/Profile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

// Marks an English text that is put in the user's language where it is shown (context "Menu").
constexpr const char* words(const char* english) {
    return english;
}

// The paper palette of the splash: each tone has a light and a dark colour (0xRRGGBB).
struct Tone {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;
    std::uint32_t in(bool darkScheme) const { return darkScheme ? dark : light; }
};

namespace Notebook {
inline constexpr Tone paper{0xEEEAE1, 0x1C1611};
inline constexpr Tone ink{0x2B2118, 0xF2EADD};
inline constexpr Tone ink2{0x6D5F50, 0xB5A693};
inline constexpr Tone rule{0xCFC6B3, 0x3D3126};
inline constexpr Tone amber{0xC96A12, 0xF0963C};
} // namespace Notebook

namespace SplashLook {
inline constexpr double width = 340, height = 380;
inline constexpr double iconSize = 156;
inline constexpr double barWidth = 120, barHeight = 4;
// The icon's breathing scale at t seconds: one breath every 2.6 s, ±2.2 %; 1 with reduced motion.
double breath(double t, bool reduceMotion);
// The bar's fill, 0 to 1: full after 3 s; empty when t is not finite.
double fill(double t);
} // namespace SplashLook

namespace WelcomeTexts {
inline constexpr const char* title = words("Hello! Your pet has moved in.");
inline constexpr const char* intro =
    words("It lives along the bottom of your screen. It looks toward the pointer, wanders about, naps when you are away "
    "and answers when you click it. The tray item's menu hides it or pauses it.");
// On a desktop that shows no tray item, the Home window (titled with the program's name) is the way
// in, and it opens once this page is answered.
inline constexpr const char* introWithoutTray =
    words("It lives along the bottom of your screen. It looks toward the pointer, wanders about, naps when you are away "
    "and answers when you click it. The Pelorix window, which opens next, hides it or pauses it.");
inline constexpr const char* neverHeading = words("What it never does");
inline constexpr const char* nameHeading = words("Give it a name");
inline constexpr const char* placeholder = words("Your pet's name");
inline constexpr const char* nameLabel = words("Name");
inline constexpr const char* done = words("Done");
// What this build reaches over the network: the relay (weather and usage report) when its address
// is set, and the update server when the build has an update feed.
struct Build {
    bool relay = false;
    std::optional<std::string> updateHost;
};
// Puts an English text in the user's language; the English as it stands when none is given.
using Lookup = std::function<std::string(const char* english)>;
// The "never" sentences: three, and a fourth that says what leaves the computer in this build
// (each build's fourth is one whole text, so a language can order its sentences as it writes them).
std::vector<std::string> never(const Build& build, const Lookup& lookup = {});
// A new pet starts awake, and in its bedtime it falls asleep a while after: the line that says why and
// how to wake it, while `hour` (the local hour now) is one of the profile's bedtime hours.
std::optional<std::string> bedtimeNote(const Profile& profile, std::optional<int> hour, const Lookup& lookup = {});
} // namespace WelcomeTexts

// The small window that offers to start a scene paused at launch where the desktop has no tray
// (elsewhere the tray item's menu offers it).
namespace PausedTexts {
inline constexpr const char* title = words("Paused: the last two launches did not finish");
inline constexpr const char* explain =
    words("Your pet was not started, in case it was what stopped them. This desktop shows no tray item, so you can start "
    "it here.");
inline constexpr const char* later = words("Not Now");
inline constexpr const char* resume = words("Start the Pet");
} // namespace PausedTexts

namespace DeleteTexts {
inline constexpr const char* ask = words("Delete everything?");
inline constexpr const char* explain =
    words("This deletes your profile, your pet's name, mood, needs, growth, the days it remembers, the saved weather, the "
    "usage counts not sent yet, the gifts and letters from your friend, its keys and its pairings from this computer. A "
    "paired friend is told once this computer reaches the server, and the server forgets the install number if one was "
    "on. It cannot be undone.");
inline constexpr const char* cancel = words("Cancel");
inline constexpr const char* confirm = words("Delete Everything");
inline constexpr const char* close = words("Close");
// The result's heading, and its footnote (absent when everything went).
std::string outcome(const std::vector<std::string>& left);
std::optional<std::string> footnote(const std::vector<std::string>& left);
} // namespace DeleteTexts

// The accent's display colour, 0xRRGGBB.
constexpr std::uint32_t accentColor(Accent accent) {
    switch (accent) {
    case Accent::amber: return 0xE89429; // (0.91, 0.58, 0.16)
    case Accent::coral: return 0xED6B54; // (0.93, 0.42, 0.33)
    case Accent::rose: return 0xD95985;  // (0.85, 0.35, 0.52)
    case Accent::violet: return 0x8C66D9; // (0.55, 0.40, 0.85)
    case Accent::ocean: return 0x3380D1; // (0.20, 0.50, 0.82)
    case Accent::mint: return 0x38A887;  // (0.22, 0.66, 0.53)
    case Accent::slate: return 0x6B7887; // (0.42, 0.47, 0.53)
    }
    return 0xE89429;
}

} // namespace pelorix
