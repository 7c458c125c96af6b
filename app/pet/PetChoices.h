#pragma once
// What the app model chose for the pet (from the profile, the settings and the system's state).
// The stage hears of walking, pace and outfit at once when they change and again at every hello.
#include "petlife/Calendar.h"

#include <optional>
#include <string>
#include <vector>

namespace pelorix {

struct PetChoices {
    bool wanders = true;
    bool fastWalk = false;
    std::vector<std::string> outfit;
    bool reduceMotion = false;
    bool sleepsWhenIdle = true;
    std::optional<HourSet> bedtimeHours = HourSet::bedtime();
    std::optional<HourSet> quietHours = HourSet::quiet();
    SeasonSetting seasons = SeasonSetting::automatic;
    // The pet is held off the desktop, unseen by the person, or the person is away.
    bool held = false;
    bool unseen = false;
    bool personAway = false;

    // The stage's text for a change, absent when nothing changed.
    std::optional<std::string> setWanders(bool on);
    std::optional<std::string> setFastWalk(bool fast);
    std::optional<std::string> setOutfit(const std::vector<std::string>& items);
    // What a stage that just said hello is told.
    std::vector<std::string> greeting() const;
};

} // namespace pelorix
