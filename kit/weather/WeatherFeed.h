#pragma once
// The weather feed's decisions: which weather the stage shows, which readout the windows show, when
// the day's story is told, when the relay is asked and when to look again. The shell gives it the
// clock, the one-shot timer, the poster of the relay request and the stage's sender as callbacks and
// hands it back the relay's answers; everything runs on the shell's main thread.
#include "weather/WeatherDay.h"
#include "weather/WeatherSchedule.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace pelorix {

// The weather of this moment as the windows show it.
struct WeatherNow {
    WeatherKind kind = WeatherKind::none;
    std::int64_t level = 0;
    std::optional<Temperatures::Reading> reading;
    std::optional<std::string> place;
    friend bool operator==(const WeatherNow&, const WeatherNow&) = default;
};

class WeatherFeed {
  public:
    // The relay's answer to one ask: the HTTP status (absent when none came), the body and the
    // retry-after in seconds when the relay gave one.
    struct Answer {
        std::optional<int> status;
        std::string body;
        std::optional<std::int64_t> retrySeconds;
    };

    // What the feed needs of the shell. The timer callbacks replace and cancel the one armed wake-up;
    // `post` starts one request whose answer the shell passes to answered() with the same round.
    struct Shell {
        std::function<double()> now;
        std::function<void(double interval, double tolerance)> arm;
        std::function<void()> disarm;
        std::function<void(std::int64_t round, std::string body)> post;
        // Writes a time of day in the user's short form, for the story.
        std::function<std::string(double at)> timeOfDay;
    };

    WeatherFeed(Shell shell, bool relay, bool lowPower);

    // Where stage messages go; the story as told (absent when withdrawn); every change of the readout.
    std::function<void(const std::string&)> send;
    std::function<void(const std::optional<std::string>&)> onStory;
    std::function<void(const std::optional<WeatherNow>&)> onNow;

    // Remembers the data folder and reads the saved day; does not refresh.
    void attach(const std::filesystem::path& folder);
    void switched(bool on);
    // Forgets the day, the schedule, the story and any ask in flight, and switches off.
    void deleted();
    void setEffects(bool effects);
    void stageReady();
    void setLowPower(bool lowPower);
    // The armed wake-up fired.
    void woke();
    // The answer to the ask of `round`; one of an older round is dropped.
    void answered(std::int64_t round, const Answer& answer);

    // The story of a day at a moment in English sentences, or absent when there is nothing to tell.
    static std::optional<std::string> story(const WeatherDay& day, double at,
                                            const std::function<std::string(double)>& timeOfDay);
    // The words for a kind at a level; empty for none.
    static std::string phrase(WeatherKind kind, std::int64_t level);

    bool effects() const { return effects_; }
    const std::optional<WeatherDay>& day() const { return day_; }
    const WeatherSchedule& schedule() const { return schedule_; }
    std::optional<std::int64_t> asking() const { return asking_; }
    std::int64_t round() const { return round_; }

  private:
    void refresh();
    void ask();
    void show(const std::optional<WeatherNow>& now);
    void tell(const std::optional<std::string>& story);

    Shell shell_;
    bool relay_ = false;
    bool effects_ = true;
    std::optional<std::filesystem::path> folder_;
    bool on_ = false;
    bool ready_ = false;
    bool lowPower_ = false;
    std::optional<WeatherDay> day_;
    WeatherSchedule schedule_;
    std::optional<std::int64_t> asking_;
    std::int64_t round_ = 0;
    std::optional<std::pair<WeatherKind, std::int64_t>> sent_;
    std::optional<double> told_;
    std::optional<std::string> said_;
    std::optional<WeatherNow> shownNow_;
};

} // namespace pelorix
