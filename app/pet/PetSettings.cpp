/*
 * Passes a changed walking, pace or outfit choice to the stage, only when the choices return a
 * text for it, and notes when the person leaves a hidden pet.
 */
#include "pet/PetSettings.h"

namespace pelorix {

PetSettings::PetSettings(PetDesktop& desktop, StageHolder& stage, PetSounds& sounds, PetUpkeep& upkeep,
                         const PetState& state)
    : desktop_(desktop), stage_(stage), sounds_(sounds), upkeep_(upkeep), state_(state) {}

void PetSettings::setWanders(bool wanders) {
    if (const auto text = choices_.setWanders(wanders)) stage_.send(*text);
}

void PetSettings::setFastWalk(bool fast) {
    if (const auto text = choices_.setFastWalk(fast)) stage_.send(*text);
}

void PetSettings::setOutfit(const std::vector<std::string>& outfit) {
    if (const auto text = choices_.setOutfit(outfit)) stage_.send(*text);
}

void PetSettings::setPersonAway(bool away) {
    choices_.personAway = away;
    // A pet still showing starts no absence here; PetUpkeep::turned sets the start when it hides.
    if (away && state_ == PetState::hidden) upkeep_.personAway(desktop_.now());
}

} // namespace pelorix
