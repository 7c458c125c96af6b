#pragma once
// Counts the launches that never reached a ready stage, in "launches.json" of the data folder, so
// that after two of them in a row the scene starts paused instead of crashing a third time.
#include "storage/LaunchOptions.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pelorix {

class LaunchGuard {
  public:
    static constexpr std::string_view fileName = "launches.json";
    static constexpr std::int64_t threshold = 2;
    static constexpr std::int64_t largest = 99;

    explicit LaunchGuard(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file() const { return folder_ / fileName; }

    // The stored count, never negative; 0 when the file is missing, unreadable or malformed.
    std::int64_t unfinished() const;
    // Counts this launch; answers whether the scene must start paused.
    bool begin() const;
    // This launch reached a ready stage, or the application quits cleanly.
    void finish() const;

  private:
    void write(std::int64_t count) const;
    std::filesystem::path folder_;
};

// The splash that covers the start.
namespace LaunchSplash {
inline constexpr double seconds = 3.0;
bool shows(LaunchOptions::Mode mode);
// The fill of the splash's bar for the seconds since it appeared, 0 to 1.
double progress(double elapsed);
} // namespace LaunchSplash

} // namespace pelorix
