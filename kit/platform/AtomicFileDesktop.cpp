#include "platform/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelorix::AtomicFile {

namespace fs = std::filesystem;

namespace {

int openFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

constexpr SystemCalls own{&openFile, &::write, &::fsync, &::close, &::rename, &::fsync};

constinit SystemCalls calls = own;

// Closes a descriptor on every way out of a function.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and answers the error number of a failed close (a late write error), or 0.
    int close() {
        const int fd = fd_;
        fd_ = -1;
        return fd >= 0 && calls.close(fd) != 0 ? errno : 0;
    }

  private:
    int fd_;
};

fs::path folderOf(const fs::path& file) {
    const fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

int syncFolder(const fs::path& folder) {
    Descriptor dir(calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (dir.get() < 0) return errno;
    // Some file systems cannot flush a folder; the rename is still done.
    if (calls.syncFolder(dir.get()) != 0 && errno != EINVAL && errno != EROFS) return errno;
    return 0;
}

std::string appendHex(std::string text, std::uint64_t value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    text.append(digits, end);
    return text;
}

fs::path temporaryName(const fs::path& file) {
    static std::atomic<std::uint64_t> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // Built by appending only: GCC 12 at -O3 mistakes "." + name for an overlapping copy.
    std::string name(".");
    name.append(file.filename().string()).append(".tmp-");
    name = appendHex(std::move(name), static_cast<std::uint64_t>(::getpid()));
    name.push_back('-');
    name = appendHex(std::move(name), counter.fetch_add(1) + 1);
    name.push_back('-');
    name = appendHex(std::move(name), static_cast<std::uint64_t>(now) & 0xFFFFFF);
    return folderOf(file) / name;
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = calls.write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

} // namespace

PendingFile::PendingFile(fs::path target, fs::path temporary)
    : target_(std::move(target)), temporary_(std::move(temporary)) {}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::move(other.temporary_)) {
    other.temporary_.clear();
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
    if (this != &other) {
        if (!temporary_.empty()) ::unlink(temporary_.c_str());
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        other.temporary_.clear();
    }
    return *this;
}

PendingFile::~PendingFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

Result<Done, StorageError> PendingFile::commit() {
    if (temporary_.empty()) return fail(StorageError::system(EINVAL));
    if (calls.rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary_.c_str());
        temporary_.clear();
        return fail(StorageError::system(error));
    }
    temporary_.clear();
    // The new file is in place; a folder that cannot be flushed makes the rename less durable
    // across a power loss, which is reported so the caller does not take it as kept.
    if (const int error = syncFolder(folderOf(target_)); error != 0) return fail(StorageError::system(error));
    return Done{};
}

Result<PendingFile, StorageError> writePending(const fs::path& file, std::string_view bytes, mode_t mode) {
    if (file.filename().empty()) return fail(StorageError::system(EISDIR));
    for (int attempt = 0; attempt < 64; ++attempt) {
        fs::path temporary = temporaryName(file);
        const int fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            return fail(StorageError::system(errno));
        }
        Descriptor out(fd);
        PendingFile pending(file, std::move(temporary)); // removes the temporary file on every failure below
        if (const int error = writeAll(out.get(), bytes); error != 0)
            return fail(StorageError::system(error));
        if (calls.syncFile(out.get()) != 0) return fail(StorageError::system(errno));
        if (const int error = out.close(); error != 0) return fail(StorageError::system(error));
        return pending;
    }
    return fail(StorageError::system(EEXIST));
}

const SystemCalls& operatingSystem() { return own; }

SystemCalls useSystemCalls(const SystemCalls& replacement) {
    const SystemCalls before = calls;
    calls = replacement;
    return before;
}

Result<Done, StorageError> write(const fs::path& file, std::string_view bytes, mode_t mode) {
    auto pending = writePending(file, bytes, mode);
    if (!pending) return fail(pending.problem());
    return pending->commit();
}

Result<std::string, ReadError> read(const fs::path& file, std::size_t limit) {
    // Opened without blocking: a named pipe or a device at the path would otherwise hold the open
    // (or the first read) until someone writes to it. What is not a regular file is refused unread.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return fail(ReadError{ReadError::Kind::missing, ENOENT});
        return fail(ReadError{ReadError::Kind::unreadable, errno});
    }
    Descriptor in(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(ReadError{ReadError::Kind::unreadable, errno});
    if (!S_ISREG(info.st_mode)) {
        return fail(ReadError{ReadError::Kind::unreadable, S_ISDIR(info.st_mode) ? EISDIR : EINVAL});
    }
    std::string bytes;
    char buffer[16384];
    while (true) {
        // One byte past the limit is enough to tell that the file is too large.
        const std::size_t room = limit - bytes.size();
        const std::size_t want = room < sizeof buffer ? room + 1 : sizeof buffer;
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ReadError{ReadError::Kind::unreadable, errno});
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > limit)
            return fail(ReadError{ReadError::Kind::tooLarge, 0});
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool writeEncoded(const fs::path& file, const std::optional<std::string>& bytes, mode_t mode) {
    return bytes && write(file, *bytes, mode);
}

std::string asideName(const std::string& fileName, std::int64_t stampSeconds) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, stampSeconds < 0 ? 0 : stampSeconds).ptr;
    return fileName + ".corrupt-" + std::string(digits, end);
}

std::optional<std::string> setAside(const fs::path& file, std::int64_t stampSeconds) {
    const std::string name = asideName(file.filename().string(), stampSeconds);
    const fs::path aside = folderOf(file) / name;
    // Never over an earlier set-aside file: both keep the user's old bytes.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
        // A file system without that kind of rename: a new link fails when the name is taken.
        if (::link(file.c_str(), aside.c_str()) != 0) return std::nullopt;
        if (::unlink(file.c_str()) != 0) {
            ::unlink(aside.c_str());
            return std::nullopt;
        }
    }
    syncFolder(folderOf(file));
    return name;
}

std::int64_t stampOf(double secondsSince1970) {
    if (!std::isfinite(secondsSince1970) || secondsSince1970 < 0) return 0;
    if (secondsSince1970 >= 9.2e18) return INT64_MAX;
    return static_cast<std::int64_t>(std::trunc(secondsSince1970));
}

} // namespace pelorix::AtomicFile
