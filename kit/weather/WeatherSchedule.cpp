/*
 * Works out when the next ask may go out and what to do until then. The step method turns the
 * moment from next into an action, while answered and failed change the state that next reads, so
 * an outcome is to be reported before step is called again.
 */
#include "weather/WeatherSchedule.h"

#include <algorithm>

namespace pelorix {

// A rule can only move the moment later, so the strictest wins: failures at 0, 3600 and 7200 give
// 10800 by the retry wait but 86400 by the limit of three.
double WeatherSchedule::next(const std::optional<WeatherDay>& kept, double now) const {
    double due = now;
    if (kept && kept->covers(now)) due = kept->asked + fresh;
    std::vector<double> recent;
    for (const double failure : failures)
        if (now - failure < day) recent.push_back(failure);
    if (!recent.empty()) due = std::max(due, recent.back() + retry);
    if (recent.size() >= static_cast<std::size_t>(triesPerDay)) due = std::max(due, recent.front() + day);
    if (notBefore) due = std::max(due, *notBefore);
    return due;
}

WeatherSchedule::Step WeatherSchedule::step(const std::optional<WeatherDay>& kept, double now, bool asking) const {
    if (asking) return Step::wait();
    const double due = next(kept, now);
    if (due <= now) return Step::ask();
    double wake = due;
    if (kept && kept->covers(now)) {
        const auto coming = kept->ahead(now);
        if (!coming.empty() && coming.front().start < wake) wake = coming.front().start;
        const double end = kept->asked + WeatherDay::length;
        if (end < wake) wake = end;
    }
    return Step::wake(wake);
}

void WeatherSchedule::answered() {
    notBefore.reset();
}

void WeatherSchedule::failed(double at, std::optional<std::int64_t> retryAfter) {
    std::vector<double> kept;
    for (const double failure : failures)
        if (at - failure < day) kept.push_back(failure);
    kept.push_back(at);
    failures = std::move(kept);
    // Zero or no retry-after leaves an earlier notBefore standing; 200000 seconds are cut to
    // 86400.
    if (retryAfter && *retryAfter > 0)
        notBefore = at + std::min(static_cast<double>(*retryAfter), day);
}

} // namespace pelorix
