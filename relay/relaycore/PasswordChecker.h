#pragma once
// Password checks made on threads of their own, so that a login's costly check holds no other
// request and no paired link on the relay's loop. The queue is bounded: a flood of logins waits
// its turn or is turned away, it never grows the relay.
#include "AccountRoutes.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pelorix::relay {

class PasswordChecker {
  public:
    static constexpr std::size_t defaultThreads = 2;  // each check takes tens of MiB while it runs
    static constexpr std::size_t defaultQueueLimit = 16;

    // `done` is called on a checker's thread with the ticket of each check and whether the
    // password was good, in no promised order across threads.
    explicit PasswordChecker(std::function<void(std::uint64_t ticket, bool good)> done,
                             std::size_t threads = defaultThreads, std::size_t queueLimit = defaultQueueLimit);
    // Ends the checks under way; those still waiting are dropped, as their askers go with the caller.
    ~PasswordChecker();
    PasswordChecker(const PasswordChecker&) = delete;
    PasswordChecker& operator=(const PasswordChecker&) = delete;

    // False when the queue is full: the check is not made and `done` never hears of it.
    bool submit(std::uint64_t ticket, PasswordCheck check);

  private:
    void run();

    std::function<void(std::uint64_t, bool)> done_;
    std::size_t queueLimit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::uint64_t, PasswordCheck>> queue_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

} // namespace pelorix::relay
