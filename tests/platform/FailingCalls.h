#pragma once
// The file writer's system calls as a test sees them: while a FailingCalls lives, every call is
// recorded, and the one numbered `at` (counting from 1) fails with EIO, alone (`once`) or with every
// call after it (`forGood`). The flushes are recorded but not made, so that many runs stay quick; a
// test that wants the disk's own answer makes no FailingCalls.
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace pelorix::fixture {

class FailingCalls {
  public:
    enum class Kind { open, write, syncFile, close, rename, syncFolder };
    enum class Mode { none, once, forGood };
    struct Call {
        Kind kind;
        int fd = -1;      // the descriptor the call was given, or the one an open answered
        std::string path; // what an open opened, what a rename renamed
        std::string to;   // where a rename put it
        bool failed = false;
    };

    explicit FailingCalls(Mode mode = Mode::none, int at = 0) : mode_(mode), at_(at) {
        current() = this;
        before_ = AtomicFile::useSystemCalls({&open, &write, &syncFile, &close, &rename, &syncFolder});
    }
    ~FailingCalls() {
        AtomicFile::useSystemCalls(before_);
        current() = nullptr;
    }
    FailingCalls(const FailingCalls&) = delete;
    FailingCalls& operator=(const FailingCalls&) = delete;

    const std::vector<Call>& calls() const { return calls_; }
    int failures() const {
        int n = 0;
        for (const auto& call : calls_) n += call.failed ? 1 : 0;
        return n;
    }

    // What breaks the writer's promise in a run that succeeded: bytes named before they are flushed,
    // or a name not flushed in its folder before the write answers. Empty when nothing does.
    std::string breaches() const {
        std::ostringstream out;
        for (std::size_t i = 0; i < calls_.size(); ++i) {
            const Call& rename = calls_[i];
            if (rename.kind != Kind::rename || rename.failed) continue;
            const auto fd = openedAt(rename.path, i);
            bool flushed = false;
            for (std::size_t j = 0; fd && j < i; ++j) {
                if (calls_[j].fd != *fd || calls_[j].failed) continue;
                if (calls_[j].kind == Kind::syncFile) flushed = true;
                if (calls_[j].kind == Kind::write) flushed = false;
            }
            if (!flushed) out << "renamed before its bytes were flushed: " << rename.path << "\n";
            std::string folder = std::filesystem::path(rename.to).parent_path().string();
            if (folder.empty()) folder = ".";
            bool named = false;
            for (std::size_t j = i + 1; j < calls_.size() && !named; ++j) {
                if (calls_[j].kind != Kind::syncFolder || calls_[j].failed) continue;
                const auto opened = openedAt(folder, j);
                named = opened && *opened == calls_[j].fd;
            }
            if (!named) out << "its folder not flushed after the rename: " << rename.to << "\n";
        }
        return out.str();
    }

  private:
    static FailingCalls*& current() {
        static FailingCalls* calls = nullptr;
        return calls;
    }

    // Records the call and answers whether it is to fail.
    bool next(Call call) {
        const int number = static_cast<int>(calls_.size()) + 1;
        call.failed = (mode_ == Mode::once && number == at_) || (mode_ == Mode::forGood && number >= at_);
        calls_.push_back(std::move(call));
        return calls_.back().failed;
    }

    // The descriptor the last open of `path` before call `before` answered.
    std::optional<int> openedAt(const std::string& path, std::size_t before) const {
        for (std::size_t j = before; j-- > 0;)
            if (calls_[j].kind == Kind::open && !calls_[j].failed && calls_[j].path == path) return calls_[j].fd;
        return std::nullopt;
    }

    static int refuse() {
        errno = EIO;
        return -1;
    }

    static int open(const char* path, int flags, mode_t mode) {
        FailingCalls& self = *current();
        if (self.next({Kind::open, -1, path, {}, false})) return refuse();
        const int fd = ::open(path, flags, mode);
        self.calls_.back().fd = fd;
        return fd;
    }
    static ssize_t write(int fd, const void* bytes, std::size_t size) {
        if (current()->next({Kind::write, fd, {}, {}, false})) return refuse();
        // At most half of what is asked, so that a later write can fail with part of the bytes written.
        return ::write(fd, bytes, size > 1 ? size / 2 : size);
    }
    static int syncFile(int fd) { return current()->next({Kind::syncFile, fd, {}, {}, false}) ? refuse() : 0; }
    static int close(int fd) {
        // The descriptor is released whether or not the close reports an error, as on Linux.
        const bool fails = current()->next({Kind::close, fd, {}, {}, false});
        const int closed = ::close(fd);
        return fails ? refuse() : closed;
    }
    static int rename(const char* from, const char* to) {
        if (current()->next({Kind::rename, -1, from, to, false})) return refuse();
        return ::rename(from, to);
    }
    static int syncFolder(int fd) { return current()->next({Kind::syncFolder, fd, {}, {}, false}) ? refuse() : 0; }

    Mode mode_;
    int at_;
    std::vector<Call> calls_;
    AtomicFile::SystemCalls before_{};
};

inline void PrintTo(FailingCalls::Kind kind, std::ostream* out) {
    static const char* const names[] = {"open", "write", "syncFile", "close", "rename", "syncFolder"};
    *out << names[static_cast<int>(kind)];
}

} // namespace pelorix::fixture
