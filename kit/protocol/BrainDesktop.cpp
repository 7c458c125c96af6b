/*
 * Reads random words from the kernel and counts forks, so that a generator copied into a child
 * process can tell that it must seed itself again.
 */
#include "protocol/Brain.h"

#include <atomic>
#include <cerrno>
#include <pthread.h>
#include <random>
#include <sys/random.h>

namespace pelorix::Brain {

namespace {

std::atomic<std::uint64_t> childForks{0};

void forked() { childForks.fetch_add(1, std::memory_order_relaxed); }

} // namespace

std::uint64_t forks() {
    // The handler is registered once, on the first call. The system generator asks for the count
    // before it takes its first seed, so later forks are noticed. The handler runs in the child
    // only.
    static const bool watching = ::pthread_atfork(nullptr, nullptr, forked) == 0;
    (void)watching;
    return childForks.load(std::memory_order_relaxed);
}

std::uint64_t systemBits() {
    std::uint64_t word = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&word);
    std::size_t have = 0;
    while (have < sizeof word) {
        // One call may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from where it stopped.
        const ssize_t n = ::getrandom(bytes + have, sizeof word - have, 0);
        if (n > 0) {
            have += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            // A kernel without getrandom: the standard library's device reads the system's pool.
            return (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
        }
    }
    return word;
}

} // namespace pelorix::Brain
