#pragma once
// The relay's side of the weather feed: "/v1/weather" answers the weather of the relay's place for
// the hour of the request, worked out from the forecast its source keeps. Nothing of the asker is
// kept: the address only feeds a rate count in memory.
#include "RelayCore.h"
#include "WeatherSource.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::relay {

struct WeatherLimits {
    // An application asks about three times a day; many may share one address.
    std::int64_t addressPostsPerHour = 120;
    std::int64_t globalPostsPerMinute = 6000;
    // What an asker is told to wait while the source has no forecast for the hour.
    std::int64_t unavailableRetrySeconds = 900;
};

class WeatherRoutes {
  public:
    static constexpr std::size_t maxBodyBytes = 1024;

    // `place` is the name the answers carry; one that the answer's form refuses is sent empty.
    WeatherRoutes(WeatherSource& source, std::string place, WeatherLimits limits = {});

    static bool serves(std::string_view path) { return path == "/v1/weather"; }
    // The place name as the answers carry it: the text when it fits the route's form, else absent.
    static std::optional<std::string> placeName(std::string_view text);
    // The global limit's count when several relay processes share it; none: counted here.
    void setSharedCounts(SharedCounts* counts) { shared_ = counts; }
    // One POST to the weather path; `now` in milliseconds since 1970.
    HttpAnswer http(std::string_view path, std::string_view body, const std::string& address, std::int64_t now);

  private:
    std::optional<std::int64_t> count(const std::string& key, std::int64_t limit, std::int64_t window,
                                      std::int64_t now);

    WeatherSource& source_;
    std::string place_;
    WeatherLimits limits_;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> counts_; // key -> (window start, count)
    SharedCounts* shared_ = nullptr;
};

} // namespace pelorix::relay
