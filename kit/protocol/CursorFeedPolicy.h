#pragma once
// How often the cursor is sampled for the stage, and which samples are sent: every display frame
// near the pet, four times a second elsewhere, not at all while nobody can meet the pet. A cursor
// resting over the pet is repeated at a heartbeat so the stage keeps answering where it is.
#include "protocol/Kinds.h"
#include "protocol/World.h"

#include <optional>

namespace pelorix {

class CursorFeedPolicy {
  public:
    struct Rate {
        enum class Kind { every, stopped, display };
        Kind kind = Kind::stopped;
        // The timer interval of `every`; 0 for the other kinds.
        double seconds = 0;

        static Rate every(double interval) { return {Kind::every, interval}; }
        static Rate stopped() { return {Kind::stopped, 0}; }
        static Rate display() { return {Kind::display, 0}; }
        friend bool operator==(const Rate&, const Rate&) = default;
    };

    // Thins the per-frame reads near the pet to a steady pace, except while a button is held or
    // the cursor moves fast, when every frame counts.
    struct NearPace {
        std::optional<double> due;
        bool held = false;
        std::optional<ScreenPoint> lastPoint;
        std::optional<double> lastAt;
        double petHeight = 0;

        NearPace() = default;
        explicit NearPace(double height) : petHeight(height) {}

        // Whether to read the cursor on this display frame; `refresh` is the display's frame
        // interval in seconds.
        bool reads(double now, ScreenPoint cursor, double refresh, bool buttonHeld);

        friend bool operator==(const NearPace&, const NearPace&) = default;
    };

    static constexpr double heartbeat = 0.1;
    // The heartbeat less a millionth of a second, so a sample a hair early is not skipped.
    static constexpr double heartbeatLeast = 0.099999;
    static constexpr double nearMargin = 200;
    static constexpr double farInterval = 0.25;
    static constexpr double nearReadsPerSecond = 45;
    // A cursor faster than this (points a second) is read at once, for a pet of fastSpeedHeight;
    // the threshold scales with the pet's height.
    static constexpr double fastSpeed = 600;
    static constexpr double fastSpeedHeight = 224;

    CursorFeedPolicy() = default;
    // The owner resets the policy when the cursor leaves the pet window, so the next sample over
    // the pet is always sent.
    void reset() { *this = CursorFeedPolicy{}; }

    static Rate rate(PetState state, ScreenPoint cursor, const ScreenRect& frame);
    // `also` is a second window the cursor may be near (the ball's panel).
    static Rate rate(PetState state, ScreenPoint cursor, const ScreenRect& frame,
                     const std::optional<ScreenRect>& also);
    static bool isNear(ScreenPoint point, const ScreenRect& frame);

    // Whether this sample goes to the stage; remembers it when it does.
    bool shouldSend(ScreenPoint point, const ScreenRect& frame, double now);

    const std::optional<ScreenPoint>& lastPoint() const { return lastPoint_; }
    const std::optional<double>& lastSentAt() const { return lastSentAt_; }

    friend bool operator==(const CursorFeedPolicy&, const CursorFeedPolicy&) = default;

  private:
    std::optional<ScreenPoint> lastPoint_;
    std::optional<double> lastSentAt_;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::CursorFeedPolicy::Rate::Kind, "every", "stopped", "display");
