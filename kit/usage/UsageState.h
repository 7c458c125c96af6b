#pragma once
// The stored side of the usage counts: one day's report state, everything "usage.json" holds (the
// counts not yet reported, the day's report state, the install number and the install numbers the
// receiving service still has to forget), and the file itself. The file has no dates or times of
// day: the day is a text key and durations are whole seconds.
#include "usage/UsageCatalog.h"

#include "platform/AtomicFile.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorix {

struct UsageDay {
    static constexpr std::int64_t triesPerDay = 3;
    static constexpr std::int64_t waitMin = 60;
    static constexpr std::int64_t waitMax = 3600;
    static constexpr std::int64_t retryWait = 600;
    static constexpr std::int64_t maxShown = 86400;

    std::string day;
    std::int64_t tries = 0;
    bool sent = false;
    std::int64_t wait = waitMin;
    std::int64_t shown = 0;

    UsageDay() = default;
    UsageDay(std::string day, std::int64_t wait);

    // This day when the key is the same, else a fresh day whose wait `draw` gives (called only then).
    UsageDay rolled(std::string_view key, const std::function<std::int64_t()>& draw) const;
    bool due() const { return !sent && tries < triesPerDay && shown >= wait; }
    void onScreen(std::int64_t seconds);
    void tried(bool reached);

    friend bool operator==(const UsageDay&, const UsageDay&) = default;
};

struct UsageState {
    static constexpr std::size_t maxForgets = 16;

    UsageCounts counts;
    std::optional<UsageDay> day;
    std::optional<std::string> install;
    std::vector<std::string> forgets;

    // 16 bytes of the secure random source as 32 lower-case hexadecimal digits.
    static std::string newInstall();
    static bool isInstall(const std::optional<std::string>& text);

    // The number to send: absent when off (the state unchanged); when on, the kept number or a new one.
    std::optional<std::string> installFor(bool on);
    void installOff();
    void reportsOff();
    void addForget(const std::string& number);
    void forgotten(const std::string& number);

    friend bool operator==(const UsageState&, const UsageState&) = default;
};

namespace UsageFile {
inline constexpr std::string_view fileName = "usage.json";
inline constexpr std::size_t largest = 16384;

// The state of the file's bytes, key by key with defaults for damaged keys; a fresh state for
// bytes that are too many, not JSON or not an object.
UsageState decode(std::string_view bytes);
// The compact text with sorted keys; absent when it cannot be encoded.
std::optional<std::string> encode(const UsageState& state);

// Never fails: a missing, unreadable, oversized or malformed file gives a fresh state (the file is
// left where it is, to be replaced at the next write).
UsageState read(const std::filesystem::path& folder);
// Atomically; false when it could not be written (the old file then stays as it was).
bool write(const UsageState& state, const std::filesystem::path& folder);
// What survives Delete Everything: only the numbers still to forget, the install number in use
// among them; absent when there are none.
std::optional<UsageState> forgetOnly(const UsageState& state);
// The same for the delete of the data folder, from the file's bytes (absent: an empty record).
Result<std::optional<std::string>, StorageError> forgetOnlyText(std::optional<std::string_view> bytes);
} // namespace UsageFile

} // namespace pelorix
