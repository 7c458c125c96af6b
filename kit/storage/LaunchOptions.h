#pragma once
#include "platform/RawEnum.h"

namespace pelorix {

struct LaunchOptions {
    // How the application runs; only show starts the pet and its services.
    enum class Mode { show, hidden, measure };
    // Which stage draws the pet.
    enum class Stage { web, native, brain };
};

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::LaunchOptions::Mode, "show", "hidden", "measure");
PELORIX_RAW_NAMES(pelorix::LaunchOptions::Stage, "web", "native", "brain");
