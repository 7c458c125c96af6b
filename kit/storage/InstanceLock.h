#pragma once
// One copy of the application per data folder: an exclusive advisory lock on "instance.lock",
// held through an open descriptor for as long as the object lives. The kernel drops the lock when
// the descriptor closes, however the process ends, so a killed process never blocks the next start.
#include <filesystem>
#include <memory>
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
    struct Unavailable {}; // the lock file could not be opened or locked for another reason
    using Outcome = std::variant<Taken, Held, Unavailable>;

    static Outcome take(const std::filesystem::path& folder);

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    int descriptor() const { return descriptor_; }

  private:
    explicit InstanceLock(int descriptor) : descriptor_(descriptor) {}
    const int descriptor_;
};

} // namespace pelorix
