#pragma once
// The cursor sampler of one pet: reads the pointer every display frame near the pet (paced), four
// times a second far from it, not at all while the pet is hidden or asleep with nobody there; in
// "mix" it also sleeps while the pointer rests away from the pet and is woken by the next move. It
// hands every sample to its owner, which decides what the stage is told.
#include "pet/PetDesktop.h"
#include "petlife/PetState.h"
#include "protocol/CursorFeedPolicy.h"
#include "storage/LaunchOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace pelorix {

class CursorFeed {
  public:
    using Rate = CursorFeedPolicy::Rate;

    struct Counts {
        std::int64_t reads = 0, globalEvents = 0, localEvents = 0, linkTicks = 0, timerTicks = 0, wakes = 0;
        friend bool operator==(const Counts&, const Counts&) = default;
    };

    CursorFeed(LaunchOptions::Feed kind, PetDesktop& desktop);
    CursorFeed(const CursorFeed&) = delete;
    CursorFeed& operator=(const CursorFeed&) = delete;

    // The pet panel; null when there is none.
    const PetPanel* window = nullptr;
    // The ball's frame while a ball is shown.
    std::function<std::optional<WorldRect>()> ballFrame = [] { return std::nullopt; };
    std::function<WorldPoint()> read;
    std::function<void(WorldPoint point, double at)> onSample;
    double petHeight = 224;

    bool stopped() const { return state_ == PetState::hidden || state_ == PetState::asleepIdle; }
    WorldPoint readCounted();
    void reconsider();
    void sample();
    void setTick(Rate rate);
    void setMonitors(bool on);
    void linkTick(double timestamp, double duration);

    // The controller's new pet state.
    void setState(PetState state);
    // The ball came, went or was pressed.
    void wake();
    // The pet panel moved or changed its size, maybe under a pointer that rests where it is.
    void windowMoved();
    // Teardown: hidden, awake, stopped, no monitors.
    void stop();

    LaunchOptions::Feed kind() const { return kind_; }
    const Counts& counts() const { return counts_; }
    Rate rate() const { return rate_; }
    PetState state() const { return state_; }
    bool dormant() const { return dormant_; }
    bool monitoring() const { return bool(watch_); }
    bool linked() const { return bool(link_); }
    bool timed() const { return bool(timer_); }
    const CursorFeedPolicy::NearPace& pace() const { return pace_; }
    void setPaceHeight(double height) { pace_.petHeight = height; }

  private:
    void moved();

    LaunchOptions::Feed kind_;
    PetDesktop& desktop_;
    Counts counts_;
    Rate rate_ = Rate::stopped();
    PetState state_ = PetState::hidden;
    std::unique_ptr<PetTimer> link_;
    std::unique_ptr<PetTimer> timer_;
    std::unique_ptr<PointerWatch> watch_;
    std::optional<WorldPoint> last_;
    double lastMoveAt_ = 0;
    bool dormant_ = false;
    CursorFeedPolicy::NearPace pace_{224};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The kit's screen rectangles carry world rectangles unchanged: the desktop's y already grows downward.
inline ScreenRect screenRect(const WorldRect& r) { return {r.x, r.y, r.w, r.h}; }
inline ScreenPoint screenPoint(const WorldPoint& p) { return {p.x, p.y}; }

} // namespace pelorix
