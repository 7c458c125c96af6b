#pragma once
#include "platform/RawEnum.h"

namespace pelorix {

// A game the user plays alone with the pet.
enum class SoloGame { fetch, copycat, hide, bug };

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::SoloGame, "fetch", "copycat", "hide", "bug");
