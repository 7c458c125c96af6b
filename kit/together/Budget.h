#pragma once
// Two small values that keep the traffic between paired users modest. `Budget` is a continuously
// refilling token bucket; `TouchLimiter` turns the user's touches of the own pet into partner
// touches: only gestures and zones the partner understands, the first at once, the ones that follow
// within a second merged into one counted touch. Neither reads a clock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

struct Budget {
    int capacity = 0;
    std::int64_t perMs = 1;
    double tokens = 0;
    std::optional<std::int64_t> last;

    Budget(int capacity, std::int64_t perMs);

    // Refills for the time since the latest time seen, then takes `count` tokens when that many
    // are there. A count of 0 or less is never admitted; a count above what is left takes none.
    bool take(int count, std::int64_t at);

    friend bool operator==(const Budget&, const Budget&) = default;
};

class TouchLimiter {
  public:
    static constexpr std::int64_t windowMs = 1000;
    static constexpr int maxCount = 5;

    struct Touch {
        std::string gesture;
        std::string zone;
        int count = 1;
        friend bool operator==(const Touch&, const Touch&) = default;
    };

    // The partner gesture an own gesture stands for; absent for one that is not shared.
    static std::optional<std::string> partnerGesture(std::string_view gesture);

    // The touch to send now, if any.
    std::optional<Touch> add(std::string_view gesture, std::string_view zone, std::int64_t at);
    std::optional<Touch> tick(std::int64_t at);
    std::optional<std::int64_t> nextWake() const;
    void reset() { pending_.reset(); }

    const std::optional<std::int64_t>& lastSent() const { return lastSent_; }
    const std::optional<Touch>& pending() const { return pending_; }

    friend bool operator==(const TouchLimiter&, const TouchLimiter&) = default;

  private:
    std::optional<std::int64_t> lastSent_;
    std::optional<Touch> pending_;
};

} // namespace pelorix
