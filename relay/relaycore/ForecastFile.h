#pragma once
// The weather source an operator keeps up to date by hand or by a job of their own: a forecast
// file, or a folder of them of which the one whose name sorts last counts (so a new forecast can
// be written beside the old one and take over whole). The file is read again when its name, size
// or time changes, looked at no more than every few seconds; a file that does not read leaves the
// last good forecast in place and is logged once.
#include "WeatherSource.h"

#include <filesystem>
#include <functional>
#include <string>

namespace pelorix::relay {

class ForecastFile final : public WeatherSource {
  public:
    static constexpr std::int64_t lookSeconds = 10;

    explicit ForecastFile(std::filesystem::path path, std::function<void(const std::string&)> log = {});

    std::shared_ptr<const Forecast> forecast(std::int64_t now) override;

  private:
    // The file that counts now, or empty when there is none.
    std::filesystem::path current() const;
    void look();

    std::filesystem::path path_;
    std::function<void(const std::string&)> log_;
    std::shared_ptr<const Forecast> forecast_;
    std::optional<std::int64_t> lookedAt_;
    std::string seen_; // what identified the file last read, good or not
};

} // namespace pelorix::relay
