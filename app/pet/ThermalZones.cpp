#include "pet/ThermalZones.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace pelorix::ThermalZones {

namespace {

namespace fs = std::filesystem;

// The first line of a small kernel file, without its line end; none when it cannot be read.
std::optional<std::string> firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    return line;
}

// Millidegrees as the kernel writes them (a whole number), read without the locale.
std::optional<long long> milli(const fs::path& file) {
    const auto line = firstLine(file);
    if (!line || line->empty()) return std::nullopt;
    long long value = 0;
    const char* end = line->data() + line->size();
    const auto [at, error] = std::from_chars(line->data(), end, value);
    if (error != std::errc{} || at != end) return std::nullopt;
    return value;
}

// The lowest temperature at which the kernel starts throttling or protecting this zone.
std::optional<long long> throttlesAt(const fs::path& zone) {
    std::optional<long long> lowest;
    std::error_code error;
    for (fs::directory_iterator it(zone, error), end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        constexpr std::string_view prefix = "trip_point_", suffix = "_type";
        if (!name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        const auto type = firstLine(entry.path());
        if (!type || (*type != "passive" && *type != "hot" && *type != "critical")) continue;
        const std::string stem = name.substr(0, name.size() - suffix.size());
        const auto temp = milli(zone / (stem + "_temp"));
        // Drivers write 0 or less (down to absolute zero) for a trip point they do not use.
        if (!temp || *temp <= 0) continue;
        if (!lowest || *temp < *lowest) lowest = *temp;
    }
    return lowest;
}

} // namespace

bool hot(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path zone = it->path();
        if (!zone.filename().string().starts_with("thermal_zone")) continue;
        if (const auto mode = firstLine(zone / "mode"); mode && *mode == "disabled") continue;
        const auto temp = milli(zone / "temp");
        if (!temp) continue;
        const auto limit = throttlesAt(zone);
        if (limit && *temp >= *limit) return true;
    }
    return false;
}

} // namespace pelorix::ThermalZones
