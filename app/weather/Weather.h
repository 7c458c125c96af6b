#pragma once
// The weather feed on the main thread: the one-shot wake-up timer, the relay post of each ask and
// the system's power mode around the feed's decisions (WeatherFeed), which this layer only gives
// time, the network and the words for a time of day.
#include "weather/PowerMode.h"
#include "weather/WeatherFeed.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pelorix {

class RelayHTTP;

class Weather : public QObject {
  public:
    using Post = std::function<void(const std::string& body, std::function<void(WeatherFeed::Answer)> done)>;

    struct Services {
        std::function<double()> now;
        // Posts the weather request; `done` is called once, later, on this thread.
        Post post;
        std::function<std::string(double at)> timeOfDay;
        // Whether a relay is configured: without one the feed never asks.
        bool relay = false;
        // None: the system never saves power.
        std::shared_ptr<PowerMode> power;
    };

    // The application's services: the given clock, the shared relay poster, the user's locale and
    // the power-profiles daemon on the system bus.
    static Services standard(std::function<double()> now);
    // The power-profiles daemon's one watch on the system bus, shared while anyone holds it.
    static std::shared_ptr<PowerMode> power();
    // Posts through the given poster, which must outlive the feed.
    static Post poster(RelayHTTP& http);
    // A moment's time of day in the user's short form, in local time.
    static std::string timeOfDay(double at);

    explicit Weather(Services services, QObject* parent = nullptr);

    WeatherFeed& core() { return core_; }
    const WeatherFeed& core() const { return core_; }

    // The armed wake-up's interval, absent when none is armed.
    std::optional<std::chrono::milliseconds> armed() const;

  private:
    Services services_;
    QTimer timer_;
    WeatherFeed core_;
    PowerMode::Listening powerHeard_;
};

} // namespace pelorix
