/*
 * Keeps one parsed forecast in memory and hands it out as a shared pointer. A call to forecast may
 * lead to look, which picks the file through current, compares its identity with the one seen
 * before and reads it only on a change. The pointer is replaced only after a parse succeeded, so a
 * caller still holding the older forecast keeps it whole.
 */
#include "ForecastFile.h"

#include <fstream>
#include <iterator>

namespace pelorix::relay {

ForecastFile::ForecastFile(std::filesystem::path path, std::function<void(const std::string&)> log)
    : path_(std::move(path)), log_(std::move(log)) {}

std::filesystem::path ForecastFile::current() const {
    std::error_code error;
    if (!std::filesystem::is_directory(path_, error)) return path_;
    std::filesystem::path last;
    for (std::filesystem::directory_iterator it(path_, error), end; !error && it != end; it.increment(error)) {
        const auto& name = it->path().filename().string();
        if (it->path().extension() != ".json" || name.front() == '.' || !it->is_regular_file(error)) continue;
        // Names compare as text, not as numbers: "f-10.json" sorts before "f-9.json".
        if (last.empty() || it->path().filename() > last.filename()) last = it->path();
    }
    return last;
}

void ForecastFile::look() {
    const std::filesystem::path file = current();
    std::error_code error;
    const auto size = file.empty() ? std::uintmax_t{0} : std::filesystem::file_size(file, error);
    const auto time = error || file.empty() ? std::filesystem::file_time_type{}
                                            : std::filesystem::last_write_time(file, error);
    const std::string identity = file.string() + "|" + std::to_string(size) + "|" +
                                 std::to_string(time.time_since_epoch().count()) + "|" + (error ? "x" : "");
    if (identity == seen_) return;
    // Kept before the file is read, so a refused file is neither parsed nor logged again at the
    // next look.
    seen_ = identity;
    const auto say = [this](const std::string& line) {
        if (log_) log_(line);
    };
    if (file.empty() || error) {
        say("the forecast file cannot be read; the last good forecast stays");
        return;
    }
    if (size > ForecastText::maxBytes) {
        say("the forecast file is too long; the last good forecast stays");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        say("the forecast file cannot be read; the last good forecast stays");
        return;
    }
    std::string why;
    auto read = ForecastText::read(text, why);
    if (!read) {
        say("the forecast file is refused (" + why + "); the last good forecast stays");
        return;
    }
    forecast_ = std::make_shared<const Forecast>(std::move(*read));
    say("the forecast file was read: " + std::to_string(forecast_->hours.size()) + " hours");
}

std::shared_ptr<const Forecast> ForecastFile::forecast(std::int64_t now) {
    // The last test is for a clock that was set back: without it no look would come until the old
    // time plus ten seconds was reached again.
    if (!lookedAt_ || now >= *lookedAt_ + lookSeconds || now < *lookedAt_) {
        lookedAt_ = now;
        look();
    }
    return forecast_;
}

} // namespace pelorix::relay
