#pragma once
// What the app model asks of the pet controller: the one pet on the desktop with its panels and
// its stage. The model makes one through a PetFactory each time it starts the pet, installs its
// callbacks, applies the profile and awaits `start`. Plain C++, so that the model's logic can be
// tested with a scripted pet.
//
// The pet is asked in roles, each small: its run (start and teardown), its stage, the friend's pet
// beside it, the Home window's cards, its place on the screens, its life (state, daytime, needs and
// memory), the stage loads held while the data are deleted, and the settings it holds. A window
// that needs one role is handed that role alone.
#include "petlife/Calendar.h"
#include "petlife/Growth.h"
#include "petlife/Needs.h"
#include "petlife/PetState.h"
#include "petlife/PetTime.h"
#include "petlife/Vitals.h"
#include "shell/Lifecycle.h"
#include "shell/PetSettingsControl.h"
#include "storage/LaunchOptions.h"
#include "storage/Profile.h"
#include "together/Presence.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelorix {

// Starting the pet and its stage, and tearing them down.
class PetRun {
  public:
    virtual ~PetRun() = default;
    // Builds the panels and loads the stage; `done` is called once, later, with whether it started.
    virtual void start(std::function<void(bool started)> done) = 0;
    // Tears down the stage and the panels for good.
    virtual void discard() = 0;
    // Forgets the stage session and its losses, and loads the stage again.
    virtual void restart() = 0;
    virtual void loadStage() = 0;
};

// The stage the pet is drawn on.
class PetStageControl {
  public:
    virtual ~PetStageControl() = default;
    // The stage link's character, and whether its recovery paused the stage after losses.
    virtual std::string character() const = 0;
    virtual void setCharacter(const std::string& character) = 0;
    virtual bool stagePaused() const = 0;
    // The stage text rule: to the web stage host, then to the native link, whichever exist.
    virtual void send(const std::string& text) = 0;
    virtual bool canShowStage(StageShow::Moment moment) = 0;
    virtual void playStageShow(const std::string& character, bool reduced, std::function<void()> swap) = 0;
};

// Stage loads held while files are deleted: a load asked meanwhile is owed, and made when the last
// hold is released.
class StageLoadHold {
  public:
    virtual ~StageLoadHold() = default;
    virtual void holdLoads() = 0;
    virtual void releaseLoads() = 0;
};

// The friend's pet beside this one.
class PetTogetherControl {
  public:
    virtual ~PetTogetherControl() = default;
    virtual void setPartnerShown(bool shown) = 0;
    // The Together mark beside the pet: the friend's presence while paired, a pairing code waiting,
    // the friend's request to play; and the caption of what the friend did to the pet.
    virtual void markTogether(std::optional<PartnerPresence::Shown>, bool, bool) {}
    virtual void feltBy(const std::string&, const std::string&, Accent) {}
};

// The menu's cards: send the pet to fill a need, start a solo game; a short chirp after the volume
// changed. Each does nothing while the pet cannot do it.
class PetCards {
  public:
    virtual ~PetCards() = default;
    virtual void sendNeed(Need need) = 0;
    virtual void playGame(SoloGame game) = 0;
    virtual void playChirp(const std::string& name) = 0;
};

// Where and whether the pet is shown.
class PetPlacement {
  public:
    virtual ~PetPlacement() = default;
    virtual void resize(double petHeight) = 0;
    virtual void show(bool shown) = 0;
    virtual void overFullScreen(bool over) = 0;
    // The pet's panel as the system-state watcher sees it.
    virtual std::weak_ptr<Lifecycle::Panel> panel() = 0;
};

// The pet's life: its state, the daytime, its needs and time, and its memory.
class PetLifeControl {
  public:
    virtual ~PetLifeControl() = default;
    virtual void reconsiderState() = 0;
    virtual void refreshDaytime(double now) = 0;
    virtual void noteKindTouches(std::int64_t count) = 0;
    // Writes the pet's needs and time (the real run only).
    virtual void keepNeeds() = 0;
    // Forgets the pet's memory, needs and time (after Delete Everything).
    virtual void forgetMemory() = 0;
};

class PetControl : public PetRun,
                   public PetStageControl,
                   public StageLoadHold,
                   public PetTogetherControl,
                   public PetCards,
                   public PetPlacement,
                   public PetLifeControl {
  public:
    // Reports to the model; the model installs them before `start`.
    std::function<void()> onReady;
    std::function<void(PetState state)> onState;
    // The stage could not start after the pet had started, and there is no other stage to draw it.
    std::function<void()> onFailed;
    std::function<void(const Needs& needs)> onNeeds;
    std::function<void(const std::map<std::string, double>& numbers, const std::string& showing)> onKeep;
    std::function<void(CareSource source, const std::optional<std::string>& first, const std::string& showing)>
        onCare;
    std::function<void(const PetTime& time)> onTime;
    std::function<void(const std::string& gesture, const std::string& zone)> onTouch;
    std::function<void(const std::string& gesture)> onGesture;

    // The settings the pet holds.
    virtual PetSettingsControl& settings() = 0;
};

// Makes a pet controller for the run's options, with the panel's alpha and whether it takes clicks.
using PetFactory =
    std::function<std::unique_ptr<PetControl>(const LaunchOptions& options, double alpha, bool takesClicks)>;

} // namespace pelorix
