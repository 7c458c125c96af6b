#include "storage/LaunchGuard.h"

#include "platform/JSONText.h"
#include "platform/AtomicFile.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace pelorix {

namespace {
// The file is tiny; anything much larger was not written by this guard.
constexpr std::size_t largestGuardFile = 65536;
} // namespace

std::optional<std::int64_t> LaunchGuard::decode(std::string_view bytes) {
    const auto parsed = JSONText::parseJson(bytes);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto count = JSONText::integerNumber(JSONText::member(*parsed, "unfinished"));
    if (!count || *count < 0) return std::nullopt;
    return count;
}

std::int64_t LaunchGuard::unfinished() const {
    return AtomicFile::readDecoded(file(), largestGuardFile, decode).value_or(0);
}

LaunchGuard::Begun LaunchGuard::begin(double now, OnDamage damage) const {
    const auto loaded = loadFile<std::int64_t>(file(), largestGuardFile, decode, now, damage);
    if (!loaded.writable()) return {false, loaded.found};
    const std::int64_t n = loaded.value.value_or(0);
    write(n >= largest ? largest : n + 1);
    return {n >= threshold, loaded.found};
}

void LaunchGuard::finish() const {
    write(0);
}

void LaunchGuard::write(std::int64_t count) const {
    count = std::clamp<std::int64_t>(count, 0, largest);
    const std::string text = "{\"unfinished\":" + NumberText::integerText(count) + "}";
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    // A guard that cannot write never pauses the scene; nothing to report. A file it cannot read
    // is never written over.
    if (replaceable(file(), largestGuardFile, decode)) (void)AtomicFile::write(file(), text);
}

bool LaunchSplash::shows(LaunchOptions::Mode mode) {
    return mode == LaunchOptions::Mode::show;
}

double LaunchSplash::progress(double elapsed) {
    if (!std::isfinite(elapsed)) return 0;
    return std::clamp(elapsed / seconds, 0.0, 1.0);
}

bool LaunchSplash::goes(double waited, bool petWaiting) {
    // A clock that cannot be read must not keep the splash up.
    return !petWaiting || !(waited < longestWait);
}

} // namespace pelorix
