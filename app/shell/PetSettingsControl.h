#pragma once
// The settings the pet holds, as the app model sets them from the profile and the system's state:
// walking, pace and outfit, reduced motion, the sound, sleep, bedtime and quiet hours, seasons, and
// whether the pet is held, unseen by the person, or the person is away. The model reaches them through
// `PetControl::settings()`.
#include "petlife/Calendar.h"

#include <optional>
#include <string>
#include <vector>

namespace pelorix {

class PetSettingsControl {
  public:
    virtual ~PetSettingsControl() = default;

    virtual void setOutfit(const std::vector<std::string>& outfit) = 0;
    virtual void setWanders(bool wanders) = 0;
    // The system asks for reduced motion: the brain keeps its moves small.
    virtual void setReduceMotion(bool on) = 0;
    virtual void setFastWalk(bool fast) = 0;
    // Off also stops and forgets the voice clip playing now.
    virtual void setSoundOn(bool on) = 0;
    virtual void setVolume(double volume) = 0;
    virtual void setChirpVolumes() = 0;
    virtual void setSleepsWhenIdle(bool sleeps) = 0;
    virtual std::optional<HourSet> bedtimeHours() const = 0;
    virtual void setBedtimeHours(std::optional<HourSet> hours) = 0;
    virtual std::optional<HourSet> quietHours() const = 0;
    virtual void setQuietHours(std::optional<HourSet> hours) = 0;
    virtual SeasonSetting seasons() const = 0;
    virtual void setSeasons(SeasonSetting seasons) = 0;
    virtual void setHeld(bool held) = 0;
    virtual void setPersonAway(bool away) = 0;
    virtual void setUnseen(bool unseen) = 0;
};

} // namespace pelorix
