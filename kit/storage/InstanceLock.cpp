#include "storage/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pelorix {

InstanceLock::Outcome InstanceLock::take(const std::filesystem::path& folder) {
    const auto file = folder / fileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return Unavailable{};
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Held{};
        return Unavailable{};
    }
    return Taken{std::unique_ptr<InstanceLock>(new InstanceLock(fd))};
}

InstanceLock::~InstanceLock() {
    ::close(descriptor_);
}

} // namespace pelorix
