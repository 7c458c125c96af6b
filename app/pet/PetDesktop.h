#pragma once
// What the pet controller and its cursor feed ask of the desktop: the panels they own, clocks,
// timers, the pointer, the screens and the folders. Plain C++, so that the controller's rules can be
// tested with a scripted desktop; the app's Qt and X11 desktop implements it (PetQtDesktop).
//
// Coordinates are the world's throughout (desktop points, origin at the top left of the primary
// screen, y downward): the X11 desktop shares that orientation, so nothing is flipped.
#include "pet/BallLook.h"
#include "pet/StageUpOverlay.h"
#include "petlife/Calendar.h"
#include "protocol/World.h"
#include "storage/LaunchOptions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

// A borderless, transparent, never-focused pet window that floats over the desktop. It lets every
// click through until told otherwise, and reports presses in its own coordinates (origin top left).
class PetPanel {
  public:
    virtual ~PetPanel() = default;
    virtual WorldRect frame() const = 0;
    virtual void setFrame(const WorldRect& frame) = 0;
    virtual bool visible() const = 0;
    // Some part of the panel can be seen.
    virtual bool exposed() const { return visible(); }
    // Shows the panel above the other windows without taking the focus.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool ignoresMouse() const = 0;
    virtual void setIgnoresMouse(bool ignores) = 0;
    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    // Whether the panel may appear over full-screen windows.
    virtual bool overFullScreen() const = 0;
    virtual void setOverFullScreen(bool over) = 0;
    // The ball's panel draws the ball so (the other panels draw nothing of their own).
    virtual void drawBall(const BallLook&) {}

    // A press (true) or release (false) at a point of the panel, origin at its top left.
    std::function<void(bool down, double x, double y)> onButton;
    // The panel was shown, hidden or covered.
    std::function<void()> changed;
};

// A sound the desktop can play, made once and played many times; it stops when dropped.
class PetSound {
  public:
    virtual ~PetSound() = default;
    // The level it plays at, 0 to 1.
    virtual float volume() const = 0;
    virtual void setVolume(float level) = 0;
    // Starts from the beginning (stopping it first when it plays).
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool playing() const = 0;
};

// What a status mark shows: a named symbol in one colour, with the text a screen reader says.
struct MarkSymbol {
    std::string name; // "bell.fill", "person.2.fill", "circle.fill", "moon.fill"
    std::uint32_t color = 0; // 0xRRGGBB
    std::string label;
    friend bool operator==(const MarkSymbol&, const MarkSymbol&) = default;
};

// A tiny click-through panel that rides on the pet window: a status mark or a caption.
class MarkPanel {
  public:
    virtual ~MarkPanel() = default;
    virtual WorldRect frame() const = 0;
    virtual void setFrame(const WorldRect& frame) = 0;
    // Shows it: the caption just above the pet window, the status mark below ordinary windows.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual bool visible() const = 0;
    virtual void showSymbol(const MarkSymbol&) {}
    // The caption as plain text in the colour, cut with an ellipsis when it does not fit.
    virtual void showCaption(const std::string&, std::uint32_t) {}
    // The size the caption's text needs, points.
    virtual WorldPoint fit(const std::string& text) const { return {7.0 * double(text.size()), 16}; }
};

// A timer made by the desktop; it stops when dropped.
class PetTimer {
  public:
    virtual ~PetTimer() = default;
    virtual double interval() const = 0;
    virtual bool valid() const = 0;
    virtual void invalidate() = 0;
    // Moves the next firing to `seconds` from now; infinity: not before it is moved again.
    virtual void fireIn(double seconds) = 0;
};

// A watch that calls back whenever the mouse moves or drags anywhere on the desktop.
class PointerWatch {
  public:
    virtual ~PointerWatch() = default;
};

class PetDesktop {
  public:
    virtual ~PetDesktop() = default;

    // ---- Clocks ----
    // Seconds of system uptime (monotonic).
    virtual double uptime() const = 0;
    // Wall-clock seconds since 1970.
    virtual double now() const = 0;
    virtual const UserCalendar& calendar() const = 0;
    // The region of the user's locale ("DE"), absent when it names none.
    virtual std::optional<std::string> region() const = 0;
    virtual std::vector<std::optional<std::string>> preferredLanguages() const = 0;

    // ---- Timers ----
    // A repeating timer on the main loop. The first firing comes one interval from now.
    virtual std::unique_ptr<PetTimer> repeating(double interval, double tolerance, std::function<void()> fire) = 0;
    // The display link: ticks at the display's refresh rate with the tick's time stamp and the
    // refresh interval (seconds).
    virtual std::unique_ptr<PetTimer> displayLink(std::function<void(double timestamp, double duration)> tick) = 0;
    // Runs the action once on the main loop after the given seconds.
    virtual void later(double seconds, std::function<void()> action) = 0;

    // ---- Pointer and input ----
    virtual WorldPoint mouse() const = 0;
    // Bit set of the mouse buttons held anywhere (bit 0: the first button); 0 when none.
    virtual std::uint32_t pressedButtons() const = 0;
    // Seconds since the user's last input of any kind.
    virtual double idleSeconds() const = 0;
    // Watches mouse moves and drags anywhere; absent when the desktop cannot.
    virtual std::unique_ptr<PointerWatch> watchPointer(std::function<void()> moved) = 0;

    // ---- Screens, power ----
    virtual std::vector<WorldDisplay> displays() const = 0;
    virtual bool lowPower() const { return false; }
    virtual bool thermalHot() const { return false; }

    // Told when screens come, go or change, and when the power or thermal state changes; the pet
    // controller installs them when it starts.
    std::function<void()> onScreens;
    std::function<void()> onPower;

    // ---- Panels and folders ----
    // The pet window (the only one that ever takes clicks), the stage window under it, the ball's.
    enum class PanelKind { pet, stage, ball };
    // A panel at the frame, configured, not yet shown.
    virtual std::unique_ptr<PetPanel> makePanel(PanelKind kind, const WorldRect& frame, double alpha) = 0;
    // The data folder of the run, made when missing; absent when it cannot be had.
    virtual std::optional<std::filesystem::path> dataFolder(const LaunchOptions& options) = 0;
    // The application's resource folder (the one with "stage" in it).
    virtual std::optional<std::filesystem::path> resources() const = 0;

    // A status mark (false) or caption (true) panel, not yet shown; absent when it cannot be made.
    virtual std::unique_ptr<MarkPanel> makeMark(bool) { return nullptr; }

    // ---- The stage-up show ----
    // A full-screen, click-through drawing over the screen holding the point (else the primary
    // screen), at the alpha; absent when the desktop cannot draw one.
    virtual std::unique_ptr<OverlayDrawing> overlay(WorldPoint, double) { return nullptr; }
    // Seeds the overlay's randomness.
    virtual std::uint32_t seed() { return 1; }

    // ---- Sound ----
    // A sound of WAV data held in memory; absent when the desktop cannot play it (or has no audio).
    virtual std::shared_ptr<PetSound> sound(const std::vector<std::uint8_t>&) { return nullptr; }
    // A sound read from a file as it plays; absent when it cannot be opened.
    virtual std::shared_ptr<PetSound> soundFile(const std::filesystem::path&) { return nullptr; }
};

// The stage folder among the desktop's resources, when it has any.
inline std::optional<std::filesystem::path> stageFolder(const PetDesktop& desktop) {
    const auto resources = desktop.resources();
    if (!resources) return std::nullopt;
    return *resources / "stage";
}

} // namespace pelorix
