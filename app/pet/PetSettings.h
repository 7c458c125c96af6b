#pragma once
// The settings the pet holds, as the app model sets them: its choices and its sound levels. A change
// the stage must hear (walking, pace, outfit) goes to the stage at once; the rest the controller reads
// when it decides the pet's state and its day.
#include "pet/PetChoices.h"
#include "pet/PetDesktop.h"
#include "pet/PetSounds.h"
#include "pet/PetUpkeep.h"
#include "pet/StageHolder.h"
#include "petlife/PetState.h"
#include "shell/PetSettingsControl.h"

namespace pelorix {

class PetSettings final : public PetSettingsControl {
  public:
    // `state` is the pet's state as its owner decided it: the person leaving a hidden pet starts
    // the absence at once.
    PetSettings(PetDesktop& desktop, StageHolder& stage, PetSounds& sounds, PetUpkeep& upkeep, const PetState& state);
    PetSettings(const PetSettings&) = delete;
    PetSettings& operator=(const PetSettings&) = delete;

    void setOutfit(const std::vector<std::string>& outfit) override;
    void setWanders(bool wanders) override;
    // Read by the brain on every frame.
    void setReduceMotion(bool on) override { choices_.reduceMotion = on; }
    void setFastWalk(bool fast) override;
    void setSoundOn(bool on) override { sounds_.setOn(on); }
    void setVolume(double volume) override { sounds_.setVolume(volume); }
    void setChirpVolumes() override { sounds_.setLevels(); }
    void setSleepsWhenIdle(bool sleeps) override { choices_.sleepsWhenIdle = sleeps; }
    std::optional<HourSet> bedtimeHours() const override { return choices_.bedtimeHours; }
    void setBedtimeHours(std::optional<HourSet> hours) override { choices_.bedtimeHours = hours; }
    std::optional<HourSet> quietHours() const override { return choices_.quietHours; }
    void setQuietHours(std::optional<HourSet> hours) override { choices_.quietHours = hours; }
    SeasonSetting seasons() const override { return choices_.seasons; }
    void setSeasons(SeasonSetting seasons) override { choices_.seasons = seasons; }
    void setHeld(bool held) override { choices_.held = held; }
    void setPersonAway(bool away) override;
    void setUnseen(bool unseen) override { choices_.unseen = unseen; }

    const PetChoices& choices() const { return choices_; }

  private:
    PetDesktop& desktop_;
    StageHolder& stage_;
    PetSounds& sounds_;
    PetUpkeep& upkeep_;
    const PetState& state_;
    PetChoices choices_;
};

} // namespace pelorix
