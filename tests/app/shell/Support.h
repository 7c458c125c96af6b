/*
 * Lets a test drive AppModel without a real pet, clock, weather service or notification service.
 * ModelRig fills the model's services with callbacks that read the rig's fields or store the
 * model's requests in them, so a test changes a field, calls the model and then reads what was
 * recorded. Each pet the model asks for is a ScriptedPet whose journal the rig also holds. Work
 * that would normally finish later, such as a pet's start, a delayed action or a weather answer,
 * waits until the test runs the stored callback. The pump helpers turn the Qt event loop for tests
 * that depend on it.
 */
#pragma once
// Test helpers for the shell: a scripted pet controller, a log recorder and a model factory over a
// temporary data folder.
#include "../../storage/TempFolder.h"
#include "shell/AppModel.h"
#include "storage/Log.h"
#include "storage/KeyStore.h"
#include "together/TogetherRuntime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pelorix::test {

using fixture::TempFolder;

// Runs the event loop for a while.
inline void pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    // The body comes before the time check, so even pump(0) handles pending events once. The 10
    // limits a single pass, not the whole wait, so a busy queue cannot hold the loop far beyond
    // the requested time.
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (timer.elapsed() < ms);
}

// Runs the event loop until the check holds (at most a few seconds); answers the check.
inline bool pumpUntil(const std::function<bool()>& check, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    // A check that already holds returns without processing any events. On a timeout the loop
    // stops and the result comes from the call below.
    while (!check() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked again because the last pass may have made it true just as the time ran out. The check
    // can therefore run twice in a row and should have no side effects.
    return check();
}

// Keeps each log line as "level|category|text", so a test can search for any of the three parts.
// The mutex guards the list against lines logged from another thread; a test that reads the list
// directly while others may still log must take it too.
class Recorder final : public Log::Sink {
  public:
    void write(const Log::Line& line) override {
        std::lock_guard lock(mutex);
        lines.push_back(std::string(rawValue(line.level)) + "|" + std::string(rawValue(line.category)) + "|" +
                        Log::text(line));
    }
    std::size_t count(const std::string& text) {
        std::lock_guard lock(mutex);
        std::size_t n = 0;
        // Counts matching lines, not matches: a line that contains the text twice adds one.
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

// Installs a recorder for the life of the value.
struct Recording {
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    Recording() { Log::setSink(recorder); }
    // Removes the sink instead of restoring an earlier one, so when one Recording ends inside
    // another, the outer one stops receiving lines as well.
    ~Recording() { Log::setSink(nullptr); }
};

class FakePanel final : public Lifecycle::Panel {
  public:
    bool visible() const override { return shownNow; }
    bool exposed() const override { return exposedNow; }
    // Both values are stored before the callback runs, so a listener that asks the panel back sees
    // the new pair. The callback runs even when nothing differs. Writing the two fields directly
    // changes the answers without telling anyone.
    void set(bool shown, bool exposed) {
        shownNow = shown;
        exposedNow = exposed;
        if (changed) changed();
    }
    bool shownNow = true;
    bool exposedNow = true;
};

// A pet controller that records what it is told and answers its start when the test says.
// It holds its own settings, so that a test reads what the model set on the pet.
class ScriptedPet final : public PetControl, public PetSettingsControl {
  public:
    // What the pet was told, kept beyond the pet's own life (the model may release it).
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    // A reference into the journal, so it must be declared after it: members are initialised in
    // declaration order. Pointing the journal at another vector later would leave this one writing
    // to the old.
    std::vector<std::string>& calls = *journal;
    std::function<void(bool)> pendingStart;
    std::string character_ = "fox";
    bool paused = false;
    bool personAway = false;
    bool unseen = false;
    bool held = false;
    std::optional<HourSet> bedtime;
    bool reduceMotion = false;
    std::optional<HourSet> quiet;
    SeasonSetting seasons_ = SeasonSetting::automatic;
    int loadsHeld_ = 0;
    bool canShow = true;
    std::shared_ptr<FakePanel> panel_ = std::make_shared<FakePanel>();

    void note(std::string call) { calls.push_back(std::move(call)); }
    std::size_t count(const std::string& call) const {
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
    // The callback is taken out before it is called, so it may start the pet again and the new
    // callback is not wiped afterwards. A second answer without a new start does nothing.
    void answerStart(bool started) {
        auto done = std::move(pendingStart);
        pendingStart = nullptr;
        if (done) done(started);
    }

    void start(std::function<void(bool)> done) override {
        note("start");
        // Only the latest callback is kept; a start that was not answered before the next one
        // never gets its answer.
        pendingStart = std::move(done);
    }
    void discard() override { note("discard"); }
    void restart() override { note("restart"); }
    void loadStage() override { note("loadStage"); }
    std::string character() const override { return character_; }
    void setCharacter(const std::string& c) override {
        note("character " + c);
        character_ = c;
    }
    bool stagePaused() const override { return paused; }
    void setPartnerShown(bool) override {}
    void send(const std::string& text) override { note("send " + text); }
    void sendNeed(Need need) override { note("need " + std::string(rawValue(need))); }
    void playGame(SoloGame game) override { note("game " + std::string(rawValue(game))); }
    void playChirp(const std::string& name) override { note("chirp " + name); }
    // The height is cut to a whole number, so 219.9 is recorded as "resize 219".
    void resize(double h) override { note("resize " + std::to_string(static_cast<int>(h))); }
    void show(bool s) override { note(s ? "show" : "hide"); }
    void overFullScreen(bool o) override { note(o ? "overFullScreen on" : "overFullScreen off"); }
    // The pet is its own settings object, so settings and commands land in one journal in the
    // order they were made.
    PetSettingsControl& settings() override { return *this; }
    void setOutfit(const std::vector<std::string>&) override { note("outfit"); }
    void setWanders(bool w) override { note(w ? "wanders on" : "wanders off"); }
    void setReduceMotion(bool on) override { reduceMotion = on; }
    void setFastWalk(bool) override { note("fastWalk"); }
    void setSoundOn(bool) override { note("sound"); }
    void setVolume(double) override { note("volume"); }
    void setChirpVolumes() override {}
    void setSleepsWhenIdle(bool) override { note("sleepsWhenIdle"); }
    std::optional<HourSet> bedtimeHours() const override { return bedtime; }
    void setBedtimeHours(std::optional<HourSet> h) override { bedtime = h; note("bedtime"); }
    std::optional<HourSet> quietHours() const override { return quiet; }
    void setQuietHours(std::optional<HourSet> h) override { quiet = h; note("quiet"); }
    SeasonSetting seasons() const override { return seasons_; }
    void setSeasons(SeasonSetting s) override { seasons_ = s; }
    // This setter and the next two change only their fields and leave no journal entry; tests read
    // the field.
    void setHeld(bool h) override { held = h; }
    void setPersonAway(bool a) override { personAway = a; }
    void setUnseen(bool u) override { unseen = u; }
    void reconsiderState() override { note("reconsider"); }
    void refreshDaytime(double) override { note("refreshDaytime"); }
    void noteKindTouches(std::int64_t n) override { note("kindTouches " + std::to_string(n)); }
    bool canShowStage(StageShow::Moment) override { return canShow; }
    // The swap runs at once, inside the call, so whatever it notes follows the "stageShow" entry
    // directly and no event loop is needed.
    void playStageShow(const std::string& c, bool, std::function<void()> swap) override {
        note("stageShow " + c);
        if (swap) swap();
    }
    void keepNeeds() override { note("keepNeeds"); }
    void forgetMemory() override { note("forgetMemory"); }
    void holdLoads() override {
        note("holdLoads");
        // Goes up with each hold and down with each release: zero means they balance, and a
        // negative value means more releases than holds.
        ++loadsHeld_;
    }
    void releaseLoads() override {
        note("releaseLoads");
        --loadsHeld_;
    }
    std::weak_ptr<Lifecycle::Panel> panel() override { return panel_; }
};

// A need teller that records what it is told and answers the permission question as set.
class ScriptedTeller final : public NeedTeller {
  public:
    std::vector<std::string> calls;
    bool grants = true;
    void askPermission(std::function<void(bool)> answer) override {
        calls.push_back("ask");
        // Answers before returning, so the caller's continuation has already run when
        // askPermission ends.
        answer(grants);
    }
    void tell(Need need, const std::string& petName, bool sound) override {
        std::string line = "tell ";
        line += NeedNotices::identifier(need);
        line += ' ';
        line += petName;
        line += sound ? " sound" : " silent";
        calls.push_back(line);
    }
    // The words follow the order of the given needs; an empty list is recorded as plain "clear".
    void clear(const std::vector<Need>& needs) override {
        std::string line = "clear";
        for (const Need need : needs) {
            line += ' ';
            line += NeedNotices::kindWord(need);
        }
        calls.push_back(line);
    }
};

// A model over a data folder of its own, whose pets are scripted.
struct ModelRig {
    // Declared first so that it is destroyed last: the folder is still there while the model is
    // taken down.
    TempFolder temp;
    std::filesystem::path data = temp.path() / "data";
    // Borrowed pointers; the model owns the pets and may release them. After that only the
    // matching entry in the journals may be read.
    std::vector<ScriptedPet*> pets;
    std::vector<std::shared_ptr<std::vector<std::string>>> journals;
    // Actions the model asked to run later. None runs by itself; the delay at the same index holds
    // the seconds asked for.
    std::vector<std::function<void()>> delayed;
    std::vector<double> delays;
    // 15:06:40 UTC on the 15th, well outside the default bedtime of 23:00 to 07:00.
    double now = 1'750'000'000; // a June day of 2025
    std::shared_ptr<OffsetCalendar> calendar = std::make_shared<OffsetCalendar>(0);
    bool folderAvailable = true;
    std::shared_ptr<ScriptedTeller> teller = std::make_shared<ScriptedTeller>();
    std::unique_ptr<AppModel> model;
    // The stage folder the model reads its packs and outfits from; none by default.
    std::optional<std::filesystem::path> stage;
    // The weather feed's asks, each answered when the test calls it.
    std::vector<std::function<void(WeatherFeed::Answer)>> weatherAsks;
    // Makes the Together controller when set; none: the model runs without one.
    std::function<std::unique_ptr<TogetherRuntime>()> together;

    // The callbacks hold the rig's address, so it must not move while the model lives. They read
    // fields such as the folder flag, the stage and the clock when called, so a test can change
    // these after construction. The calendar and the teller are handed over here, and replacing
    // the rig's pointers later does not reach the model.
    explicit ModelRig(std::function<bool()> reduceMotion = [] { return false; }) {
        std::filesystem::create_directories(data);
        AppModel::Services services;
        services.folder = [this](const LaunchOptions&) -> std::optional<std::filesystem::path> {
            if (!folderAvailable) return std::nullopt;
            return data;
        };
        services.keys = [](const std::filesystem::path& folder) { return std::make_unique<FileKeyStore>(folder); };
        services.makePet = [this](const LaunchOptions&, double, bool) {
            auto pet = std::make_unique<ScriptedPet>();
            // Pointer and journal are noted before ownership passes on, and both lists grow
            // together, so one index names the same pet in each.
            pets.push_back(pet.get());
            journals.push_back(pet->journal);
            return std::unique_ptr<PetControl>(std::move(pet));
        };
        services.now = [this] { return now; };
        services.calendar = calendar;
        services.reduceMotion = std::move(reduceMotion);
        services.later = [this](double seconds, std::function<void()> action) {
            delays.push_back(seconds);
            delayed.push_back(std::move(action));
        };
        services.notifier = teller;
        services.stage = [this] { return stage; };
        services.weather = [this](std::function<double()> clock) {
            Weather::Services weather;
            weather.now = std::move(clock);
            // Nothing is sent; the request's completion waits in the list until the test calls it
            // with an answer.
            weather.post = [this](const std::string&, std::function<void(WeatherFeed::Answer)> done) {
                weatherAsks.push_back(std::move(done));
            };
            weather.timeOfDay = [](double) { return std::string("noon"); };
            weather.relay = true;
            return weather;
        };
        services.together = [this]() -> std::unique_ptr<TogetherRuntime> { return together ? together() : nullptr; };
        model = std::make_unique<AppModel>(std::move(services), nullptr);
    }

    // The newest pet. At least one must have been made and the model must still own it.
    ScriptedPet& pet() { return *pets.back(); }
    // The model started and entered, its pet's start answered and the pet ready: where most window
    // tests begin. False when no pet was made.
    bool startReady() {
        model->start(LaunchOptions());
        model->enter();
        // Entering need not make a pet: a launch paused after unfinished ones waits for the user
        // to resume.
        if (pets.empty()) return false;
        pet().answerStart(true);
        pet().onReady();
        return true;
    }
    // Takes the pet's index, not a pointer, so it also works for released pets; an index without a
    // pet throws. Only whole entries match: "character fox" is found, "character" is not.
    std::size_t told(std::size_t pet, const std::string& call) const {
        const auto& calls = *journals.at(pet);
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }
    std::filesystem::path file(const std::string& name) const { return data / name; }
    static LaunchOptions mode(const char* m) { return LaunchOptions({"-pelorixMode", m}); }
};

} // namespace pelorix::test
