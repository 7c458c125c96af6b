#pragma once
// The pieces a pet controller holds by value behind its face: the stage session and the one stage,
// the pet's upkeep, its sounds, the settings it holds, and the measurement hooks; with the headers
// of the pieces it holds by pointer. Only the controller's own sources include this.
#include "pet/CursorFeed.h"
#include "pet/PetController.h"
#include "pet/PetDesktop.h"
#include "pet/PetPanels.h"
#include "pet/PetPointer.h"
#include "pet/PetProbe.h"
#include "pet/PetSettings.h"
#include "pet/PetSounds.h"
#include "pet/PetStage.h"
#include "pet/PetUpkeep.h"
#include "pet/StageHolder.h"
#include "pet/StageSession.h"
#include "pet/StageUpShow.h"

namespace pelorix {

struct PetController::Inside {
    Inside(const LaunchOptions& options, PetDesktop& desktop, StageMaker& maker, const PetState& state);
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

    StageSession session;
    StageHolder stage;
    PetUpkeep upkeep;
    PetSounds sounds;
    PetSettings settings;
    PetHooks hooks;
};

} // namespace pelorix
