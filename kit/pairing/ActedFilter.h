#pragma once
// Whether to act on a received acted message: once per number, not from before the filter
// started, not older than 20 seconds and not more than 5 seconds ahead, by the partner's clock
// moved onto this computer's clock.
//
// One filter must outlive the relay clients of one Together controller: the partner resends what
// it sent in the last 20 seconds every time the link comes back, and a new filter with an empty
// memory would act on those resends a second time. The controller therefore owns the filter
// (started with the controller) and lends it to every client it makes.
#include "platform/RawEnum.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace pelorix {

class ActedFilter {
  public:
    enum class Verdict { act, duplicate, late, future, beforeStart };

    static constexpr std::size_t capacity = 512;

    explicit ActedFilter(std::int64_t startedAt) : startedAt_(startedAt) {}

    // Only `act` remembers the number; the oldest of 512 remembered numbers is then forgotten.
    Verdict check(std::string_view n, std::int64_t localAt, std::int64_t now);

    std::int64_t startedAt() const { return startedAt_; }

  private:
    std::int64_t startedAt_;
    std::unordered_set<std::string> seen_;
    std::deque<std::string> order_;
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::ActedFilter::Verdict, "act", "duplicate", "late", "future", "beforeStart");
