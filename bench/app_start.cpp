// From the app model's start to its first pet start request, with a typical data folder (a profile,
// growth, pet memory and a year of pet time): the loading that runs before the splash ends.
#include "petlife/GrowthFile.h"
#include "petlife/PetMemory.h"
#include "petlife/TimeFile.h"
#include "shell/AppModel.h"
#include "storage/ProfileStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace pelorix;
namespace fs = std::filesystem;

// The benchmark fills a temporary data folder once, then on each pass builds a fresh AppModel over
// it and calls start followed by enter. The model gets its folder, keys, pet, clock, calendar and
// delayed calls through Services, so the benchmark decides all six. NoPet serves as both the pet
// and its settings, and answers with constants or does nothing, so the pet itself adds next to no
// work to the time. The petStartRequested signal only sets a flag.
class NoPet final : public PetControl, public PetSettingsControl {
  public:
    std::shared_ptr<Lifecycle::Panel> panel_;
    // The callback is dropped, so the model never hears that a pet has started and nothing that
    // waits for that answer runs.
    void start(std::function<void(bool)>) override {}
    void discard() override {}
    void restart() override {}
    void loadStage() override {}
    // The same pet that the data folder's affection and pet time are booked under.
    std::string character() const override { return "fox"; }
    void setCharacter(const std::string&) override {}
    bool stagePaused() const override { return false; }
    void setPartnerShown(bool) override {}
    void send(const std::string&) override {}
    void resize(double) override {}
    void show(bool) override {}
    void overFullScreen(bool) override {}
    PetSettingsControl& settings() override { return *this; }
    void setOutfit(const std::vector<std::string>&) override {}
    void setWanders(bool) override {}
    void setReduceMotion(bool) override {}
    void setFastWalk(bool) override {}
    void setSoundOn(bool) override {}
    void setVolume(double) override {}
    void setChirpVolumes() override {}
    void setSleepsWhenIdle(bool) override {}
    std::optional<HourSet> bedtimeHours() const override { return std::nullopt; }
    void setBedtimeHours(std::optional<HourSet>) override {}
    std::optional<HourSet> quietHours() const override { return std::nullopt; }
    void setQuietHours(std::optional<HourSet>) override {}
    SeasonSetting seasons() const override { return SeasonSetting::automatic; }
    void setSeasons(SeasonSetting) override {}
    void setHeld(bool) override {}
    void setPersonAway(bool) override {}
    void setUnseen(bool) override {}
    void sendNeed(Need) override {}
    void playGame(SoloGame) override {}
    void playChirp(const std::string&) override {}
    void reconsiderState() override {}
    void refreshDaytime(double) override {}
    void noteKindTouches(std::int64_t) override {}
    bool canShowStage(StageShow::Moment) override { return false; }
    void playStageShow(const std::string&, bool, std::function<void()>) override {}
    void keepNeeds() override {}
    void forgetMemory() override {}
    void holdLoads() override {}
    void releaseLoads() override {}
    // Nothing here assigns panel_, so lock() on the result gives null.
    std::weak_ptr<Lifecycle::Panel> panel() override { return panel_; }
};

// Makes a new, uniquely named folder and fills it through the stores' own writers. The caller has
// to delete it; the path is empty if the folder could not be made.
fs::path typicalFolder() {
    std::string pattern = (fs::temp_directory_path() / "pelorix-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    const fs::path folder = pattern;
    // This is 15:06:40 UTC on 2025-06-15, the day the affection below is dated. The benchmark's
    // clock returns the same number, so change them together or the history no longer ends today.
    const double now = 1'750'000'000;
    Profile profile;
    profile.nickname = "sam";
    profile.petName = "Ember";
    (void)ProfileStore(folder).save(profile);
    Growth growth;
    growth.seen = 40;
    (void)growth.add(CareSource::affection, 30, "fox", "2025-06-15");
    GrowthFile::write(growth, folder);
    PetMemory::write({{"count.pets", 40}, {"count.treats", 12}}, folder);
    OffsetCalendar calendar(0);
    PetTime time;
    // Counts back from today: day 0 is now itself, and day 364 is 31,449,600 seconds earlier.
    for (int day = 0; day < 365; ++day)
        time.count(DayCount::withFox, 600, now - day * 86400.0, calendar);
    TimeFile::write(time, folder);
    return folder;
}

void BM_ModelStartToPetStart(benchmark::State& state) {
    const fs::path folder = typicalFolder();
    auto calendar = std::make_shared<OffsetCalendar>(0);
    for (auto _ : state) {
        // No pass may find a launches.json left by the one before, or the passes would not start
        // alike. Removing a file that is not there is no error.
        fs::remove(folder / "launches.json");
        AppModel::Services services;
        services.folder = [&](const LaunchOptions&) { return std::optional<fs::path>(folder); };
        services.keys = [](const fs::path& f) { return std::make_unique<FileKeyStore>(f); };
        services.makePet = [](const LaunchOptions&, double, bool) { return std::make_unique<NoPet>(); };
        services.now = [] { return 1'750'000'000.0; };
        services.calendar = calendar;
        // Delayed work is thrown away, so none of it runs during a pass or after its model is
        // gone.
        services.later = [](double, std::function<void()>) {};
        AppModel model(std::move(services), nullptr);
        bool requested = false;
        // Connected before start, so that a request sent from within start or enter is seen.
        QObject::connect(&model, &AppModel::petStartRequested, [&requested] { requested = true; });
        model.start(LaunchOptions());
        model.enter();
        benchmark::DoNotOptimize(requested);
    }
    // With an error code, a failed clean-up does not throw and end the whole benchmark run.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_ModelStartToPetStart)->Unit(benchmark::kMillisecond);

} // namespace
