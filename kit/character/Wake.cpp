#include "character/Wake.h"

#include <cmath>
#include <utility>

namespace pelorix::Brain {

void Wake::cancel() {
    if (id_ != 0 && env_.clearTimeout) env_.clearTimeout(id_);
    id_ = 0;
    deferred_.reset();
}

void Wake::after(double ms, Callback fn) {
    cancel();
    if (!inside_) {
        arm(ms, std::move(fn));
        return;
    }
    ++hops_;
    const double at = env_.now ? env_.now() : 0;
    deferred_ = Deferred{ms, std::move(fn), at};
    if (!env_.hop) {
        // Without a turn to wait for, arming now beats a request that would stay pending forever.
        hopped(hops_);
        return;
    }
    env_.hop([self = shared_from_this(), hop = hops_] { self->hopped(hop); });
}

void Wake::hopped(std::int64_t hop) {
    // Only the latest deferred request is armed; a cancelled one is gone.
    if (hop != hops_ || !deferred_) return;
    Deferred request = std::move(*deferred_);
    deferred_.reset();
    double delay = request.ms;
    if (env_.now) {
        delay = request.ms - (env_.now() - request.at);
        if (!(delay >= 0)) delay = 0;
    }
    arm(delay, std::move(request.fn));
}

void Wake::arm(double ms, Callback fn) {
    if (!env_.setTimeout) return;
    id_ = env_.setTimeout(
        [self = shared_from_this(), fn = std::move(fn)] {
            self->id_ = 0;
            self->inside_ = true;
            if (fn) fn();
            self->inside_ = false;
        },
        ms);
}

} // namespace pelorix::Brain
