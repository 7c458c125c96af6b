#pragma once
// One copy of the application per data folder: an exclusive advisory lock on "instance.lock",
// held through an open descriptor for as long as the object lives. The kernel drops the lock when
// the descriptor closes, however the process ends, so a killed process never blocks the next start.
// A data folder that cannot hold the file (a read-only one) still keeps the promise: the lock is
// then taken on the file already there, opened for reading, or on a file named after the folder in
// a second folder (the user's runtime folder), which every copy that meets the same folder uses.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pelorix {

class InstanceLock {
  public:
    static constexpr std::string_view fileName = "instance.lock";

    struct Taken {
        std::unique_ptr<InstanceLock> lock;
    };
    struct Held {};        // another process holds the lock
    struct Unavailable {}; // no lock file could be opened or locked for another reason
    using Outcome = std::variant<Taken, Held, Unavailable>;

    // `elsewhere`: the folder of the stand-in lock file when the data folder cannot hold one.
    static Outcome take(const std::filesystem::path& folder,
                        const std::optional<std::filesystem::path>& elsewhere = std::nullopt);

    // The stand-in lock file's name for a data folder: the same for every spelling of its path.
    static std::string standInName(const std::filesystem::path& folder);

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    int descriptor() const { return descriptor_; }

  private:
    explicit InstanceLock(int descriptor) : descriptor_(descriptor) {}
    const int descriptor_;
};

} // namespace pelorix
