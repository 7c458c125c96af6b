/*
 * Connects the usage counts and the weather to the model. The constructor makes both feeds from
 * one clock, attach gives their cores the data folder and the callbacks, and petStarted switches
 * them on or off for this run. Counts of care and gestures are first turned into short names and
 * then pass through count, which drops them in a run that does not write. Weather news comes back
 * through callbacks that store it and signal a change.
 */
#include "shell/ModelFeeds.h"

#include "shell/AppModel.h"
#include "together/RelayOrigin.h"
#include "together/TogetherRuntime.h"

#include <QPointer>

namespace pelorix {

namespace {

// Turns care into a usage name by replacing the detail's prefix: play with "game.ball" gives
// "p_ball", and needs with "activity.nap" gives "n_nap". Together care gives "scenes" whatever its
// detail says, but without a detail nothing is counted for it either.
std::optional<std::string> usageOfCare(CareSource source, const std::optional<std::string>& detail) {
    if (!detail) return std::nullopt;
    if (source == CareSource::play && detail->rfind("game.", 0) == 0) return "p_" + detail->substr(5);
    if (source == CareSource::needs && detail->rfind("activity.", 0) == 0) return "n_" + detail->substr(9);
    if (source == CareSource::together) return std::string("scenes");
    return std::nullopt;
}

std::string usageGesture(const std::string& gesture) {
    std::string out = "g_";
    // Folds only the letters A to Z, independent of the locale: "DoubleTap" becomes "g_doubletap".
    for (const char c : gesture) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

} // namespace

ModelFeeds::ModelFeeds(AppModel& model, std::shared_ptr<const UserCalendar> calendar, std::function<double()> now,
                       const WeatherMaker& weather)
    : model_(model), usage_(std::make_unique<UsageFeed>(UsageFeed::standard(std::move(calendar), now))),
      weather_(std::make_unique<Weather>(weather ? weather(now) : Weather::standard(now))) {}

ModelFeeds::~ModelFeeds() = default;

void ModelFeeds::count(std::string_view name) {
    // Only the real run counts: the hidden and measuring runs keep the pet but change nothing.
    if (model_.files().writes()) usage_->count(name);
}

void ModelFeeds::countCare(CareSource source, const std::optional<std::string>& detail) {
    if (const auto use = usageOfCare(source, detail)) count(*use);
}

void ModelFeeds::countGesture(const std::string& gesture) {
    count(usageGesture(gesture));
}

void ModelFeeds::attach(const std::filesystem::path& folder) {
    UsageFeedCore& usage = usage_->core();
    usage.folder = folder;
    usage.state = UsageFile::read(folder);
    // The callbacks are kept by the feed cores, so they hold a guarded pointer, which turns null
    // once this object is destroyed, and check it before use.
    QPointer<ModelFeeds> self(this);
    usage.profile = [self] { return self ? self->model_.profile() : Profile{}; };
    usage.onScreen = [self] { return self && self->model_.shown() && self->model_.scene() == SceneState::running; };
    usage.context = [self]() -> std::optional<UsageContext> {
        if (!self) return std::nullopt;
        std::optional<std::int64_t> age;
        // The day count starts at one and the age at zero: day 1 gives age 0, day 8 gives 7.
        // Without a day the age stays absent.
        if (const auto day = self->model_.record().dayWithPet()) age = *day - 1;
        const TogetherRuntime* together = self->model_.together();
        // The model may have no Together controller; that counts as not paired.
        const bool paired = together && together->controller().published().paired;
        return UsageContext{UsageFeed::appVersion(), UsagePolicy::current.channel, UsageFeed::osMajor(),
                            UsageFeed::language(), paired, age};
    };

    WeatherFeed& weather = weather_->core();
    weather.attach(folder);
    weather.onStory = [self](const std::optional<std::string>& story) {
        // A repeated story is dropped here, so weatherChanged is sent only for a different one.
        if (!self || story == self->weatherStory_) return;
        self->weatherStory_ = story;
        emit self->weatherChanged();
    };
    weather.onNow = [self](const std::optional<WeatherNow>& readout) {
        if (!self || readout == self->weatherNow_) return;
        self->weatherNow_ = readout;
        emit self->weatherChanged();
    };
}

void ModelFeeds::petStarted() {
    const bool writes = model_.files().writes();
    // Usage needs both a run that writes and a relay with a base address; the weather below needs
    // only the first.
    usage_->switched(writes && RelayOrigin::deployed().base.has_value());
    WeatherFeed& weather = weather_->core();
    QPointer<ModelFeeds> self(this);
    // Only the real run's pet shows the weather and tells the story.
    if (writes)
        weather.send = [self](const std::string& text) {
            if (!self) return;
            // The pet is looked up at each message, because there may be none at that moment; the
            // text is then dropped.
            if (PetStageControl* pet = self->model_.pet()) pet->send(text);
        };
    // Handed over before the switch, so the feed has the user's choice when it is turned on.
    weather.setEffects(model_.profile().weatherEffects);
    weather.switched(writes);
}

} // namespace pelorix
