#pragma once
// The runtime of one pet on the desktop: its two panels, the cursor feed, the shell's side of the
// stage session and exactly one stage (the native stage with or without its in-process brain, or
// the web stage). Every stage message comes back to `received`; every text for the stage goes out
// through `send`. The controller decides the pet's state each second, runs its needs and its pet
// time, writes their files (only in the real run, mode show), and lets clicks through the pet panel
// except where the stage says the pet is.
//
// It owns one piece per job: the one stage and its start, the two panels and their placement, the
// stage session, the pointer and the ball with the click-through decision, the pet's upkeep (needs,
// time and their files), the sounds and the settings the pet holds; it wires them to the desktop and
// the stage, and hands each stage message to the pieces it concerns.
//
// Main-thread only. Its callbacks (panels, feed, stages, timers) hold it weakly through `alive_`.
#include "pet/PetCounts.h"
#include "petlife/PetState.h"
#include "protocol/StageMessage.h"
#include "shell/PetControl.h"
#include "storage/LaunchOptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pelorix {

class CursorFeed;
class PetDesktop;
class PetPanels;
class PetPointer;
class PetProbe;
class PetSettings;
class PetSounds;
class PetTimer;
class PetUpkeep;
class StageHolder;
class StageMaker;
struct StageSession;
class StageUpShow;

class PetController final : public PetControl {
  public:
    // Owning its desktop and its stage maker.
    PetController(const LaunchOptions& options, double alpha, bool takesClicks, std::unique_ptr<PetDesktop> desktop,
                  std::unique_ptr<StageMaker> maker);
    ~PetController() override;
    PetController(const PetController&) = delete;
    PetController& operator=(const PetController&) = delete;

    // ---- Start, stage and teardown ----
    void start(std::function<void(bool started)> done) override;
    void discard() override;
    void restart() override;
    void loadStage() override;

    // ---- The app model's steering ----
    std::string character() const override;
    void setCharacter(const std::string& character) override;
    bool stagePaused() const override;
    void setPartnerShown(bool shown) override;
    void markTogether(std::optional<PartnerPresence::Shown> shown, bool waiting, bool askedNow) override;
    void feltBy(const std::string& name, const std::string& gesture, Accent accent) override;
    void send(const std::string& text) override;
    void resize(double petHeight) override;
    void show(bool shown) override;
    void overFullScreen(bool over) override;
    PetSettingsControl& settings() override;
    void reconsiderState() override;
    void refreshDaytime(double now) override;
    void noteKindTouches(std::int64_t count) override;
    bool canShowStage(StageShow::Moment moment) override;
    void playStageShow(const std::string& character, bool reduced, std::function<void()> swap) override;
    void keepNeeds() override;
    void forgetMemory() override;
    void holdLoads() override;
    void releaseLoads() override;
    std::weak_ptr<Lifecycle::Panel> panel() override;

    // The Home window's cards: fill a need, play a game.
    void sendNeed(Need need) override;
    void playGame(SoloGame game) override;
    void playChirp(const std::string& name) override;

  private:
    // Measurements and tests make a controller over a desktop and a stage maker they keep, and read
    // and steer its pieces, through PetProbe.
    friend class PetProbe;
    struct Inside;

    // Over a desktop and a stage maker that outlive the controller.
    PetController(const LaunchOptions& options, double alpha, bool takesClicks, PetDesktop& desktop,
                  StageMaker& maker);

    // Every stage message comes back here.
    void received(const StageMessage& message);
    // The activity tick's look at the stage.
    void checkStage();
    // The fun level to the ready stage, when it changed or `again`.
    void sendFun(bool again);

    std::weak_ptr<bool> weak() const { return alive_; }
    // The stage text rule: to the web host, then to the brain link, each when present.
    void relay(std::string_view text);
    void tick();
    void say(const std::optional<std::string>& text);
    void record(const std::string& name, double at);
    void touch(double now);
    void sessionReset(double now);
    bool visible() const;
    bool ready() const;
    bool realRun() const { return options_.mode == LaunchOptions::Mode::show; }

    void finishStart(std::function<void(bool)> done);
    void recover();
    void scheduleActivity();
    void screensChanged();
    void tickNeeds();
    void tickTime();
    std::optional<std::string> sendAway();
    void celebrateIfDue(double date);
    void sendState();
    void timeState(PetState from, PetState to);
    void observe();

    // Each stage message, handed to the pieces it concerns.
    void handle(const StageMessage::Hello& hello, double now);
    void handle(const StageReady& ready, double now);
    void handle(const StageMessage::Hit& hit, double now);
    void handle(const StageWant& want, double now);
    void handle(const StageBall& ball, double now);
    void handle(const StageMessage::Gesture& gesture, double now);
    void handle(const StageMessage::Touch& touched, double now);
    void handle(const StageMessage::Motion& motion, double now);
    void handle(const StageMessage::Sound& sound, double now);
    void handle(const StageMessage::Voice& voice, double now);
    void handle(const StageMessage::Keep& keep, double now);
    void handle(const StageMessage::Lost& lost, double now);
    void handle(const StageMessage::Report&, double) {}
    void handle(const StageMessage::Stats&, double) {}
    void handle(const StageMessage::Activity& activity, double now);
    void handle(const StageMessage::Game& game, double now);
    void handle(const StageMessage::Error& error, double now);
    void handle(const StageMessage::Speak& speak, double now);

    // Declared first, so that they go last.
    std::unique_ptr<PetDesktop> ownedDesktop_;
    std::unique_ptr<StageMaker> ownedMaker_;
    LaunchOptions options_;
    PetDesktop& desktop_;
    StageMaker& maker_;
    std::unique_ptr<PetPanels> panels_;
    std::unique_ptr<CursorFeed> feed_;
    PetActivity activity_;
    PetState state_ = PetState::hidden;
    // The stage session and the one stage, the pet's upkeep, its sounds and its settings, with the
    // hooks; declared before the pieces that hold them, so that it goes after them.
    std::unique_ptr<Inside> in_;
    double born_;
    std::unique_ptr<PetPointer> pointer_;
    PetCounts counts_;
    std::string lastError_;
    std::unique_ptr<PetTimer> activityTimer_;
    std::unique_ptr<StageUpShow> stageShow_;
    bool discarded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};



} // namespace pelorix
