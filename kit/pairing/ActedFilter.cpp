/*
 * Judges a message by its number first and its time second; the first check that fails gives the
 * verdict and leaves the memory unchanged.
 */
#include "pairing/ActedFilter.h"

#include "pairing/Elapsed.h"
#include "pairing/PartnerCatalog.h"

namespace pelorix {

ActedFilter::Verdict ActedFilter::check(std::string_view n, std::int64_t localAt, std::int64_t now) {
    const std::string number(n);
    if (seen_.contains(number)) return Verdict::duplicate;
    if (localAt < startedAt_) return Verdict::beforeStart;
    if (elapsedMore(localAt, now, PartnerCatalog::windowMs)) return Verdict::late;
    if (elapsedMore(now, localAt, PartnerCatalog::futureMs)) return Verdict::future;
    // The set and the queue hold the same numbers, so the oldest must leave both.
    if (order_.size() >= capacity) {
        seen_.erase(order_.front());
        order_.pop_front();
    }
    seen_.insert(number);
    order_.push_back(number);
    return Verdict::act;
}

} // namespace pelorix
