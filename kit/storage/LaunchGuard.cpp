#include "storage/LaunchGuard.h"

#include "platform/JsonText.h"
#include "platform/AtomicFile.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace pelorix {

std::int64_t LaunchGuard::unfinished() const {
    // The file is tiny; anything much larger was not written by this guard.
    auto bytes = AtomicFile::read(file(), 65536);
    if (!bytes) return 0;
    const auto parsed = jsonText::parseJson(*bytes);
    if (!parsed || !parsed->is_object()) return 0;
    const auto count = jsonText::integerNumber(jsonText::member(*parsed, "unfinished"));
    return count ? std::max<std::int64_t>(0, *count) : 0;
}

bool LaunchGuard::begin() const {
    const std::int64_t n = unfinished();
    write(n >= largest ? largest : n + 1);
    return n >= threshold;
}

void LaunchGuard::finish() const {
    write(0);
}

void LaunchGuard::write(std::int64_t count) const {
    count = std::clamp<std::int64_t>(count, 0, largest);
    const std::string text = "{\"unfinished\":" + platform::integerText(count) + "}";
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    // A guard that cannot write never pauses the scene; nothing to report.
    (void)AtomicFile::write(file(), text);
}

bool LaunchSplash::shows(LaunchOptions::Mode mode) {
    return mode == LaunchOptions::Mode::show;
}

double LaunchSplash::progress(double elapsed) {
    if (!std::isfinite(elapsed)) return 0;
    return std::clamp(elapsed / seconds, 0.0, 1.0);
}

} // namespace pelorix
