#pragma once
#include "platform/RawEnum.h"

namespace pelorix {

// What the pet is doing on the desktop, as far as the rest of the system cares.
enum class PetState { hidden, asleepIdle, asleepPresent, idle, active };

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::PetState, "hidden", "asleepIdle", "asleepPresent", "idle", "active");
