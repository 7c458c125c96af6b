#pragma once
#include "platform/RawEnum.h"


namespace pelorix {

enum class WeatherKind { none, clear, clouds, rain, snow, storm, fog };

// A kind travels with a level from 0 to this.
inline constexpr int weatherMaxLevel = 3;

} // namespace pelorix

PELORIX_RAW_NAMES(pelorix::WeatherKind, "none", "clear", "clouds", "rain", "snow", "storm", "fog");
