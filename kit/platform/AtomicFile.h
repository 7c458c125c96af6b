#pragma once
// Files of the data folder are read whole and written whole: a writer puts the new bytes in a
// temporary file beside the old one, flushes it to the disk, renames it over the old file and
// flushes the folder, so a reader (or the next launch after a crash or power loss) sees either the
// old file or the new one, never a part. A failed write leaves the old file as it was.
#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace pelorix {

// Why a file operation of the data folder failed.
struct StorageError {
    enum class Kind {
        system,   // the operating system refused; `code` is its error number
        inTheWay, // a file that cannot be read stands where the file would be written
        encoding, // the value could not be encoded
    };
    Kind kind = Kind::system;
    int code = 0;
    friend bool operator==(const StorageError&, const StorageError&) = default;

    static StorageError system(int errorNumber) { return {Kind::system, errorNumber}; }
};

struct Done {
    friend bool operator==(Done, Done) = default;
};

namespace AtomicFile {

// Permission bits for a new file: ordinary files get what the process's umask allows; secrets are
// created readable by the owner only, from their first byte.
inline constexpr mode_t ordinary = 0666;
inline constexpr mode_t secret = 0600;

// A new file's bytes, written and flushed under a temporary name in the target's folder and not yet
// in place. Dropping it without committing removes the temporary file.
class PendingFile {
  public:
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    // Renames the temporary file over the target and flushes the folder.
    Result<Done, StorageError> commit();
    const std::filesystem::path& temporary() const { return temporary_; }

  private:
    friend Result<PendingFile, StorageError> writePending(const std::filesystem::path&, std::string_view, mode_t);
    PendingFile(std::filesystem::path target, std::filesystem::path temporary);
    std::filesystem::path target_;
    std::filesystem::path temporary_;
};

// Writes the bytes to a temporary file in the target's folder, created with `mode` (less the
// umask) and flushed to the disk. The folder must exist.
Result<PendingFile, StorageError> writePending(const std::filesystem::path& file, std::string_view bytes,
                                               mode_t mode = ordinary);

// writePending() then commit(): the file is replaced whole, or left as it was.
Result<Done, StorageError> write(const std::filesystem::path& file, std::string_view bytes,
                                 mode_t mode = ordinary);

struct ReadError {
    enum class Kind {
        missing,    // nothing at the path
        tooLarge,   // more bytes than the limit
        unreadable, // something is there but cannot be read (`code` is the error number)
    };
    Kind kind = Kind::missing;
    int code = 0;
    friend bool operator==(const ReadError&, const ReadError&) = default;
};

// The whole file, when it is a regular file of at most `limit` bytes. Never reads more than
// limit + 1 bytes, and never waits: a named pipe, a device or a folder at the path is refused
// (unreadable) without being read.
Result<std::string, ReadError> read(const std::filesystem::path& file, std::size_t limit);

// The file decoded by `decode` (string_view to optional value); absent when it cannot be read, is
// larger than `limit` or does not decode.
template <class Decode>
auto readDecoded(const std::filesystem::path& file, std::size_t limit, Decode&& decode)
    -> decltype(decode(std::string_view{})) {
    const auto bytes = read(file, limit);
    if (!bytes) return std::nullopt;
    return decode(*bytes);
}

// Writes the encoded bytes over the file; false when there are none (the value could not be
// encoded) or the write failed, the old file then left as it was.
bool writeEncoded(const std::filesystem::path& file, const std::optional<std::string>& bytes,
                  mode_t mode = ordinary);

// The name a file that could not be read is moved to: its own name, ".corrupt-" and the stamp.
std::string asideName(const std::string& fileName, std::int64_t stampSeconds);

// Moves an unreadable file out of the way, to asideName() in the same folder; never replaces a
// file already there. Answers the new name, or absent when the move failed (the file stays).
std::optional<std::string> setAside(const std::filesystem::path& file, std::int64_t stampSeconds);

// The system calls under the writer, in the order it makes them: open the temporary file, write
// it, flush it, close it, rename it over the target, then open the folder and flush it. The bytes
// are on the disk before they get the name, and the name is on the disk before the write answers.
// The program runs on the operating system's own calls; a test may put others in place to see the
// order or to make one of them fail.
struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* bytes, std::size_t size);
    int (*syncFile)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*syncFolder)(int fd);
};

// The operating system's own calls.
const SystemCalls& operatingSystem();
// Puts `calls` under every writer of the process and answers those it replaced. Not while another
// thread writes a file.
SystemCalls useSystemCalls(const SystemCalls& calls);

// Whole seconds of a moment in seconds since 1970, the fraction dropped; 0 for a moment that is
// not finite or before 1970.
std::int64_t stampOf(double secondsSince1970);

} // namespace AtomicFile
} // namespace pelorix
