/*
 * A fixed set of threads takes checks from the front of a bounded queue, verifies them and reports
 * each ticket through done_. queue_ and ending_ are shared under mutex_, while the verifying and
 * done_ run outside it, so a slow check holds up neither submit nor the other threads.
 */
#include "PasswordChecker.h"

#include <sodium.h>

#include <algorithm>

namespace pelorix::relay {

PasswordChecker::PasswordChecker(std::function<void(std::uint64_t, bool)> done, std::size_t threads,
                                 std::size_t queueLimit)
    : done_(std::move(done)), queueLimit_(queueLimit) {
    for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) threads_.emplace_back([this] { run(); });
}

PasswordChecker::~PasswordChecker() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        // sodium_memzero, since a plain fill of memory about to be freed may be optimized away.
        for (auto& waiting : queue_) sodium_memzero(waiting.second.password.data(), waiting.second.password.size());
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

bool PasswordChecker::submit(std::uint64_t ticket, PasswordCheck check) {
    {
        std::lock_guard lock(mutex_);
        // The limit counts waiting checks, not running ones: 2 threads and a limit of 16 allow 18
        // in hand.
        if (ending_ || queue_.size() >= queueLimit_) return false;
        queue_.emplace_back(ticket, std::move(check));
    }
    wake_.notify_one();
    return true;
}

void PasswordChecker::run() {
    for (;;) {
        std::pair<std::uint64_t, PasswordCheck> next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return ending_ || !queue_.empty(); });
            if (ending_) return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        const bool good = AccountRoutes::verify(next.second);
        sodium_memzero(next.second.password.data(), next.second.password.size());
        done_(next.first, good);
    }
}

} // namespace pelorix::relay
