#pragma once
#include "platform/RawEnum.h"

namespace pelorix {

// How long the user was away.
enum class Absence { minutes, hours, overnight, days, weeks, longer };

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::Absence, "minutes", "hours", "overnight", "days", "weeks", "longer");
