#pragma once
// Paces drawing against the measured refresh of the display: called on every refresh, it decides
// whether a frame is drawn, keeps draws on the refresh grid at a target rate, measures the real
// refresh interval from back-to-back refreshes, and tells the caller how long it may sleep. All times
// are milliseconds on the caller's clock.
#include <cstddef>
#include <vector>

namespace pelorix::Brain {

struct FrameClock {
    static constexpr double defaultRefreshMs = 16.666666666666668;
    static constexpr std::size_t maxGaps = 25;

    double interval = 0; // target frame interval; 0 is paused
    double due = 0;      // when the next frame is due
    double measured = defaultRefreshMs;
    double lastRefresh = 0; // 0 before the first refresh
    std::vector<double> gaps;
    bool backToBack = false; // the caller did not sleep before this refresh
    bool armed = false;      // the caller slept until just before the due refresh
    double wokeAt = 0;
    double every = 0; // a fixed divisor: draw on every n-th refresh; 0 is off
    double lastDraw = 0;

    FrameClock() = default;
    explicit FrameClock(double refreshMs) : measured(refreshMs) {}

    void setRate(double fps, double now);
    void setEvery(double n);
    // Whether to draw at this refresh.
    bool refresh(double now);
    // After the refresh work: how long the caller may sleep (infinity while paused).
    double wait(double now);
    // A frame was held back at this time.
    void hold(double now);

    double fps() const;
    // More than 12 gaps have been measured.
    bool steady() const { return gaps.size() > 12; }
    // The length of one frame.
    double period() const;

  private:
    void measure(double now);
};

} // namespace pelorix::Brain
