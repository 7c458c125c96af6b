#include "storage/InstanceLock.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

namespace pelorix {

namespace {

// Locks an open descriptor (closing it unless taken).
InstanceLock::Outcome lockOn(int fd, const std::function<std::unique_ptr<InstanceLock>(int)>& make) {
    int result;
    do {
        // LOCK_NB answers at once instead of waiting for the holder; only an interrupted call is
        // repeated.
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return InstanceLock::Held{};
        return InstanceLock::Unavailable{};
    }
    return InstanceLock::Taken{make(fd)};
}

} // namespace

std::string InstanceLock::standInName(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
    if (error) resolved = folder.lexically_normal();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(resolved.string()));
    return "pelorix-" + std::string(hex) + ".lock";
}

InstanceLock::Outcome InstanceLock::take(const std::filesystem::path& folder,
                                         const std::optional<std::filesystem::path>& elsewhere) {
    const auto make = [](int fd) { return std::unique_ptr<InstanceLock>(new InstanceLock(fd)); };
    const auto file = folder / fileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    // A folder that is not writable may still hold the file from an earlier start: a lock on a
    // descriptor opened for reading excludes as well.
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) return lockOn(fd, make);
    if (!elsewhere || elsewhere->empty()) return Unavailable{};
    const auto standIn = *elsewhere / standInName(folder);
    fd = ::open(standIn.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
    if (fd < 0) return Unavailable{};
    return lockOn(fd, make);
}

// Closing the descriptor releases the lock; the file itself stays for the next start.
InstanceLock::~InstanceLock() {
    ::close(descriptor_);
}

} // namespace pelorix
