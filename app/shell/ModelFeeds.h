#pragma once
// The app model's two feeds: the weather (its readout and the day's story, told to the pet and the
// windows) and the daily usage report (what is counted, and the state of the model it reads).
// Both keep their files in the data folder; only the real run counts, writes or shows the weather.
#include "petlife/Calendar.h"
#include "petlife/Vitals.h"
#include "weather/Usage.h"
#include "weather/Weather.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

class AppModel;

class ModelFeeds : public QObject {
    Q_OBJECT

  public:
    using WeatherMaker = std::function<Weather::Services(std::function<double()> now)>;

    // With no weather maker the weather feed has the application's own services.
    ModelFeeds(AppModel& model, std::shared_ptr<const UserCalendar> calendar, std::function<double()> now,
               const WeatherMaker& weather);
    ~ModelFeeds() override;

    UsageFeed& usage() { return *usage_; }
    Weather& weather() { return *weather_; }
    // The weather of this moment and the day's story as the weather feed last told them.
    const std::optional<WeatherNow>& weatherNow() const { return weatherNow_; }
    const std::optional<std::string>& weatherStory() const { return weatherStory_; }

    // One use for the daily usage report (counted only while the feed is on and the user allows it).
    void count(std::string_view name);
    // A care event counts as its game, its need's activity, or a two-pet scene; others not at all.
    void countCare(CareSource source, const std::optional<std::string>& detail);
    void countGesture(const std::string& gesture);

    // Start-up: both feeds keep their files in the folder; the usage report reads the model.
    void attach(const std::filesystem::path& folder);
    // A pet started: the weather goes to it and both feeds are switched on or off for the run.
    void petStarted();

  Q_SIGNALS:
    void weatherChanged();

  private:
    AppModel& model_;
    std::unique_ptr<UsageFeed> usage_;
    std::unique_ptr<Weather> weather_;
    std::optional<WeatherNow> weatherNow_;
    std::optional<std::string> weatherStory_;
};

} // namespace pelorix
