#pragma once
// What the relay keeps of the usage reports: daily totals, keyed by the day and the reported value
// only, and the install numbers with the day each was first seen. Nothing about the sender is
// given to it: no address, no time of day, and no report is kept whole.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelorix::relay {

// One line of the daily totals: on `day` (days since 1970, UTC), `reports` reports carried `name`
// with `value` (empty for a count), and their counts add up to `total`.
struct UsageTotal {
    std::int64_t day = 0;
    std::string name;
    std::string value;
    std::int64_t reports = 0;
    std::int64_t total = 0;
    friend bool operator==(const UsageTotal&, const UsageTotal&) = default;
};

// One report as it is added to the day's totals: each pair once, counts with their amounts.
struct UsageEntry {
    std::string name;
    std::string value;
    std::int64_t amount = 1;
};

class UsageStore {
  public:
    virtual ~UsageStore() = default;
    // Adds one report to the day's totals in one step (all of it or nothing); an install number not
    // kept yet is kept from this day on.
    virtual bool addReport(std::int64_t day, const std::vector<UsageEntry>& entries,
                           const std::optional<std::string>& install) = 0;
    // The day the install number was first kept, absent when it is not kept; false when the store
    // could not be read.
    virtual bool firstDay(const std::string& install, std::optional<std::int64_t>& day) = 0;
    // The versions already counted apart that day.
    virtual std::optional<std::vector<std::string>> versions(std::int64_t day) = 0;
    // Forgets the install number; true also when it was not kept.
    virtual bool forget(const std::string& install) = 0;
    // Drops totals of days before `totalsFrom` and install numbers first seen before `installsFrom`.
    virtual bool prune(std::int64_t totalsFrom, std::int64_t installsFrom) = 0;
    virtual std::optional<std::vector<UsageTotal>> totals() = 0;
    virtual std::optional<std::int64_t> installs() = 0;
};

} // namespace pelorix::relay
