#include "protocol/Brain.h"

#include <cerrno>
#include <random>
#include <sys/random.h>

namespace pelorix::Brain {

std::uint64_t systemBits() {
    std::uint64_t word = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&word);
    std::size_t have = 0;
    while (have < sizeof word) {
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
