#pragma once
// Counts the launches that never reached a ready stage, in "launches.json" of the data folder, so
// that after two of them in a row the scene starts paused instead of crashing a third time.
#include "petlife/FileLoad.h"
#include "storage/LaunchOptions.h"

#include <cstdint>
#include <filesystem>
#include <optional>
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

    // What begin() found and decided.
    struct Begun {
        bool paused = false;
        FileFound found = FileFound::missing;
    };

    // The stored count, never negative; 0 when the file is missing, unreadable or malformed.
    std::int64_t unfinished() const;
    // Counts this launch; answers whether the scene must start paused. A malformed file is set
    // aside with `now` (seconds since 1970) in its name and counts as none; one that cannot be
    // read or moved is left alone, and the guard then never writes nor pauses.
    Begun begin(double now, OnDamage damage = OnDamage::setAside) const;
    // This launch reached a ready stage, or the application quits cleanly.
    void finish() const;

    // The count of a file's bytes; absent when they are not the guard's file.
    static std::optional<std::int64_t> decode(std::string_view bytes);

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
// Once its time is up the start runs, and the splash stays until the pet's first frame is on the
// screen, so that the pet is there as it goes; a pet that never draws (its stage failed or hangs)
// keeps it no longer than this.
inline constexpr double longestWait = 4.0;
// Whether the splash goes, `waited` seconds after its time was up, while a pet being started has not
// drawn its first frame yet (`petWaiting`) or none is on its way.
bool goes(double waited, bool petWaiting);
} // namespace LaunchSplash

} // namespace pelorix
