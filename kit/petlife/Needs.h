#pragma once
#include "platform/RawEnum.h"

namespace pelorix {

enum class Need { hunger, energy, bladder, hygiene, fun, rest };

// The furniture activity that answers a need.
enum class NeedActivity { toilet, fridge, bed, bench, tv, bath };

// The phases in which the stage reports an activity or a game.
enum class ActivityPhase { started, done, declined };

// A line the shell says when the stage asks for it.
enum class PetLine { busy };

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::Need, "hunger", "energy", "bladder", "hygiene", "fun", "rest");
PELORIX_RAW_NAMES(pelorix::NeedActivity, "toilet", "fridge", "bed", "bench", "tv", "bath");
PELORIX_RAW_NAMES(pelorix::ActivityPhase, "started", "done", "declined");
PELORIX_RAW_NAMES(pelorix::PetLine, "busy");
