#pragma once
// The relay's side of the usage reports: "/v1/usage" and "/v1/usage/install" add a report that
// fits the usage catalogue to the day's totals, "/v1/usage/forget" forgets an install number. A
// report is checked whole before anything of it is kept; the sender's address only feeds a rate
// count in memory and is never stored, and install numbers are kept apart from the totals, at most
// 90 days from the day each was first seen.
#include "RelayCore.h"
#include "UsageStore.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix::relay {

struct UsageLimits {
    std::int64_t addressPostsPerHour = 60;
    std::int64_t globalPostsPerMinute = 6000;
};

class UsageRoutes {
  public:
    // The largest body: a report of the catalogue's longest length with its install number.
    static constexpr std::size_t maxBodyBytes = 2048;

    UsageRoutes(UsageStore& store, UsageLimits limits = {});
    // The global count kept with other relay processes; none: counted here.
    void setSharedCounts(SharedCounts* counts) { shared_ = counts; }

    static bool serves(std::string_view path);
    // One POST to a usage path; `now` in milliseconds since 1970.
    HttpAnswer http(std::string_view path, std::string_view body, const std::string& address, std::int64_t now);

    // The report's pairs as the totals take them, or absent when the report breaks the catalogue:
    // an unknown or repeated name, names out of catalogue order, a missing context or setting, a
    // value outside its list, a count outside 1 to its cap or written with a leading zero, a
    // version of another form, "inst" not saying what the route carries, or more than 1200 bytes.
    static std::optional<std::vector<UsageEntry>> entries(std::string_view report, bool install);

  private:
    std::optional<std::int64_t> count(const std::string& key, std::int64_t limit, std::int64_t window,
                                      std::int64_t now);
    HttpAnswer report(std::string_view report, const std::optional<std::string>& install, std::int64_t now);

    UsageStore& store_;
    UsageLimits limits_;
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> counts_; // key -> (window start, count)
    std::int64_t prunedDay_ = -1;
    SharedCounts* shared_ = nullptr;
};

} // namespace pelorix::relay
