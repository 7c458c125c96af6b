/*
 * Serves whole files from a two-level directory tree, keeping the top directory open by descriptor
 * for the object's lifetime, so renaming its path later does not redirect reads. Each read goes
 * from that descriptor to the pack's folder, then to the file, and returns either the bytes or a
 * refusal. Reads change no member.
 */
#include "PackFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelorix::relay {

namespace {

// A NUL is refused because c_str() would end the name there, and the name opened would differ from
// the one checked.
bool plainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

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

PackFolder::Read PackFolder::read(std::string_view pack, std::string_view file) const {
    if (!plainName(pack) || !plainName(file)) return {std::nullopt, Refusal::missing};
    const std::string packName(pack);
    const std::string fileName(file);
    Descriptor folder{::openat(descriptor_, packName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (folder.fd < 0) return {std::nullopt, errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? Refusal::missing
                                                                                               : Refusal::failed};
    // Non-blocking, so that a pipe put in the folder cannot hold the open; it is refused below.
    Descriptor opened{::openat(folder.fd, fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (opened.fd < 0) return {std::nullopt, errno == ENOENT ? Refusal::missing
                                             : errno == ELOOP ? Refusal::notAFile
                                                              : Refusal::failed};
    // Type and size are taken from the open descriptor, so they describe the very file read below,
    // even if its name is replaced meanwhile.
    struct stat status{};
    if (::fstat(opened.fd, &status) != 0) return {std::nullopt, Refusal::failed};
    if (!S_ISREG(status.st_mode)) return {std::nullopt, Refusal::notAFile};
    // Exactly 67108864 bytes still passes; one more is refused, before any buffer is allocated.
    if (status.st_size > maxFileBytes) return {std::nullopt, Refusal::tooLarge};
    // Bytes appended after fstat are not read, so the limit holds for a growing file too.
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t got = ::read(opened.fd, bytes.data() + at, bytes.size() - at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {std::nullopt, Refusal::failed};
        if (got == 0) break; // shrank while read: what is there is what the file now holds
        at += static_cast<std::size_t>(got);
    }
    bytes.resize(at);
    // With bytes present, even an empty string, the refusal carries no meaning; test bytes first.
    return {std::move(bytes), Refusal::missing};
}

} // namespace pelorix::relay
