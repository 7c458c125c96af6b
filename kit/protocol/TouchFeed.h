#pragma once
// Turns touches into the stage protocol's pointer events. A short still touch is a click where it
// began, a touch that travels is a slide that only moves the cursor, and a touch held still long
// enough presses the button and then drags. While a touch lasts, its position is repeated at a
// steady heartbeat so the stage keeps seeing the pointer.
#include "platform/RawEnum.h"

#include <variant>
#include <vector>

namespace pelorix {

class TouchFeed {
  public:
    enum class Mode { idle, touching, sliding, holding };

    struct Cursor {
        double x = 0, y = 0;
        friend bool operator==(const Cursor&, const Cursor&) = default;
    };
    struct Button {
        bool down = false;
        double x = 0, y = 0;
        friend bool operator==(const Button&, const Button&) = default;
    };
    using Out = std::variant<Cursor, Button>;

    // Points a touch may travel and still count as still.
    static constexpr double stillPath = 8;
    // Seconds a still touch lasts before it becomes a held press.
    static constexpr double holdSeconds = 0.3;
    // Pace of the repeated position; a millionth of a second early still counts, so a tick that
    // lands a hair before the beat does not skip a whole beat.
    static constexpr double heartbeat = 0.1;
    static constexpr double heartbeatLeast = 0.099999;

    TouchFeed() = default;

    std::vector<Out> began(double x, double y, double now);
    std::vector<Out> moved(double x, double y, double now);
    // Called regularly by the owner while the feed is active.
    std::vector<Out> tick(double now);
    std::vector<Out> ended(double x, double y, double now);
    std::vector<Out> cancelled();

    Mode mode() const { return mode_; }
    bool active() const { return mode_ != Mode::idle; }

    friend bool operator==(const TouchFeed&, const TouchFeed&) = default;

  private:
    Mode mode_ = Mode::idle;
    double startX_ = 0, startY_ = 0;
    double startAt_ = 0;
    double lastX_ = 0, lastY_ = 0;
    double sentAt_ = 0;
    double path_ = 0;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::TouchFeed::Mode, "idle", "touching", "sliding", "holding");
