/*
 * Opens files below one directory descriptor and hands them out as objects that read by offset.
 * The names are checked first, then the pack's folder is opened relative to descriptor_ and the
 * file relative to that folder. A PackFile owns its descriptor, so it can still be read after its
 * PackFolder is gone.
 */
#include "PackFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace pelorix::relay {

namespace {

bool plainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Closes the descriptor on each early return of the open below; -1 means there is nothing to
// close.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

std::unique_ptr<PackFolder> PackFolder::open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<PackFolder>(new PackFolder(fd));
}

PackFolder::~PackFolder() { ::close(descriptor_); }

PackFile::~PackFile() { ::close(descriptor_); }

std::optional<std::string> PackFile::read(std::int64_t offset, std::size_t count) const {
    // Keeps size_ - offset above zero for the unsigned cast below. With a size of 1000, an offset
    // of 900 and a count of 400, 100 bytes are asked for.
    if (offset >= size_) return std::string();
    std::string bytes(std::min<std::size_t>(count, static_cast<std::size_t>(size_ - offset)), '\0');
    for (;;) {
        const ssize_t got = ::pread(descriptor_, bytes.data(), bytes.size(), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        // pread may give less than was asked, so the next offset follows from the length returned,
        // not from `count`.
        bytes.resize(static_cast<std::size_t>(got));
        return bytes;
    }
}

PackFolder::Opened PackFolder::open(std::string_view pack, std::string_view file) const {
    if (!plainName(pack) || !plainName(file)) return {nullptr, Refusal::missing};
    const std::string packName(pack);
    const std::string fileName(file);
    Descriptor folder{::openat(descriptor_, packName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (folder.fd < 0) return {nullptr, errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? Refusal::missing
                                                                                          : Refusal::failed};
    // Non-blocking, so that a pipe put in the folder cannot hold the open; it is refused below.
    Descriptor opened{::openat(folder.fd, fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (opened.fd < 0) return {nullptr, errno == ENOENT ? Refusal::missing
                                        : errno == ELOOP ? Refusal::notAFile
                                                         : Refusal::failed};
    struct stat status{};
    // Type and size come from the open descriptor, so a name that is replaced meanwhile does not
    // change what was checked.
    if (::fstat(opened.fd, &status) != 0) return {nullptr, Refusal::failed};
    if (!S_ISREG(status.st_mode)) return {nullptr, Refusal::notAFile};
    if (status.st_size > maxFileBytes) return {nullptr, Refusal::tooLarge};
    // Leaves -1 behind, or the destructor of `opened` would close the descriptor the PackFile now
    // owns.
    auto made = std::make_shared<PackFile>(std::exchange(opened.fd, -1), static_cast<std::int64_t>(status.st_size));
    return {std::move(made), Refusal::missing};
}

} // namespace pelorix::relay
