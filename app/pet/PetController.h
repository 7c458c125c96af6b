#pragma once
// The runtime of one pet on the desktop: its two panels, the cursor feed, the shell's side of the
// stage session and exactly one stage (the native stage with or without its in-process engine, or
// the web stage). Every stage message comes back to `received`; every text for the stage goes out
// through `send`. The controller decides the pet's state each second, runs its needs and its pet
// time, writes their files (only in the real run, mode show), and lets clicks through the pet panel
// except where the stage says the pet is.
//
// Main-thread only. Its callbacks (panels, feed, stages, timers) hold it weakly through `alive_`.
#include "pet/CursorFeed.h"
#include "pet/PetDesktop.h"
#include "pet/PetStage.h"
#include "pet/ReadyWait.h"
#include "pet/StageUpShow.h"
#include "petlife/Calendar.h"
#include "petlife/Diary.h"
#include "petlife/Needs.h"
#include "petlife/NeedsUpkeep.h"
#include "petlife/PetState.h"
#include "petlife/PetTime.h"
#include "protocol/CursorFeedPolicy.h"
#include "protocol/StageInbox.h"
#include "protocol/StageLink.h"
#include "shell/PetControl.h"
#include "storage/LaunchOptions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelorix {

class PetController final : public PetControl {
  public:
    struct Counts {
        std::int64_t keyBecame = 0, mainBecame = 0, appActive = 0, sounds = 0, soundsPlayed = 0, voices = 0,
                     lost = 0, terminated = 0, reloads = 0, hellos = 0, readies = 0, errors = 0, staleAnswers = 0,
                     cursorSent = 0, wants = 0, resizes = 0, pageMoves = 0, worlds = 0, stalls = 0,
                     pressesEnded = 0, timerFires = 0, keeps = 0, keepWrites = 0;
        friend bool operator==(const Counts&, const Counts&) = default;
    };
    struct Flip {
        enum class Cause { answer, expiry, left, other };
        bool on = false;
        double latency = 0;
        double at = 0;
        Cause cause = Cause::other;
        friend bool operator==(const Flip&, const Flip&) = default;
    };
    struct Event {
        std::string name;
        double at = 0;
        friend bool operator==(const Event&, const Event&) = default;
    };
    struct PendingAway {
        Absence absence;
        std::optional<std::string> story;
    };

    static constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

    PetController(const LaunchOptions& options, double alpha, bool takesClicks, PetDesktop& desktop,
                  StageMaker& maker);
    // The same, owning its desktop and stage maker.
    PetController(const LaunchOptions& options, double alpha, bool takesClicks, std::unique_ptr<PetDesktop> desktop,
                  std::unique_ptr<StageMaker> maker);
    ~PetController() override;
    PetController(const PetController&) = delete;
    PetController& operator=(const PetController&) = delete;

    static bool drawsNatively(const LaunchOptions& options);

    // ---- Start, stage and teardown ----
    void start(std::function<void(bool started)> done) override;
    void discard() override;
    void restart() override;
    void loadStage() override;
    void received(const StageMessage& message);

    // ---- The app model's steering ----
    std::string character() const override { return link_.character; }
    void setCharacter(const std::string& character) override { link_.character = character; }
    bool stagePaused() const override { return link_.recovery().paused; }
    void setPartnerShown(bool shown) override { link_.partnerShown = shown; }
    void send(const std::string& text) override;
    void resize(double petHeight) override;
    void show(bool shown) override;
    void overFullScreen(bool over) override;
    void setOutfit(const std::vector<std::string>& outfit) override;
    void setWanders(bool wanders) override;
    // Read by the engine on every frame.
    void setReduceMotion(bool on) override;
    bool reduceMotion() const { return reduceMotion_; }
    void setFastWalk(bool fast) override;
    void setSoundOn(bool on) override { soundOn_ = on; }
    void setVolume(double volume) override { volume_ = volume; }
    void setChirpVolumes() override;
    void setSleepsWhenIdle(bool sleeps) override { sleepsWhenIdle_ = sleeps; }
    std::optional<HourSet> bedtimeHours() const override { return bedtimeHours_; }
    void setBedtimeHours(std::optional<HourSet> hours) override { bedtimeHours_ = hours; }
    std::optional<HourSet> quietHours() const override { return quietHours_; }
    void setQuietHours(std::optional<HourSet> hours) override { quietHours_ = hours; }
    SeasonSetting seasons() const override { return seasons_; }
    void setSeasons(SeasonSetting seasons) override { seasons_ = seasons; }
    void setHeld(bool held) override { held_ = held; }
    void setPersonAway(bool away) override;
    void setUnseen(bool unseen) override { unseen_ = unseen; }
    void reconsiderState() override;
    void refreshDaytime(double now) override;
    void noteKindTouches(std::int64_t count) override;
    bool canShowStage(StageShow::Moment moment) override;
    void playStageShow(const std::string& character, bool reduced, std::function<void()> swap) override;
    void keepNeeds() override;
    void forgetMemory() override;
    int loadsHeld() const override { return loadsHeld_; }
    void setLoadsHeld(int held) override { loadsHeld_ = held; }
    bool loadOwed() const override { return loadOwed_; }
    void setLoadOwed(bool owed) override { loadOwed_ = owed; }
    std::weak_ptr<Lifecycle::Panel> panel() override { return watched_; }

    // ---- Sounds and voice ----
    // The voice clips' folder among the resources, and the extension their files carry.
    static constexpr const char* voiceFolder = "voices";
    static constexpr const char* voiceExtension = ".ogg";
    void play(const std::string& name);
    void speakAloud(const std::string& id, const std::string& sound);
    void playApplause();
    std::shared_ptr<PetSound> chirp(const std::string& name);
    std::shared_ptr<PetSound> voiceClip(const std::string& id);
    // The file of a clip id, when the id is one and its file lies inside the voices folder.
    std::optional<std::filesystem::path> voiceFile(const std::string& id) const;
    float chirpLevel() const;
    float voiceLevel() const;
    const std::map<std::string, std::shared_ptr<PetSound>>& chirps() const { return chirps_; }
    const std::map<std::string, std::shared_ptr<PetSound>>& voices() const { return voices_; }
    // The stage-up show while it runs.
    StageUpShow* stageShow() const { return stageShow_.get(); }

    // The Home window's cards: fill a need, play a game.
    void sendNeed(Need need) override;
    void playGame(SoloGame game) override;
    void playChirp(const std::string& name) override { play(name); }
    // The power or thermal state changed; the screens changed.
    void powerChanged() { sendState(); }
    void screensChanged();

    // ---- Clicks, the ball and placement ----
    void answer(bool on, std::uint64_t seq, double now);
    void button(bool down, double x, double y);
    void apply(double now, double from, Flip::Cause cause);
    void sample(WorldPoint p, double now);
    void showBall(const std::optional<StageBall>& ball);
    void ballButton(bool down, WorldPoint p);
    void sendPinned(const std::vector<std::string>& texts);
    void pin();
    void move(const WorldPlacement& placement);

    // ---- The activity tick ----
    void tick();
    void checkStage();
    void tickNeeds();
    void tickTime();
    void sendFun(bool again);
    std::optional<std::string> sendAway();
    void celebrateIfDue(double date);
    void writeTime();
    static std::string words(const AwayStory& story);
    static std::string words(const Occasion& occasion);

    // ---- What the owner, the measurements and the tests read ----
    const LaunchOptions& options() const { return options_; }
    PetPanel& petPanel() { return *panel_; }
    PetPanel& stagePanel() { return *stagePanel_; }
    CursorFeed& feed() { return *feed_; }
    const StageLink& link() const { return link_; }
    PetState state() const { return state_; }
    const Counts& counts() const { return counts_; }
    const std::string& lastError() const { return lastError_; }
    const Needs& needs() const { return needs_; }
    const PetTime& time() const { return time_; }
    const std::optional<DayTime>& daytime() const { return daytime_; }
    const std::optional<std::map<std::string, double>>& memory() const { return memory_; }
    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    bool decided() const { return decided_; }
    bool inside() const { return inside_; }
    const std::optional<WorldRect>& pinned() const { return pinned_; }
    const std::optional<StageBall>& ball() const { return ball_; }
    bool ballPressed() const { return ballPressed_; }
    bool ballTaking() const { return ballTaking_; }
    PetPanel* ballPanel() const { return ballPanel_.get(); }
    const BallLook& ballLook() const { return ballLook_; }
    const std::optional<PetController::PendingAway>& pendingAway() const { return pendingAway_; }
    const std::optional<double>& leftAt() const { return leftAt_; }
    const std::optional<double>& readyAt() const { return readyAt_; }
    const std::map<std::string, std::int64_t>& gameScores() const { return gameScores_; }
    double reactingUntil() const { return reactingUntil_; }
    bool motionPlaying() const { return motionPlaying_; }
    bool fellBack() const { return fellBack_; }
    // The stage could not start and nothing could take its place: the pet waits for a retry.
    bool stuck() const { return stuck_; }
    const ReadyWait& readyWait() const { return wait_; }
    bool wanders() const { return wanders_; }
    bool fastWalk() const { return fastWalk_; }
    const std::vector<std::string>& outfit() const { return outfit_; }
    const PetActivity& activity() const { return activity_; }
    DrawnStage* nativeStage() const { return native_.get(); }
    StageChannel* brainLink() const { return brain_.get(); }
    WebStage* webHost() const { return host_.get(); }
    const PetTimer* activityTimer() const { return activityTimer_.get(); }
    const PetTimer* expiryTimer() const { return expiry_.get(); }
    const std::optional<double>& sentFun() const { return sentFun_; }

    // Measurement switches, off in the system's own runs.
    bool recordFlips = false;
    std::vector<Flip> flips;
    std::function<void(bool on, double at)> afterWrite;
    bool recordEvents = false;
    std::vector<Event> events;
    bool recordWants = false;
    std::vector<double> wantArrivals;
    std::optional<PetState> forcedState;
    // Told of every stage message before it is handled.
    std::function<void(const StageMessage&)> heard;

  private:
    class Watched;

    std::weak_ptr<bool> weak() const { return alive_; }
    // The stage text rule: to the web host, then to the engine link, each when present.
    void relay(std::string_view text);
    void say(const std::optional<std::string>& text);
    void record(const std::string& name, double at);
    void touch(double now);
    void sessionReset(double now);
    bool visible() const;
    bool mayPlay() const;
    void prepareChirps();
    bool ready() const { return link_.ready().has_value(); }

    void chooseStage(std::function<void(bool)> done);
    void finishStart(std::function<void(bool)> done);
    void attach(std::unique_ptr<DrawnStage> native);
    void attach(std::unique_ptr<WebStage> host);
    void loadNative();
    void fallBackToWeb();
    void stageStuck();
    void recover();
    void scheduleActivity();
    void scheduleExpiry(double now);
    void ballLease(WorldPoint p);
    void sendCursor(WorldPoint p, const WorldRect& frame, double now);
    void sendState();
    void timeState(PetState from, PetState to);
    void startTime(const std::filesystem::path& folder);
    void loading(double now);
    void observe();
    std::optional<std::filesystem::path> stageRoot() const;

    // Declared first, so that they go last.
    std::unique_ptr<PetDesktop> ownedDesktop_;
    std::unique_ptr<StageMaker> ownedMaker_;
    LaunchOptions options_;
    PetDesktop& desktop_;
    StageMaker& maker_;
    std::unique_ptr<PetPanel> panel_;
    std::unique_ptr<PetPanel> stagePanel_;
    std::shared_ptr<Lifecycle::Panel> watched_;
    std::optional<WorldRect> pinned_;
    std::unique_ptr<CursorFeed> feed_;
    std::unique_ptr<WebStage> host_;
    std::unique_ptr<DrawnStage> native_;
    std::unique_ptr<StageChannel> brain_;
    bool takesClicks_;
    StageLink link_;
    StageInbox loads_;
    PetActivity activity_;
    CursorFeedPolicy policy_;
    bool decided_ = false;
    PetState state_ = PetState::hidden;
    double born_;
    bool inside_ = false;
    std::unique_ptr<PetPanel> ballPanel_;
    std::optional<StageBall> ball_;
    BallLook ballLook_;
    bool ballPressed_ = false;
    bool ballTaking_ = false;
    std::optional<WorldPoint> lastPoint_;
    double lastHitSample_ = minusInfinity;
    double lastHitAnswer_ = minusInfinity;
    std::optional<std::pair<std::int64_t, std::string>> stageVersion_;
    std::optional<double> readyAt_;
    Counts counts_;
    std::string lastError_;
    double reactingUntil_ = 0;
    bool motionPlaying_ = false;
    std::unique_ptr<PetTimer> expiry_;
    std::unique_ptr<PetTimer> activityTimer_;
    std::optional<std::filesystem::path> folder_;
    std::optional<std::map<std::string, double>> memory_;
    Needs needs_;
    NeedsTicker needsTicker_;
    NeedsAutonomy autonomy_;
    PetTime time_;
    std::optional<double> leftAt_;
    std::optional<Needs> driftedFrom_;
    std::optional<PendingAway> pendingAway_;
    double timeWrittenAt_ = minusInfinity;
    LookClock foxClock_;
    std::optional<DayTime> daytime_;
    int loadsHeld_ = 0;
    bool loadOwed_ = false;
    bool held_ = false;
    bool unseen_ = false;
    bool personAway_ = false;
    bool sleepsWhenIdle_ = true;
    std::optional<HourSet> bedtimeHours_ = HourSet::bedtime();
    std::optional<HourSet> quietHours_ = HourSet::quiet();
    SeasonSetting seasons_ = SeasonSetting::automatic;
    bool soundOn_ = true;
    double volume_ = 0.5;
    std::map<std::string, std::shared_ptr<PetSound>> chirps_;
    // The long noises, made ahead on a worker thread at start (see prepareChirps).
    std::map<std::string, std::future<std::optional<std::vector<std::uint8_t>>>, std::less<>> prepared_;
    std::map<std::string, std::shared_ptr<PetSound>> voices_;
    std::weak_ptr<PetSound> voicePlaying_;
    bool voicePlayingIsLine_ = false;
    std::shared_ptr<PetSound> applause_;
    std::unique_ptr<StageUpShow> stageShow_;
    bool wanders_ = true;
    bool reduceMotion_ = false;
    bool fastWalk_ = false;
    std::vector<std::string> outfit_;
    bool fellBack_ = false;
    bool stuck_ = false;
    ReadyWait wait_;
    std::map<std::string, std::int64_t> gameScores_;
    std::optional<double> sentFun_;
    int revealing_ = 0;
    bool discarded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};



} // namespace pelorix
PELORIX_RAW_NAMES(pelorix::PetController::Flip::Cause, "answer", "expiry", "left", "other");
